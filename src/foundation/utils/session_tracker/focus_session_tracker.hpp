#pragma once
// Follows pause and focus notices: going to the background (pause true or focus false) while Active makes it
// Background; coming back (pause false or focus true) while Background makes it Active and begins the next
// focus session. Beginning a session takes the UTC start time, adds 1 to the number and writes the number
// under "SessionCountKey" at once, so a session that ends with the process is never numbered again.
#include <cstdint>
#include <memory>
#include <string_view>

#include "foundation/app_events/i_application_events_listener.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "platform/time/i_clock.hpp"

namespace tessaline::foundation::utils::session_tracker {

enum class SessionStatus { Active = 0, Background = 1 };

class FocusSessionTracker : public app_events::IApplicationEventsListener {
public:
    static constexpr std::string_view FocusSessionNumberKey = "SessionCountKey";

    FocusSessionTracker(std::shared_ptr<platform::storage::IKeyValueStore> store,
                        std::shared_ptr<platform::time::IClock> clock);

    // Reads the last number (0 when absent) and begins a focus session.
    void Initialize();

    engine::tasks::Task<void> OnPause(bool isPause, engine::tasks::CancellationToken cancellationToken) override;
    engine::tasks::Task<void> OnFocus(bool isFocus, engine::tasks::CancellationToken cancellationToken) override;

    int FocusSessionNumber() const { return _focusSessionNumber; }
    platform::time::DateTime FocusSessionStartTime() const { return _focusSessionStartTime; }
    SessionStatus Status() const { return _sessionStatus; }

private:
    void GoToBackground();
    void ComeBack();
    void BeginFocusSession();

    std::shared_ptr<platform::storage::IKeyValueStore> _store;
    std::shared_ptr<platform::time::IClock> _clock;
    int _focusSessionNumber = 0;
    platform::time::DateTime _focusSessionStartTime;
    SessionStatus _sessionStatus = SessionStatus::Active;
};

}  // namespace tessaline::foundation::utils::session_tracker
