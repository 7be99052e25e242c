/*
 * Prepares the device's notification facility and then passes notifications to it. Initialize
 * registers the channel, waits out the permission request and only then opens the gate that
 * SendNotification checks; the channel it stored supplies the id for each send.
 */
#include "features/events/notifications/android_notification_service.hpp"

#include "engine/tasks/scheduler.hpp"
#include "foundation/logging/log_extensions.hpp"

namespace tessaline::features::events::notifications {

namespace sdk = platform::sdk::notifications;
using foundation::logging::LogInformation;

AndroidNotificationService::AndroidNotificationService(std::shared_ptr<sdk::NotificationsSdk> sdk,
                                                       std::shared_ptr<NotificationsLogger> logger)
    : _sdk(std::move(sdk)), _logger(std::move(logger)) {}

engine::tasks::Task<void> AndroidNotificationService::Initialize(engine::tasks::CancellationToken token) {
    // This local shares its name with the namespace alias. A name before :: is looked up only
    // among namespaces and types, so sdk::NotificationChannel still resolves.
    auto sdk = _sdk;
    sdk->Initialize();
    sdk::NotificationChannel channel;
    channel.id = ChannelId;
    channel.name = ChannelName;
    channel.description = ChannelDescription;
    channel.importance = ImportanceHigh;
    channel.lockScreenVisibility = LockScreenVisibilityPrivate;
    _channel = channel;
    sdk->RegisterNotificationChannel(_channel);
    auto request = sdk->RequestPermission();
    // The request is captured by value, which keeps it available for as long as the wait polls it.
    std::function<bool()> pending = [request] { return request->Status() == sdk::PermissionStatus::RequestPending; };
    // A request that is already answered skips the wait.
    if (pending()) co_await engine::tasks::WaitWhile(pending, token);
    _permissionStatus = request->Status();
    // Set after the status is stored, so an open gate implies a known answer.
    _initialized = true;
    if (_logger) LogInformation(_logger, "Notifications ready, permission {0}", sdk::ToString(_permissionStatus));
}

void AndroidNotificationService::SendNotification(const app::ports::events::NotificationData& data) {
    if (!_initialized) return;
    sdk::Notification notification;
    notification.title = data.Title;
    notification.text = data.Body;
    notification.fireTime = data.FireTime;
    notification.smallIcon = SmallIcon;
    notification.largeIcon = LargeIcon;
    notification.showTimestamp = true;
    _sdk->SendNotification(notification, _channel.id);
}

// Unlike SendNotification, this does not require Initialize to have finished.
void AndroidNotificationService::ClearNotificationsList() {
    _sdk->CancelAllDisplayedNotifications();
    _sdk->CancelAllScheduledNotifications();
    _sdk->CancelAllNotifications();
}

}  // namespace tessaline::features::events::notifications
