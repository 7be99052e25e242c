#pragma once
// Stand-in of the device's local-notification facility: initialisation, notification channels, the permission
// request, notifications scheduled on a channel at a local fire time, and the three kinds of cancelling.
//
// - Permission: the settings' "permission" is the state the device is in when asked: "granted" (default) and
//   "denied" answer Allowed / Denied on the next frame; "not_asked" shows the prompt, answered after
//   "answer_after_ms" (default 0) with "answer" ("granted", the default, or "denied"); "pending" never answers.
// - A desktop has no scheduler that delivers while the game is closed: what was scheduled is kept in the record.
//   At construction the record of the earlier runs (the rotated file, then the current one) is read back, so the
//   notifications scheduled and not cancelled then are known again; one whose fire time has passed on the clock
//   counts as displayed, the others as scheduled.
// - Every call is recorded in sdk/notifications.jsonl; fire times as local ISO 8601 text with the offset.
// Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/common/sdk_stand_in.hpp"
#include "platform/time/date_time.hpp"
#include "platform/time/i_clock.hpp"

namespace tessaline::platform::sdk::notifications {

enum class PermissionStatus {
    NotRequested = 0,
    Allowed = 1,
    Denied = 2,
    DeniedDontAskAgain = 3,
    RequestPending = 4,
    NotificationsBlockedForApp = 5,
};
const char* ToString(PermissionStatus status) noexcept;

// Importance 4 is high; lock-screen visibility 0 is private.
struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 3;
    std::optional<std::string> group;
    bool canBypassDnd = false;
    bool canShowBadge = false;
    bool enableLights = false;
    bool enableVibration = false;
    std::vector<std::int64_t> vibrationPattern;
    int lockScreenVisibility = 0;
};

struct Notification {
    std::string title;
    std::string text;
    time::DateTime fireTime;  // a local clock reading (kind Local or Unspecified)
    std::string smallIcon;
    std::string largeIcon;
    bool showTimestamp = false;
};

// One notification the facility holds.
struct HeldNotification {
    int id = 0;
    std::string channelId;
    std::string title;
    std::string text;
    time::DateTime fireTimeUtc;
};

// The answer to a permission request; its status stays RequestPending until answered.
class PermissionRequest {
public:
    PermissionStatus Status() const { return _status; }
    void Answer(PermissionStatus status) { _status = status; }

private:
    PermissionStatus _status = PermissionStatus::RequestPending;
};

class NotificationsSdk : public SdkStandIn {
public:
    // Without a clock every held notification counts as scheduled.
    explicit NotificationsSdk(const SdkPaths& paths, std::shared_ptr<const time::IClock> clock = nullptr);

    virtual bool Initialize();
    virtual void RegisterNotificationChannel(const NotificationChannel& channel);
    virtual std::shared_ptr<PermissionRequest> RequestPermission();
    // The notification's id; -1 (recorded, nothing held) when the channel was never registered.
    virtual int SendNotification(const Notification& notification, const std::string& channelId);
    // Displayed: fire time passed. Scheduled: fire time still ahead. All: both.
    virtual void CancelAllDisplayedNotifications();
    virtual void CancelAllScheduledNotifications();
    virtual void CancelAllNotifications();

    std::vector<HeldNotification> Displayed() const;
    std::vector<HeldNotification> Scheduled() const;
    const std::vector<NotificationChannel>& Channels() const { return _channels; }

private:
    bool IsDisplayed(const HeldNotification& n) const;
    void Cancel(const char* call, int which);  // 0 displayed, 1 scheduled, 2 all
    void ReadEarlierRecord();
    void ReadRecordFile(const std::filesystem::path& file);

    std::shared_ptr<const time::IClock> _clock;
    std::vector<NotificationChannel> _channels;
    std::vector<HeldNotification> _held;
    int _nextId = 1;
};

}  // namespace tessaline::platform::sdk::notifications
