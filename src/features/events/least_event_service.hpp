#pragma once
#include "app/services/events/i_event_service.hpp"

namespace tessaline::features::events {

// Least form until seasonal events exist: events are off.
class LeastEventService : public app::services::events::IEventService {
public:
    void Initialize() override { initialized = true; }
    bool initialized = false;
};

}  // namespace tessaline::features::events
