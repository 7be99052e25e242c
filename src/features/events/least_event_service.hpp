/*
 * Answers the event contract as if no event exists, so queries return false or empty and actions
 * change nothing but the initialized flag.
 */
#pragma once
#include "app/ports/events/i_event_service.hpp"

namespace tessaline::features::events {

// Least form until seasonal events exist: events are off.
class LeastEventService : public app::ports::events::IEventService {
public:
    void Initialize() override { initialized = true; }
    // The co_return makes this a coroutine; a plain empty body would return no task.
    engine::tasks::Task<void> CheckEvents() override { co_return; }
    bool HasActiveEvents() const override { return false; }
    std::string ActiveEventId() const override { return {}; }
    bool GameplayTutorialShowed() const override { return false; }
    bool HasEventInfo() const override { return false; }
    bool StartPopupShowed() const override { return false; }
    void TryCollectResourcesForStage(bool) override {}
    bool initialized = false;
};

}  // namespace tessaline::features::events
