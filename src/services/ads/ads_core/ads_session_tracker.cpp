/*
 * Ends a session once per move to the background, even when a pause and a focus loss both report
 * it.
 */
#include "services/ads/ads_core/ads_session_tracker.hpp"

namespace tessaline::services::ads {

void AdsSessionTracker::Notice(bool foreground) {
    if (_isAdsActive) return;
    if (foreground) {
        _isOnBackground = false;
        return;
    }
    if (_isOnBackground) return;
    _isOnBackground = true;
    const auto span = _clock->UtcNow() - _focusSessionTracker->FocusSessionStartTime();
    // Whole seconds, fraction dropped: 59.9 gives 59. Stored before SessionEnd so that a handler
    // calling GetSessionInfo reads the new duration.
    _sessionDuration = static_cast<int>(span.TotalSeconds());
    SessionEnd.Invoke();
}

AdsSessionInfo AdsSessionTracker::GetSessionInfo() const {
    return {_focusSessionTracker->FocusSessionsNumber(),
            _focusSessionTracker->FocusSessionStartTime().ToUnixSeconds(_clock->LocalZone()), _sessionDuration};
}

}  // namespace tessaline::services::ads
