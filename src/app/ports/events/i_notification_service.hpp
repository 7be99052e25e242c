#pragma once
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::app::ports::events {

class INotificationService {
public:
    virtual ~INotificationService() = default;
    // Registers the reminder channel; completes when the permission request is no longer pending.
    virtual engine::tasks::Task<void> Initialize(engine::tasks::CancellationToken token) = 0;
};

}  // namespace tessaline::app::ports::events
