#pragma once
#include <string>

#include "engine/tasks/task.hpp"

namespace tessaline::app::services::events {

class IEventService {
public:
    virtual ~IEventService() = default;
    // Starts the events when they are enabled.
    virtual void Initialize() = 0;
    // Checks for newly started events and shows their popups; completes when those are settled.
    virtual engine::tasks::Task<void> CheckEvents() = 0;
    virtual bool HasActiveEvents() const = 0;
    // The running event's id (empty without one) and whether its gameplay tutorial was shown.
    virtual std::string ActiveEventId() const = 0;
    virtual bool GameplayTutorialShowed() const = 0;
};

}  // namespace tessaline::app::services::events
