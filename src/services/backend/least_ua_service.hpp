#pragma once
#include "app/services/analytics/i_ua_service.hpp"

namespace tessaline::services::backend {

// Least form: no milestone events yet.
class LeastUAService : public app::services::analytics::IUAService {
public:
    void Initialize() override { initialized = true; }
    bool initialized = false;
};

}  // namespace tessaline::services::backend
