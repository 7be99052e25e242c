#pragma once

namespace tessaline::app::services::events {

class IEventService {
public:
    virtual ~IEventService() = default;
    // Starts the events when they are enabled.
    virtual void Initialize() = 0;
};

}  // namespace tessaline::app::services::events
