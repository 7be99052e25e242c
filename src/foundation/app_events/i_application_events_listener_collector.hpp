#pragma once
// Registration of pause and focus listeners. A listener must be removed before it is destroyed.
#include "foundation/app_events/i_application_events_listener.hpp"
#include "foundation/app_events/listener_priority_level.hpp"

namespace tessaline::foundation::app_events {

class IApplicationEventsListenerCollector {
public:
    virtual ~IApplicationEventsListenerCollector() = default;
    // Appends the listener to its level's list (no check for an earlier registration). A level other than
    // High, Normal or Low, or a null listener, registers nothing.
    virtual void AddListener(IApplicationEventsListener* listener, ListenerPriorityLevel priorityLevel) = 0;
    // Removes the first registration found, looking in High, then Normal, then Low. Unknown listeners are ignored.
    virtual void RemoveListener(IApplicationEventsListener* listener) = 0;
};

}  // namespace tessaline::foundation::app_events
