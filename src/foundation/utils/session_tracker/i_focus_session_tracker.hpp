#pragma once
#include "platform/time/date_time.hpp"

namespace tessaline::foundation::utils::session_tracker {

// The current focus session (a stretch of time in the foreground).
class IFocusSessionTracker {
public:
    virtual ~IFocusSessionTracker() = default;
    // 0 until the session tracker is initialised.
    virtual int FocusSessionsNumber() const = 0;
    // UTC; the zero date until initialised.
    virtual platform::time::DateTime FocusSessionStartTime() const = 0;
};

}  // namespace tessaline::foundation::utils::session_tracker
