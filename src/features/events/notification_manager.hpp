#pragma once
#include "engine/di/disposable.hpp"
#include "engine/di/initializable.hpp"
#include "engine/tasks/scheduler.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::features::events {

// Schedules the local notifications. Least form until notifications exist: yields one frame and schedules
// nothing.
class NotificationManager : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    virtual ~NotificationManager() = default;
    void Initialize() override {}
    void Dispose() override {}
    virtual engine::tasks::Task<void> SendNotificationsAsync(bool startGame) {
        co_await engine::tasks::NextFrame();
        ++sends;
    }
    int sends = 0;
};

}  // namespace tessaline::features::events
