#pragma once
#include <string>

namespace tessaline::services::backend {

struct BaseParams {
    std::string AppsflyerId;
    int SessionId = 0;
};

class IInHouseAnalyticsInitializer {
public:
    virtual ~IInHouseAnalyticsInitializer() = default;
    // Starts the in-house analytics pipeline.
    virtual void Initialize(BaseParams baseParams) = 0;
};

// Least form: keeps the parameters; no pipeline yet.
class LeastInHouseAnalyticsInitializer : public IInHouseAnalyticsInitializer {
public:
    void Initialize(BaseParams baseParams) override {
        params = std::move(baseParams);
        initialized = true;
    }
    BaseParams params;
    bool initialized = false;
};

}  // namespace tessaline::services::backend
