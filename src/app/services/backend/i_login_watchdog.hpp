#pragma once
#include "app/services/backend/login_records.hpp"

namespace tessaline::app::services::backend {

class ILoginWatchdog {
public:
    virtual ~ILoginWatchdog() = default;
    // Keeps retrying the login in the background until authorised.
    virtual void Run(LoginInfo loginInfo) = 0;
};

}  // namespace tessaline::app::services::backend
