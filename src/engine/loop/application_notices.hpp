#pragma once
// ApplicationNotices: pause, focus and quit notices of the application.
//
// Notices are raised by the platform event source (window mode), the test driver or code asking to quit,
// and delivered in phase 1 of the frame loop, in the order raised. A pause or focus notice equal to the last
// one raised is dropped; quit is delivered once, after a pause notice (true) unless the app is paused already. Listeners run by ascending `order`, then subscription order.
// A listener that throws is logged and the others still run. Quit listeners may block (log flush) and may
// unsubscribe themselves during the notice. Main thread only.
#include <functional>
#include <optional>
#include <variant>
#include <vector>

#include "engine/signals/event.hpp"

namespace tessaline::engine::loop {

class ApplicationNotices {
public:
    signals::Subscription OnPause(std::function<void(bool paused)> listener, int order = 0);
    signals::Subscription OnFocus(std::function<void(bool focused)> listener, int order = 0);
    signals::Subscription OnQuit(std::function<void()> listener, int order = 0);

    void RaisePause(bool paused);
    void RaiseFocus(bool focused);
    void RaiseQuit();

    // Delivers the raised notices (phase 1).
    void DeliverPending();

    bool IsPaused() const noexcept { return paused_; }
    bool IsFocused() const noexcept { return focused_; }
    // True once quit was raised.
    bool IsQuitRequested() const noexcept { return quitRaised_; }
    // True once the quit notice was delivered.
    bool IsQuitDelivered() const noexcept { return quitDelivered_; }

private:
    struct Pause {
        bool value;
    };
    struct Focus {
        bool value;
    };
    struct Quit {};
    using Notice = std::variant<Pause, Focus, Quit>;

    signals::Event<bool> pause_;
    signals::Event<bool> focus_;
    signals::Event<> quit_;
    std::vector<Notice> queue_;
    bool raisedPaused_ = false;
    bool raisedFocused_ = true;
    bool paused_ = false;
    bool focused_ = true;
    bool quitRaised_ = false;
    bool quitDelivered_ = false;
};

}  // namespace tessaline::engine::loop
