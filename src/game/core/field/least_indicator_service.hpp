#pragma once
#include <string>

#include "app/ports/indicator/indicator_service.hpp"

namespace tessaline::game::field {

// Least form until the word game core builds the indicator settings: no level has phases.
class LeastIndicatorService : public app::ports::indicator::IndicatorService {
public:
    void Initialize() override { initialized = true; }
    const app::config::OpenCategoriesData* GetIndicatorSettingsByLevelId(const std::string&) const override {
        return nullptr;
    }
    bool initialized = false;
};

}  // namespace tessaline::game::field
