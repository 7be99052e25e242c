#pragma once
// The analytics router: offers each event to every bound destination, in binding order, with the destination
// flags the caller picked; each destination takes the events whose flags include its own. The game's events come
// through the facade (IAnalytics); the ads trackers and the debug tools call the router directly. Served by the
// backend module. Main thread only.
#include <functional>
#include <string>

#include "app/ports/analytics/analytics_params.hpp"
#include "app/ports/analytics/analytics_type.hpp"

namespace tessaline::app::ports::analytics {

// An event name with its parameters; Add keeps the first value of a key.
struct EventParams {
    std::string EventName;
    AnalyticsParams Params;

    EventParams() = default;
    explicit EventParams(std::string eventName) : EventName(std::move(eventName)) {}
    void Add(const std::string& key, AnalyticsValue value) { Params.Add(key, std::move(value)); }
    // Empties the parameters; they must not be used afterwards.
    void Release() { Params.clear(); }
};

// What the debug hook sees of one routed event.
struct AnalyticEventInfo {
    std::string Name;
    int AnalyticsType = 0;
    const AnalyticsParams* Parameters = nullptr;
};

class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;
    // Every destination sees the one dictionary: one may add keys to it (the in-house destination adds
    // "session_id"), and those after it see them. The caller keeps the dictionary.
    virtual void SendEvent(const std::string& eventName, AnalyticsParams& customParams, int analyticsType) = 0;
    // The router releases eventParams when done.
    virtual void SendEvent(EventParams eventParams, int analyticsType) = 0;
};

// The debug hook: raised once per routed event, after every destination, while invokedEventInfo is on.
class IAnalyticsEventInfoInvoker {
public:
    using Handler = std::function<void(const AnalyticEventInfo&)>;
    virtual ~IAnalyticsEventInfoInvoker() = default;
    virtual int AddEventInvoked(Handler handler) = 0;
    virtual void RemoveEventInvoked(int id) = 0;
    virtual bool IsInvocationEnabled() const = 0;
};

}  // namespace tessaline::app::ports::analytics
