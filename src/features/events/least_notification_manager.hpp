#pragma once
#include "app/ports/events/notification_manager.hpp"
#include "engine/tasks/scheduler.hpp"

namespace tessaline::features::events {

// Least form until notifications exist: yields one frame and schedules nothing.
class LeastNotificationManager : public app::ports::events::NotificationManager {
public:
    void Initialize() override {}
    void Dispose() override {}
    engine::tasks::Task<void> SendNotificationsAsync(bool startGame) override {
        co_await engine::tasks::NextFrame();
        ++sends;
    }
    int sends = 0;
};

}  // namespace tessaline::features::events
