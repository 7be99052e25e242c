#pragma once
// The live events as the start-up, the menu and the level-play states see them. Served by the events module
// (features/events).
#include <string>

#include "engine/tasks/task.hpp"

namespace tessaline::app::ports::events {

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
    // A running event has a saved record (EventInfo), and whether that event's start popup was shown.
    virtual bool HasEventInfo() const = 0;
    virtual bool StartPopupShowed() const = 0;
    // Adds the resources of the last level to the running event's totals (times the multiplier minus one when
    // multiplied); nothing when no level result is recorded.
    virtual void TryCollectResourcesForStage(bool multiplied) = 0;
};

}  // namespace tessaline::app::ports::events
