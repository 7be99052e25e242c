#pragma once
#include <memory>

#include "app/services/backend/login_records.hpp"

namespace tessaline::app::services::backend {

class IUserService {
public:
    virtual ~IUserService() = default;
    // True while an access token is held.
    virtual bool IsAuthorized() const = 0;
    // The first backend account, or null.
    virtual std::shared_ptr<UserInfo> DefaultAccount() const = 0;
};

}  // namespace tessaline::app::services::backend
