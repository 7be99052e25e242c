#pragma once
#include "app/services/events/i_event_service.hpp"

namespace tessaline::features::events {

// Least form until seasonal events exist: events are off.
class LeastEventService : public app::services::events::IEventService {
public:
    void Initialize() override { initialized = true; }
    engine::tasks::Task<void> CheckEvents() override { co_return; }
    bool HasActiveEvents() const override { return false; }
    std::string ActiveEventId() const override { return {}; }
    bool GameplayTutorialShowed() const override { return false; }
    bool initialized = false;
};

}  // namespace tessaline::features::events
