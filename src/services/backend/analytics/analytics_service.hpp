#pragma once
// The analytics router: offers each event to every destination in binding order, all on the one dictionary.
// A destination that throws is logged and skipped; the others still get the event and the caller never sees
// the failure. With invokedEventInfo on, the debug hook is raised once per event after every destination.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "app/ports/analytics/i_analytics_service.hpp"
#include "foundation/logging/i_logger.hpp"
#include "foundation/logging/module_logger.hpp"
#include "services/backend/analytics/analytics_elements.hpp"

namespace tessaline::services::backend::analytics {

// The router's settings asset (content/config/analytics_core_settings.json).
struct AnalyticsCoreSettings {
    using JsonRecordTag = void;
    // Stored, never read: the module logger stays silent whatever it holds.
    bool isVerboseLoggingEnabled = false;
    bool invokedEventInfo = false;
    bool Verbose() const { return false; }

    template <class S, class V>
    static void Fields(S& s, V&& v) {
        v("isVerboseLoggingEnabled", s.isVerboseLoggingEnabled);
        v("invokedEventInfo", s.invokedEventInfo);
    }
};

class AnalyticsCoreLogger : public foundation::logging::ModuleLogger<AnalyticsCoreSettings> {
public:
    using ModuleLogger::ModuleLogger;

protected:
    bool IsVerbose() const override { return _settings->Verbose(); }
};

class AnalyticsService : public app::ports::analytics::IAnalyticsService,
                         public app::ports::analytics::IAnalyticsEventInfoInvoker {
public:
    AnalyticsService(std::vector<std::shared_ptr<IAnalyticsElement>> elements,
                     std::shared_ptr<AnalyticsCoreSettings> settings);

    void SendEvent(const std::string& eventName, AnalyticsParams& customParams, int analyticsType) override;
    void SendEvent(EventParams eventParams, int analyticsType) override;

    int AddEventInvoked(Handler handler) override;
    void RemoveEventInvoked(int id) override;
    bool IsInvocationEnabled() const override { return _settings->invokedEventInfo; }

private:
    template <class Send>
    void ForEachElement(const std::string& eventName, Send&& send);
    void Invoke(const std::string& eventName, int analyticsType, const AnalyticsParams& params);

    std::vector<std::shared_ptr<IAnalyticsElement>> _elements;
    std::shared_ptr<AnalyticsCoreSettings> _settings;
    std::shared_ptr<foundation::logging::ILogger> _logger;
    std::shared_ptr<foundation::logging::ILogger> _errors;
    using HandlerList = std::vector<std::pair<int, Handler>>;
    std::mutex _handlersMutex;
    std::shared_ptr<const HandlerList> _handlers = std::make_shared<HandlerList>();
    int _nextHandlerId = 0;
};

}  // namespace tessaline::services::backend::analytics
