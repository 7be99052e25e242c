#pragma once
// The game's analytics front: events to the chosen destinations and the crash-report user id. Bound under its
// class, single. Main thread only.
#include <string>

#include <nlohmann/json.hpp>

namespace tessaline::app::ports::analytics {

// Destination flags.
enum AnalyticsType : int { Firebase = 1, ByteBrew = 4, Appsflyer = 2, InHouse = 8 };

class AnalyticsServiceWrapper {
public:
    static constexpr const char* LocalUserIdKey = "LocalUserID";
    virtual ~AnalyticsServiceWrapper() = default;

    // analyticsType: AnalyticsType flags. The parameters keep their order.
    virtual void SendEvent(const std::string& eventName, const nlohmann::ordered_json& customParams,
                           int analyticsType) = 0;
    // Empty id: the id stored under "LocalUserID", or a new one (then stored).
    virtual void SetCrashlyticsUserID(const std::string& userID) = 0;
};

}  // namespace tessaline::app::ports::analytics
