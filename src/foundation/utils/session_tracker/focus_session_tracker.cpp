/*
 * Numbers the stretches an application spends in the foreground. Pause and focus notices are
 * reduced to the same two transitions, and the status decides whether a notice changes anything.
 * Initialize has to come before the first return to the foreground, since it loads the number that
 * later sessions continue.
 */
#include "foundation/utils/session_tracker/focus_session_tracker.hpp"

namespace tessaline::foundation::utils::session_tracker {

FocusSessionTracker::FocusSessionTracker(std::shared_ptr<platform::storage::IKeyValueStore> store,
                                         std::shared_ptr<platform::time::IClock> clock)
    : _store(std::move(store)), _clock(std::move(clock)) {}

void FocusSessionTracker::Initialize() {
    _focusSessionNumber = _store->GetInt(FocusSessionNumberKey, 0);
    // Called directly because the status starts as Active, which would make ComeBack return
    // without beginning a session.
    BeginFocusSession();
}

engine::tasks::Task<void> FocusSessionTracker::OnPause(bool isPause, engine::tasks::CancellationToken) {
    if (isPause) {
        GoToBackground();
    } else {
        ComeBack();
    }
    return engine::tasks::CompletedTask();
}

engine::tasks::Task<void> FocusSessionTracker::OnFocus(bool isFocus, engine::tasks::CancellationToken) {
    if (isFocus) {
        ComeBack();
    } else {
        GoToBackground();
    }
    return engine::tasks::CompletedTask();
}

void FocusSessionTracker::GoToBackground() {
    if (_sessionStatus == SessionStatus::Background) return;
    _sessionStatus = SessionStatus::Background;
}

void FocusSessionTracker::ComeBack() {
    // When unpause and focus both arrive for one return, the second stops here; otherwise the
    // number would rise twice.
    if (_sessionStatus == SessionStatus::Active) return;
    _sessionStatus = SessionStatus::Active;
    BeginFocusSession();
}

void FocusSessionTracker::BeginFocusSession() {
    _focusSessionStartTime = _clock->UtcNow();
    ++_focusSessionNumber;
    _store->SetInt(FocusSessionNumberKey, _focusSessionNumber);
}

}  // namespace tessaline::foundation::utils::session_tracker
