#pragma once
// A receiver of the application's pause and focus notices. Both operations complete at once and do nothing
// unless overridden, so a listener implements only the notices it cares about.
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::foundation::app_events {

class IApplicationEventsListener {
public:
    virtual ~IApplicationEventsListener() = default;
    // isPause: true when the application is paused, false when it resumes.
    virtual engine::tasks::Task<void> OnPause(bool isPause, engine::tasks::CancellationToken cancellationToken) {
        return engine::tasks::CompletedTask();
    }
    // isFocus: true when the application gains focus, false when it loses it.
    virtual engine::tasks::Task<void> OnFocus(bool isFocus, engine::tasks::CancellationToken cancellationToken) {
        return engine::tasks::CompletedTask();
    }
};

}  // namespace tessaline::foundation::app_events
