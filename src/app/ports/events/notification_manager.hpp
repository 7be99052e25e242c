#pragma once
// The local notifications' manager. Served by the events module (features/events/notifications).
#include "engine/di/disposable.hpp"
#include "engine/di/initializable.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::app::ports::events {

// Bound under its class and the lifecycle contracts, single.
class NotificationManager : public engine::di::IInitializable, public engine::di::IDisposable {
public:
    ~NotificationManager() override = default;
    // Starts a rebuild without waiting for it.
    virtual void SendNotifications() = 0;
    // Yields one frame, cancels every notification and schedules them all again; with startGame only the event
    // notices. A later rebuild supersedes one still in progress.
    virtual engine::tasks::Task<void> SendNotificationsAsync(bool startGame) = 0;
};

}  // namespace tessaline::app::ports::events
