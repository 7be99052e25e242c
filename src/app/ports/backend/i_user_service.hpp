#pragma once
// The in-memory login state (served by the backend module): the token pair and the backend accounts. Nothing of
// it is stored; every run logs in anew. Readers and writers may be on any thread: the pair and the accounts are
// replaced whole, so a reader always sees a whole pair.
#include <memory>
#include <string>
#include <vector>

#include "app/ports/backend/login_records.hpp"

namespace tessaline::app::ports::backend {

struct TokenPair {
    std::string AccessToken;
    std::string RefreshToken;
    static std::shared_ptr<const TokenPair> CreateTokenPair(std::string accessToken, std::string refreshToken) {
        return std::make_shared<const TokenPair>(TokenPair{std::move(accessToken), std::move(refreshToken)});
    }
    bool IsEmpty() const { return AccessToken.empty(); }
};

// The access token of the pair, or empty text when there is none.
inline std::string AccessTokenOf(const std::shared_ptr<const TokenPair>& pair) {
    return pair ? pair->AccessToken : std::string();
}
inline std::string RefreshTokenOf(const std::shared_ptr<const TokenPair>& pair) {
    return pair ? pair->RefreshToken : std::string();
}

class IUserService {
public:
    virtual ~IUserService() = default;
    // True while a token pair with an access token is held.
    virtual bool IsAuthorized() const = 0;
    // The first backend account, or null.
    virtual std::shared_ptr<UserInfo> DefaultAccount() const = 0;
    // The token pair, or null.
    virtual std::shared_ptr<const TokenPair> Token() const = 0;
    virtual std::shared_ptr<const std::vector<UserInfo>> Accounts() const = 0;
};

class IUserUpdateService {
public:
    virtual ~IUserUpdateService() = default;
    // Replaces the pair in one exchange (null: logged out).
    virtual void UpdateToken(std::shared_ptr<const TokenPair> pair) = 0;
    virtual void UpdateAccounts(std::vector<UserInfo> accounts) = 0;
    // Raises the Authorized notice; changes no state.
    virtual void SetAuthorized() = 0;
};

}  // namespace tessaline::app::ports::backend
