/*
 * Routes an event to the destinations in list order, then tells the event-info subscribers about
 * it. A destination that throws is logged and does not stop the others. Subscribers live in a list
 * that is replaced and not edited, so sending can walk a snapshot while others subscribe or leave.
 */
#include "services/backend/analytics/analytics_service.hpp"

#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::services::backend::analytics {

// Null settings are replaced by defaults, so later code can read _settings unchecked. The logger
// is given the member because the parameter may already be moved from; this needs _settings
// declared before _logger.
AnalyticsService::AnalyticsService(std::vector<std::shared_ptr<IAnalyticsElement>> elements,
                                   std::shared_ptr<AnalyticsCoreSettings> settings)
    : _elements(std::move(elements)),
      _settings(settings ? std::move(settings) : std::make_shared<AnalyticsCoreSettings>()),
      _logger(std::make_shared<AnalyticsCoreLogger>(foundation::logging::LogManager::GetLogger("AnalyticsCoreLogger"),
                                                    _settings)),
      _errors(foundation::logging::LogManager::GetLogger<AnalyticsService>()) {}

template <class Send>
void AnalyticsService::ForEachElement(const std::string& eventName, Send&& send) {
    for (const auto& element : _elements) {
        // The try sits inside the loop so that the next destination still runs after a failure.
        try {
            send(*element);
        } catch (const std::exception& e) {
            foundation::logging::LogError(_errors, "[AnalyticsService] A destination failed on {0}: {1}", eventName,
                                          e.what());
        } catch (...) {
            foundation::logging::LogError(_errors, "[AnalyticsService] A destination failed on {0}", eventName);
        }
    }
}

// The destinations share one customParams by reference, so a change made by one would reach the
// later ones, the subscribers and the caller.
void AnalyticsService::SendEvent(const std::string& eventName, AnalyticsParams& customParams, int analyticsType) {
    ForEachElement(eventName,
                   [&](IAnalyticsElement& element) { element.SendEvent(eventName, customParams, analyticsType); });
    Invoke(eventName, analyticsType, customParams);
    foundation::logging::LogInformation(_logger, "[AnalyticsService] {0} routed with {1}", eventName, analyticsType);
}

void AnalyticsService::SendEvent(EventParams eventParams, int analyticsType) {
    ForEachElement(eventParams.EventName,
                   [&](IAnalyticsElement& element) { element.SendEvent(eventParams, analyticsType); });
    Invoke(eventParams.EventName, analyticsType, eventParams.Params);
    // Must come after Invoke, which gives subscribers a pointer to these parameters.
    eventParams.Release();
}

void AnalyticsService::Invoke(const std::string& eventName, int analyticsType, const AnalyticsParams& params) {
    if (!_settings->invokedEventInfo) return;
    std::shared_ptr<const HandlerList> handlers;
    {
        std::lock_guard lock(_handlersMutex);
        // Copies just the pointer under the lock. Handlers then run unlocked, so one may subscribe
        // or unsubscribe without deadlocking on the mutex.
        handlers = _handlers;
    }
    if (handlers->empty()) return;
    // Points at the caller's parameters, so a handler must not keep that pointer after it returns.
    const app::ports::analytics::AnalyticEventInfo info{eventName, analyticsType, &params};
    for (const auto& [id, handler] : *handlers) {
        try {
            handler(info);
        } catch (const std::exception& e) {
            foundation::logging::LogError(_errors, "[AnalyticsService] An event-info subscriber failed: {0}", e.what());
        }
    }
}

int AnalyticsService::AddEventInvoked(Handler handler) {
    std::lock_guard lock(_handlersMutex);
    // Changes a copy and swaps it in, leaving a snapshot that Invoke is walking intact. The lock
    // also guards the id counter, and removal never gives an id back.
    auto next = std::make_shared<HandlerList>(*_handlers);
    const int id = ++_nextHandlerId;
    next->emplace_back(id, std::move(handler));
    _handlers = std::move(next);
    return id;
}

void AnalyticsService::RemoveEventInvoked(int id) {
    std::lock_guard lock(_handlersMutex);
    auto next = std::make_shared<HandlerList>(*_handlers);
    // An unknown id removes nothing. A send already walking an older snapshot may still call the
    // handler after this returns.
    std::erase_if(*next, [id](const auto& entry) { return entry.first == id; });
    _handlers = std::move(next);
}

}  // namespace tessaline::services::backend::analytics
