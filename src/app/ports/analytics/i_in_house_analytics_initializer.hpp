/*
 * Starts the in-house analytics from one record passed by value, whose session number stays 0
 * unless the caller sets it.
 */
#pragma once
#include <string>

namespace tessaline::app::ports::analytics {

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

}  // namespace tessaline::app::ports::analytics
