#pragma once
// Raises the application's pause and focus notices (delivered by the frame loop in phase 1) as its two
// events. Lives as long as the application. Main thread.
#include <memory>

#include "engine/di/deps.hpp"
#include "engine/loop/application_notices.hpp"
#include "engine/signals/event.hpp"
#include "foundation/app_events/i_object_events_listener.hpp"

namespace tessaline::foundation::app_events {

class ObjectEventsListener : public IObjectEventsListener {
public:
    using Dependencies = engine::di::Deps<engine::loop::ApplicationNotices>;
    explicit ObjectEventsListener(std::shared_ptr<engine::loop::ApplicationNotices> notices);

    engine::signals::Subscription SubscribeApplicationPause(std::function<void(bool)> handler) override;
    engine::signals::Subscription SubscribeApplicationFocus(std::function<void(bool)> handler) override;

    // What the engine reports; also callable directly (tests, other drivers).
    void OnApplicationPause(bool paused) { _pause.Invoke(paused); }
    void OnApplicationFocus(bool focused) { _focus.Invoke(focused); }

private:
    engine::signals::Event<bool> _pause;
    engine::signals::Event<bool> _focus;
    engine::signals::Subscription _pauseSubscription;
    engine::signals::Subscription _focusSubscription;
};

}  // namespace tessaline::foundation::app_events
