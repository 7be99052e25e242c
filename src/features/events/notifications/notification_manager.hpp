#pragma once
// The local notifications as a whole: every rebuild cancels all notifications of the app and schedules the whole
// set again, the event notices and four reminders (one later today when due, then 7, 14 and 28 days ahead).
//
// - Rebuilds on a level's load and its field being built, a saved level progress, a change of language, an
//   event's start and finish, and when the app goes to the background (focus lost, paused; a quit passes the
//   pause first). Gaining focus cancels everything (CheckNotifications) until the next rebuild.
// - A rebuild waits one frame first, except the one for a pause: the app may not run another frame, so that one
//   runs at once (its texts are ready by then).
// - A later rebuild supersedes one still in progress: the earlier one schedules nothing more.
// - A failed rebuild is logged; the reminders after the failure are not scheduled.
// Main thread.
#include <cstdint>
#include <memory>
#include <vector>

#include "app/ports/events/i_notification_service.hpp"
#include "app/ports/events/notification_manager.hpp"
#include "engine/di/deps.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/signals/subscription.hpp"
#include "features/events/notifications/check_notifications.hpp"
#include "features/events/notifications/notification_builder.hpp"
#include "features/events/notifications/notification_event_builder.hpp"
#include "features/events/notifications/notification_scheduler.hpp"
#include "features/events/notifications/notifications_logger.hpp"
#include "foundation/app_events/i_application_events_listener.hpp"
#include "foundation/app_events/i_application_events_listener_collector.hpp"

namespace tessaline::features::events::notifications {

class NotificationManager : public app::ports::events::NotificationManager,
                            public foundation::app_events::IApplicationEventsListener,
                            public std::enable_shared_from_this<NotificationManager> {
public:
    using Dependencies = engine::di::Deps<app::ports::events::INotificationService, NotificationBuilder,
                                          engine::signals::SignalBus, NotificationScheduler, CheckNotifications,
                                          foundation::app_events::IApplicationEventsListenerCollector,
                                          NotificationEventBuilder, NotificationsLogger>;
    NotificationManager(std::shared_ptr<app::ports::events::INotificationService> service,
                        std::shared_ptr<NotificationBuilder> builder, std::shared_ptr<engine::signals::SignalBus> bus,
                        std::shared_ptr<NotificationScheduler> scheduler,
                        std::shared_ptr<CheckNotifications> checkNotifications,
                        std::shared_ptr<foundation::app_events::IApplicationEventsListenerCollector> listeners,
                        std::shared_ptr<NotificationEventBuilder> eventBuilder,
                        std::shared_ptr<NotificationsLogger> logger);
    ~NotificationManager() override;

    void Initialize() override;
    void Dispose() override;
    void SendNotifications() override;
    engine::tasks::Task<void> SendNotificationsAsync(bool startGame) override;

    // Going to the background rebuilds the schedule.
    engine::tasks::Task<void> OnPause(bool isPause, engine::tasks::CancellationToken) override;
    engine::tasks::Task<void> OnFocus(bool isFocus, engine::tasks::CancellationToken) override;

private:
    engine::tasks::Task<void> Rebuild(bool startGame, std::uint64_t generation);
    void Start(engine::tasks::Task<void> rebuild);

    std::shared_ptr<app::ports::events::INotificationService> _notificationService;
    std::shared_ptr<NotificationBuilder> _notificationBuilder;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<NotificationScheduler> _notificationScheduler;
    std::shared_ptr<CheckNotifications> _checkNotifications;
    std::shared_ptr<foundation::app_events::IApplicationEventsListenerCollector> _listeners;
    std::shared_ptr<NotificationEventBuilder> _notificationEventBuilder;
    std::shared_ptr<NotificationsLogger> _logger;
    std::vector<engine::signals::Subscription> _subscriptions;
    std::uint64_t _generation = 0;
    bool _registered = false;
};

}  // namespace tessaline::features::events::notifications
