/*
 * Keeps the token pair and the account list behind shared pointers to const data, so a reader
 * copies the pointer under the mutex and then uses its snapshot without the lock. Writers put a
 * new object in place and never edit the old one, which stays valid for readers still holding it.
 * The two are updated by separate calls, so a reader may see a new token beside the previous
 * accounts.
 */
#pragma once
// The in-memory login state. Any thread: the pair and the accounts are swapped whole under a lock.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "app/ports/backend/i_user_service.hpp"

namespace tessaline::services::backend::auth {

class UserService : public app::ports::backend::IUserService, public app::ports::backend::IUserUpdateService {
public:
    using TokenPair = app::ports::backend::TokenPair;
    using UserInfo = app::ports::backend::UserInfo;

    bool IsAuthorized() const override {
        // Takes one snapshot for both tests. Token() locks the mutex itself, and std::mutex is not
        // recursive, so it must not be called with the lock held.
        auto pair = Token();
        return pair && !pair->IsEmpty();
    }
    std::shared_ptr<UserInfo> DefaultAccount() const override {
        auto accounts = Accounts();
        if (!accounts || accounts->empty()) return nullptr;
        // Hands out a copy of the first account, so changes made by the caller don't reach the
        // stored list.
        return std::make_shared<UserInfo>(accounts->front());
    }
    std::shared_ptr<const TokenPair> Token() const override {
        std::lock_guard lock(_mutex);
        return _token;
    }
    std::shared_ptr<const std::vector<UserInfo>> Accounts() const override {
        std::lock_guard lock(_mutex);
        return _accounts;
    }
    void UpdateToken(std::shared_ptr<const TokenPair> pair) override {
        std::lock_guard lock(_mutex);
        _token = std::move(pair);
    }
    void UpdateAccounts(std::vector<UserInfo> accounts) override {
        // Built before locking, to keep the allocation outside the critical section.
        auto next = std::make_shared<const std::vector<UserInfo>>(std::move(accounts));
        std::lock_guard lock(_mutex);
        _accounts = std::move(next);
    }
    // Only counts the calls; IsAuthorized depends on the token alone.
    void SetAuthorized() override { _authorizedNotices.fetch_add(1); }
    int AuthorizedNotices() const { return _authorizedNotices.load(); }

private:
    mutable std::mutex _mutex;
    std::shared_ptr<const TokenPair> _token;
    std::shared_ptr<const std::vector<UserInfo>> _accounts;
    std::atomic<int> _authorizedNotices{0};
};

}  // namespace tessaline::services::backend::auth
