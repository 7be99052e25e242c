#pragma once
#include <memory>

#include "services/backend/login_records.hpp"

namespace tessaline::services::backend {

class IUserService {
public:
    virtual ~IUserService() = default;
    // True while an access token is held.
    virtual bool IsAuthorized() const = 0;
    // The first backend account, or null.
    virtual std::shared_ptr<UserInfo> DefaultAccount() const = 0;
};

// Least form until the backend client exists: never logged in.
class LeastUserService : public IUserService {
public:
    bool IsAuthorized() const override { return false; }
    std::shared_ptr<UserInfo> DefaultAccount() const override { return nullptr; }
};

}  // namespace tessaline::services::backend
