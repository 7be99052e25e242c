#pragma once
#include "app/ports/backend/login_records.hpp"

namespace tessaline::app::bootstrap {

// Never retries: a request that uses it is sent once.
class CustomRequestRetryService : public ports::backend::IRequestRetryService {
public:
    bool RetryAvailable(int, int& retryDelayMs) override {
        retryDelayMs = 0;
        return false;
    }
};

}  // namespace tessaline::app::bootstrap
