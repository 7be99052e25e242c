/*
 * Relays the application's notices into two events of its own, which subscribers reach through the
 * interface. With null notices nothing is relayed, but the events can still be raised by direct
 * calls.
 */
#include "foundation/app_events/object_events_listener.hpp"

namespace tessaline::foundation::app_events {

ObjectEventsListener::ObjectEventsListener(std::shared_ptr<engine::loop::ApplicationNotices> notices) {
    if (notices) {
        // Both handlers capture this, so neither subscription may outlive the object.
        _pauseSubscription = notices->OnPause([this](bool paused) { OnApplicationPause(paused); });
        _focusSubscription = notices->OnFocus([this](bool focused) { OnApplicationFocus(focused); });
    }
}

engine::signals::Subscription ObjectEventsListener::SubscribeApplicationPause(std::function<void(bool)> handler) {
    return _pause.Subscribe(std::move(handler));
}

engine::signals::Subscription ObjectEventsListener::SubscribeApplicationFocus(std::function<void(bool)> handler) {
    return _focus.Subscribe(std::move(handler));
}

}  // namespace tessaline::foundation::app_events
