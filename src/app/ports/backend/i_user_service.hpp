#pragma once
#include <memory>

#include "app/ports/backend/login_records.hpp"

namespace tessaline::app::ports::backend {

class IUserService {
public:
    virtual ~IUserService() = default;
    // True while an access token is held.
    virtual bool IsAuthorized() const = 0;
    // The first backend account, or null.
    virtual std::shared_ptr<UserInfo> DefaultAccount() const = 0;
};

}  // namespace tessaline::app::ports::backend
