/*
 * Routes pause and focus signals into Notice, which keeps one background flag and raises
 * SessionEnd when the flag turns on. While SetAdsState(true) holds, both signals are ignored and
 * the flag keeps its value. Session number and start come from the focus tracker; the duration
 * alone is stored here.
 */
#pragma once
// Counts time outside full-screen ads: a pause or loss of focus closes the session unless an ad is on screen.
// Main thread.
#include <cstdint>
#include <memory>

#include "engine/di/deps.hpp"
#include "engine/signals/event.hpp"
#include "foundation/app_events/i_application_events_listener.hpp"
#include "foundation/utils/session_tracker/i_focus_session_tracker.hpp"
#include "platform/time/i_clock.hpp"

namespace tessaline::services::ads {

// SessionStart is in Unix seconds, SessionDuration in whole seconds.
struct AdsSessionInfo {
    int SessionNum = 0;
    std::int64_t SessionStart = 0;
    int SessionDuration = 0;
};

class AdsSessionTracker : public foundation::app_events::IApplicationEventsListener {
public:
    using Dependencies =
        engine::di::Deps<foundation::utils::session_tracker::IFocusSessionTracker, platform::time::IClock>;
    AdsSessionTracker(std::shared_ptr<foundation::utils::session_tracker::IFocusSessionTracker> focus,
                      std::shared_ptr<platform::time::IClock> clock)
        : _focusSessionTracker(std::move(focus)), _clock(std::move(clock)) {}

    engine::tasks::Task<void> OnPause(bool isPause, engine::tasks::CancellationToken) override {
        // Inverted because a pause means background, while focus means foreground.
        Notice(!isPause);
        return engine::tasks::CompletedTask();
    }
    engine::tasks::Task<void> OnFocus(bool isFocus, engine::tasks::CancellationToken) override {
        Notice(isFocus);
        return engine::tasks::CompletedTask();
    }
    void SetAdsState(bool active) { _isAdsActive = active; }
    bool IsAdsActive() const { return _isAdsActive; }
    // Clears the background flag without a foreground signal, so the next background signal can
    // end a session again.
    void OpenSession() { _isOnBackground = false; }
    AdsSessionInfo GetSessionInfo() const;
    engine::signals::Event<> SessionEnd;

private:
    void Notice(bool foreground);
    std::shared_ptr<foundation::utils::session_tracker::IFocusSessionTracker> _focusSessionTracker;
    std::shared_ptr<platform::time::IClock> _clock;
    bool _isAdsActive = false;
    bool _isOnBackground = false;
    // Set when a session ends, so it is 0 before the first end and holds the previous duration
    // while a session runs.
    int _sessionDuration = 0;
};

}  // namespace tessaline::services::ads
