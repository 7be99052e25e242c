#pragma once
// The engine's pause and focus notices as two events carrying a bool.
#include <functional>

#include "engine/signals/subscription.hpp"

namespace tessaline::foundation::app_events {

class IObjectEventsListener {
public:
    virtual ~IObjectEventsListener() = default;
    // true: paused; false: resumed.
    virtual engine::signals::Subscription SubscribeApplicationPause(std::function<void(bool)> handler) = 0;
    // true: focus gained; false: focus lost.
    virtual engine::signals::Subscription SubscribeApplicationFocus(std::function<void(bool)> handler) = 0;
};

}  // namespace tessaline::foundation::app_events
