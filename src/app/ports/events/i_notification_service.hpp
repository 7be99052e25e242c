#pragma once
// The platform's local notifications. Served by the events module (features/events/notifications).
#include "app/ports/events/notification_data.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::app::ports::events {

class INotificationService {
public:
    virtual ~INotificationService() = default;
    // Registers the reminder channel; completes when the permission request is no longer pending (the start-up
    // step waits for the player's answer), or ends with OperationCanceledException when the token is cancelled.
    virtual engine::tasks::Task<void> Initialize(engine::tasks::CancellationToken token) = 0;
    // Schedules one notification at its FireTime; dropped before Initialize has finished.
    virtual void SendNotification(const NotificationData& data) = 0;
    // Cancels every displayed and every scheduled notification of the app.
    virtual void ClearNotificationsList() = 0;
};

}  // namespace tessaline::app::ports::events
