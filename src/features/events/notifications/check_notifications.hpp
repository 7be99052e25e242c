#pragma once
// The notification manager's focus listener: when the app gains focus, every displayed and scheduled
// notification is cancelled; the next rebuild schedules them again. Completes at once.
#include <memory>

#include "app/ports/events/i_notification_service.hpp"
#include "engine/di/deps.hpp"
#include "foundation/app_events/i_application_events_listener.hpp"

namespace tessaline::features::events::notifications {

class CheckNotifications : public foundation::app_events::IApplicationEventsListener {
public:
    using Dependencies = engine::di::Deps<app::ports::events::INotificationService>;
    explicit CheckNotifications(std::shared_ptr<app::ports::events::INotificationService> service)
        : _notificationService(std::move(service)) {}

    engine::tasks::Task<void> OnFocus(bool isFocus, engine::tasks::CancellationToken) override {
        if (isFocus) _notificationService->ClearNotificationsList();
        return engine::tasks::CompletedTask();
    }

private:
    std::shared_ptr<app::ports::events::INotificationService> _notificationService;
};

}  // namespace tessaline::features::events::notifications
