#pragma once
#include "engine/di/disposable.hpp"
#include "engine/di/initializable.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::app::ports::events {

// Schedules the local notifications. Bound under its class and the lifecycle contracts, single.
class NotificationManager : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    ~NotificationManager() override = default;
    // Yields one frame, then schedules the notifications; with startGame no reminders.
    virtual engine::tasks::Task<void> SendNotificationsAsync(bool startGame) = 0;
};

}  // namespace tessaline::app::ports::events
