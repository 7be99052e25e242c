#pragma once
#include "app/services/indicator/indicator_service.hpp"

namespace tessaline::game::field {

// Least form until the word game core builds the indicator settings.
class LeastIndicatorService : public app::services::indicator::IndicatorService {
public:
    void Initialize() override { initialized = true; }
    bool initialized = false;
};

}  // namespace tessaline::game::field
