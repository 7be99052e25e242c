#pragma once
#include "app/services/backend/i_login_watchdog.hpp"

namespace tessaline::services::backend {

// Least form: no retries without a backend.
class LeastLoginWatchdog : public app::services::backend::ILoginWatchdog {
public:
    void Run(app::services::backend::LoginInfo) override { ++runs; }
    int runs = 0;
};

}  // namespace tessaline::services::backend
