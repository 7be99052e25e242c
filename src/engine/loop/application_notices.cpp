/*
 * Queues pause, focus and quit notices and hands them to listeners later, when DeliverPending
 * runs. The raised flags change at once and filter repeats; paused_, focused_ and quitDelivered_
 * change on delivery.
 */
#include "engine/loop/application_notices.hpp"

#include <spdlog/spdlog.h>

#include "engine/core/exceptions.hpp"

namespace tessaline::engine::loop {

namespace {
// Wraps a listener so that its exception ends here in the log and does not stop the event from
// calling the rest. The lambda keeps the pointer what, so it must outlive the subscription, as a
// string literal does.
template <class... A>
std::function<void(A...)> Guarded(std::function<void(A...)> fn, const char* what) {
    return [fn = std::move(fn), what](A... args) {
        try {
            fn(args...);
        } catch (...) {
            spdlog::error("{} listener failed: {}", what, DescribeException(std::current_exception()));
        }
    };
}
}  // namespace

signals::Subscription ApplicationNotices::OnPause(std::function<void(bool)> listener, int order) {
    return pause_.Subscribe(Guarded(std::move(listener), "Pause"), order);
}

signals::Subscription ApplicationNotices::OnFocus(std::function<void(bool)> listener, int order) {
    return focus_.Subscribe(Guarded(std::move(listener), "Focus"), order);
}

signals::Subscription ApplicationNotices::OnQuit(std::function<void()> listener, int order) {
    return quit_.Subscribe(Guarded(std::move(listener), "Quit"), order);
}

void ApplicationNotices::RaisePause(bool paused) {
    // Compared with the last raised value, not the delivered one: true then false within one frame
    // queues both.
    if (paused == raisedPaused_) return;
    raisedPaused_ = paused;
    queue_.push_back(Pause{paused});
}

void ApplicationNotices::RaiseFocus(bool focused) {
    if (focused == raisedFocused_) return;
    raisedFocused_ = focused;
    queue_.push_back(Focus{focused});
}

void ApplicationNotices::RaiseQuit() {
    if (quitRaised_) return;
    quitRaised_ = true;
    // A quitting app goes to the background first, as on a phone.
    RaisePause(true);
    queue_.push_back(Quit{});
}

void ApplicationNotices::DeliverPending() {
    // Notices raised by a listener are delivered in the same pass, after the current ones.
    for (std::size_t i = 0; i < queue_.size(); ++i) {
        // Copied because a listener may raise a notice, and the growing queue could move its
        // elements while this one is in use.
        Notice n = queue_[i];
        if (auto* p = std::get_if<Pause>(&n)) {
            // Updated before the call, so a listener asking IsPaused sees the value it was given.
            paused_ = p->value;
            pause_.Invoke(p->value);
        } else if (auto* f = std::get_if<Focus>(&n)) {
            focused_ = f->value;
            focus_.Invoke(f->value);
        } else {
            quitDelivered_ = true;
            quit_.Invoke();
        }
    }
    queue_.clear();
}

}  // namespace tessaline::engine::loop
