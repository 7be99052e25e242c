#pragma once
#include "services/backend/login_records.hpp"

namespace tessaline::services::backend {

class ILoginWatchdog {
public:
    virtual ~ILoginWatchdog() = default;
    // Keeps retrying the login in the background until authorised.
    virtual void Run(LoginInfo loginInfo) = 0;
};

// Least form: no retries without a backend.
class LeastLoginWatchdog : public ILoginWatchdog {
public:
    void Run(LoginInfo) override { ++runs; }
    int runs = 0;
};

}  // namespace tessaline::services::backend
