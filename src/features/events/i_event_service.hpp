#pragma once

namespace tessaline::features::events {

class IEventService {
public:
    virtual ~IEventService() = default;
    // Starts the events when they are enabled.
    virtual void Initialize() = 0;
};

// Least form until seasonal events exist: events are off.
class LeastEventService : public IEventService {
public:
    void Initialize() override { initialized = true; }
    bool initialized = false;
};

}  // namespace tessaline::features::events
