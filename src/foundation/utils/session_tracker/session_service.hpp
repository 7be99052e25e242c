#pragma once
// Counts launches under "SessionsNumberKey" and owns the focus-session tracker, registered as a High listener
// of the application events when Initialize runs (once per run).
#include <memory>
#include <string_view>

#include "engine/di/deps.hpp"
#include "foundation/app_events/i_application_events_listener_collector.hpp"
#include "foundation/utils/session_tracker/focus_session_tracker.hpp"
#include "foundation/utils/session_tracker/i_focus_session_tracker.hpp"
#include "foundation/utils/session_tracker/i_sessions_tracker.hpp"

namespace tessaline::foundation::utils::session_tracker {

class SessionService : public IFocusSessionTracker, public ISessionsTracker {
public:
    static constexpr std::string_view SessionsNumberKey = "SessionsNumberKey";
    using Dependencies = engine::di::Deps<app_events::IApplicationEventsListenerCollector,
                                          platform::storage::IKeyValueStore, platform::time::IClock>;

    SessionService(std::shared_ptr<app_events::IApplicationEventsListenerCollector> eventsListenerCollector,
                   std::shared_ptr<platform::storage::IKeyValueStore> store,
                   std::shared_ptr<platform::time::IClock> clock);

    // Takes the tracker off the collector, so no notice reaches it after the service is gone.
    ~SessionService() override;

    int SessionNumber() const override { return _sessionNumber; }
    // Registers the tracker at High, counts the launch (written at once) and begins the first focus session.
    void Initialize() override;

    int FocusSessionsNumber() const override { return _focusSessionTracker->FocusSessionNumber(); }
    platform::time::DateTime FocusSessionStartTime() const override {
        return _focusSessionTracker->FocusSessionStartTime();
    }

private:
    std::shared_ptr<app_events::IApplicationEventsListenerCollector> _eventsListenerCollector;
    std::shared_ptr<platform::storage::IKeyValueStore> _store;
    std::unique_ptr<FocusSessionTracker> _focusSessionTracker;
    int _sessionNumber = 0;
    bool _registered = false;
};

}  // namespace tessaline::foundation::utils::session_tracker
