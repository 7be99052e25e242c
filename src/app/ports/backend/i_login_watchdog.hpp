#pragma once
#include "app/ports/backend/login_records.hpp"

namespace tessaline::app::ports::backend {

class ILoginWatchdog {
public:
    virtual ~ILoginWatchdog() = default;
    // Keeps retrying the login in the background until authorised.
    virtual void Run(LoginInfo loginInfo) = 0;
};

}  // namespace tessaline::app::ports::backend
