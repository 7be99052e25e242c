#pragma once
#include "app/ports/analytics/i_ua_service.hpp"

namespace tessaline::services::backend {

// Least form: no milestone events yet.
class LeastUAService : public app::ports::analytics::IUAService {
public:
    void Initialize() override { initialized = true; }
    bool initialized = false;
};

}  // namespace tessaline::services::backend
