/*
 * Describes a permanently logged-out user: the flag is false and the account, token and account
 * list are null, so callers must test each pointer before using it.
 */
#pragma once
#include <memory>

#include "app/ports/backend/i_user_service.hpp"

namespace tessaline::services::backend {

// Least form until the backend client exists: never logged in.
class LeastUserService : public app::ports::backend::IUserService {
public:
    bool IsAuthorized() const override { return false; }
    std::shared_ptr<app::ports::backend::UserInfo> DefaultAccount() const override { return nullptr; }
    std::shared_ptr<const app::ports::backend::TokenPair> Token() const override { return nullptr; }
    // Null, not an empty vector, so a loop over the accounts needs a null check first.
    std::shared_ptr<const std::vector<app::ports::backend::UserInfo>> Accounts() const override { return nullptr; }
};

}  // namespace tessaline::services::backend
