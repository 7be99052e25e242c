#pragma once
// The in-house analytics destination's intake (served by the backend module's pipeline); the analytics router
// hands it the events flagged InHouse. Any thread; never blocks.
#include <string>

#include <nlohmann/json.hpp>

namespace tessaline::app::ports::analytics {

class IInHouseAnalytics {
public:
    virtual ~IInHouseAnalytics() = default;
    // The parameters keep their order; "session_id" is added unless present.
    virtual void SendEvent(const std::string& eventName, nlohmann::ordered_json eventParams) = 0;
    // Deletes every event not sent yet, queued or on disk (delete my data). Main thread.
    virtual void ClearEvents() = 0;
};

}  // namespace tessaline::app::ports::analytics
