#pragma once
#include "app/ports/backend/login_records.hpp"

namespace tessaline::app::ports::backend {

class ILoginWatchdog {
public:
    virtual ~ILoginWatchdog() = default;
    // Keeps retrying the login in the background until authorised.
    virtual void Run(LoginInfo loginInfo) = 0;
    // Runs again with the login info of the last Run (nothing when there was none); used once the session was
    // dropped because the backend refused its refresh token.
    virtual void RunAgain() = 0;
};

}  // namespace tessaline::app::ports::backend
