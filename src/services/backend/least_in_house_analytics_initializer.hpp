#pragma once
#include "app/ports/analytics/i_in_house_analytics_initializer.hpp"

namespace tessaline::services::backend {

// Least form: keeps the parameters; no pipeline yet.
class LeastInHouseAnalyticsInitializer : public app::ports::analytics::IInHouseAnalyticsInitializer {
public:
    void Initialize(app::ports::analytics::BaseParams baseParams) override {
        params = std::move(baseParams);
        initialized = true;
    }
    app::ports::analytics::BaseParams params;
    bool initialized = false;
};

}  // namespace tessaline::services::backend
