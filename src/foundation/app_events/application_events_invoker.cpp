/*
 * Turns pause and focus events into coroutine walks over the registered listeners. The constructor
 * subscribes both events to Deliver, which starts RunDelivery with shared ownership of the lists,
 * so a walk suspended in a listener does not need the invoker itself. Listeners are held as raw
 * pointers, and a registration's id tells a running walk whether it still stands.
 */
#include "foundation/app_events/application_events_invoker.hpp"

#include <algorithm>

#include "engine/tasks/task.hpp"

namespace tessaline::foundation::app_events {

using engine::tasks::CancellationToken;
using engine::tasks::Task;

// Compares ids, not pointers: a listener removed and added again has a new id, so a walk begun
// earlier does not call it through the old registration.
bool ApplicationEventsInvoker::Lists::Contains(std::uint64_t id) const {
    for (const auto& level : levels)
        for (const auto& r : level)
            if (r.id == id) return true;
    return false;
}

namespace {

// Free coroutine: owns what it walks, so it may outlive the invoker.
Task<void> RunDelivery(std::shared_ptr<ApplicationEventsInvoker::Lists> lists, bool isPause, bool value,
                       CancellationToken token) {
    // Copied because a listener may add or remove registrations while it is awaited, which would
    // invalidate iterators into the live vectors.
    const auto snapshot = lists->levels;
    for (const auto& level : snapshot) {
        for (const auto& registration : level) {
            if (token.IsCancellationRequested()) co_return;
            if (!lists->Contains(registration.id)) continue;
            try {
                if (isPause) {
                    co_await registration.listener->OnPause(value, token);
                } else {
                    co_await registration.listener->OnFocus(value, token);
                }
            } catch (...) {
                engine::tasks::ReportUnobservedError(std::current_exception());
            }
        }
    }
}

}  // namespace

ApplicationEventsInvoker::ApplicationEventsInvoker(std::shared_ptr<IObjectEventsListener> objectEventsListener)
    : _objectEventsListener(std::move(objectEventsListener)) {
    if (_objectEventsListener) {
        _pauseSubscription =
            _objectEventsListener->SubscribeApplicationPause([this](bool paused) { Deliver(true, paused); });
        _focusSubscription =
            _objectEventsListener->SubscribeApplicationFocus([this](bool focused) { Deliver(false, focused); });
    }
}

ApplicationEventsInvoker::~ApplicationEventsInvoker() { Dispose(); }

void ApplicationEventsInvoker::AddListener(IApplicationEventsListener* listener, ListenerPriorityLevel level) {
    int index = static_cast<int>(level);
    // The level indexes a three-element array, so a cast value such as 3 must be turned away
    // before the access below.
    if (!listener || index < 0 || index > 2) return;
    _lists->levels[index].push_back({_lists->nextId++, listener});
}

void ApplicationEventsInvoker::RemoveListener(IApplicationEventsListener* listener) {
    for (auto& level : _lists->levels) {
        auto it =
            std::find_if(level.begin(), level.end(), [&](const Registration& r) { return r.listener == listener; });
        if (it != level.end()) {
            level.erase(it);
            return;
        }
    }
}

void ApplicationEventsInvoker::Deliver(bool isPause, bool value) {
    if (_disposed) return;
    RunDelivery(_lists, isPause, value, _cancellationTokenSource.Token()).Forget();
}

void ApplicationEventsInvoker::Dispose() {
    // The destructor calls Dispose again after an explicit one; the flag makes that second call do
    // nothing.
    if (_disposed) return;
    _disposed = true;
    _cancellationTokenSource.Cancel();
    _cancellationTokenSource.Dispose();
    _pauseSubscription.Unsubscribe();
    _focusSubscription.Unsubscribe();
}

}  // namespace tessaline::foundation::app_events
