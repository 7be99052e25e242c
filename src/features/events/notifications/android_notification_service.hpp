#pragma once
// The local notifications over the device's notification facility: one channel "channel_id", the permission
// request, notifications scheduled on the channel with the app's icons, and cancelling them all.
//
// - Initialize waits, checking once per frame, while the permission request is pending; the start-up step
//   therefore waits for the player's answer. The token ends the wait.
// - Sends before Initialize has finished are dropped. Afterwards every notification is scheduled, whatever the
//   player answered; IsNotificationsActive tells the answer.
// Main thread.
#include <memory>

#include "app/ports/events/i_notification_service.hpp"
#include "engine/di/deps.hpp"
#include "features/events/notifications/notifications_logger.hpp"
#include "platform/sdk/notifications/notifications_sdk.hpp"

namespace tessaline::features::events::notifications {

class AndroidNotificationService : public app::ports::events::INotificationService {
public:
    static constexpr const char* ChannelId = "channel_id";
    static constexpr const char* ChannelName = "Notifications Channel";
    static constexpr const char* ChannelDescription = "Reminder notifications";
    static constexpr int ImportanceHigh = 4;
    static constexpr int LockScreenVisibilityPrivate = 0;
    static constexpr const char* SmallIcon = "icon_small";
    static constexpr const char* LargeIcon = "icon_large";

    using Dependencies = engine::di::Deps<platform::sdk::notifications::NotificationsSdk, NotificationsLogger>;
    AndroidNotificationService(std::shared_ptr<platform::sdk::notifications::NotificationsSdk> sdk,
                               std::shared_ptr<NotificationsLogger> logger);

    engine::tasks::Task<void> Initialize(engine::tasks::CancellationToken token) override;
    void SendNotification(const app::ports::events::NotificationData& data) override;
    void ClearNotificationsList() override;

    bool IsNotificationsActive() const {
        return _permissionStatus == platform::sdk::notifications::PermissionStatus::Allowed;
    }
    platform::sdk::notifications::PermissionStatus PermissionStatus() const { return _permissionStatus; }
    bool IsInitialized() const { return _initialized; }

private:
    std::shared_ptr<platform::sdk::notifications::NotificationsSdk> _sdk;
    std::shared_ptr<NotificationsLogger> _logger;
    platform::sdk::notifications::NotificationChannel _channel;
    platform::sdk::notifications::PermissionStatus _permissionStatus =
        platform::sdk::notifications::PermissionStatus::NotRequested;
    bool _initialized = false;
};

}  // namespace tessaline::features::events::notifications
