#pragma once
#include "app/services/analytics/i_in_house_analytics_initializer.hpp"

namespace tessaline::services::backend {

// Least form: keeps the parameters; no pipeline yet.
class LeastInHouseAnalyticsInitializer : public app::services::analytics::IInHouseAnalyticsInitializer {
public:
    void Initialize(app::services::analytics::BaseParams baseParams) override {
        params = std::move(baseParams);
        initialized = true;
    }
    app::services::analytics::BaseParams params;
    bool initialized = false;
};

}  // namespace tessaline::services::backend
