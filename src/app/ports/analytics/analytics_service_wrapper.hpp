#pragma once
// Between the game's analytics facade and the router: picks the destinations of an event (the Appsflyer flag is
// dropped unless the remote setting is_sending_to_appsflyer is on or the event is one of those that always go
// there) and keeps the crash-report user id. Served by the backend module. Main thread only.
#include <string>

#include "app/ports/analytics/analytics_params.hpp"
#include "app/ports/analytics/analytics_type.hpp"

namespace tessaline::app::ports::analytics {

class AnalyticsServiceWrapper {
public:
    static constexpr const char* LocalUserIdKey = "LocalUserID";
    virtual ~AnalyticsServiceWrapper() = default;

    // Flags 11: Firebase, Appsflyer and InHouse.
    virtual void SendEvent(const std::string& eventName, AnalyticsParams customParams) = 0;
    // analyticsType: AnalyticsType flags. The parameters keep their order.
    virtual void SendEvent(const std::string& eventName, AnalyticsParams customParams, int analyticsType) = 0;
    // Empty id: the id stored under "LocalUserID", or a new one (then stored).
    virtual void SetCrashlyticsUserID(const std::string& userID) = 0;
};

}  // namespace tessaline::app::ports::analytics
