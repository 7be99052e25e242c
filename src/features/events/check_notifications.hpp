#pragma once
#include "foundation/app_events/i_application_events_listener.hpp"

namespace tessaline::features::events {

// The notification manager's focus listener. Least form until notifications exist: counts the focus gains at
// which it would clear the shown notifications; completes at once.
class CheckNotifications : public foundation::app_events::IApplicationEventsListener {
public:
    engine::tasks::Task<void> OnFocus(bool isFocus, engine::tasks::CancellationToken) override {
        if (isFocus) ++clears;
        return engine::tasks::CompletedTask();
    }
    int clears = 0;
};

}  // namespace tessaline::features::events
