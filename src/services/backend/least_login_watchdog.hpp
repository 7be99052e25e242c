#pragma once
#include "app/ports/backend/i_login_watchdog.hpp"

namespace tessaline::services::backend {

// Least form: no retries without a backend.
class LeastLoginWatchdog : public app::ports::backend::ILoginWatchdog {
public:
    void Run(app::ports::backend::LoginInfo) override { ++runs; }
    void RunAgain() override { ++runs; }
    int runs = 0;
};

}  // namespace tessaline::services::backend
