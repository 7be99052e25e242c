#pragma once
// One local notification to schedule. Served through INotificationService (features/events).
#include <string>

#include "platform/time/date_time.hpp"

namespace tessaline::app::ports::events {

struct NotificationData {
    std::string Title;  // a notification with an empty title is never handed to the platform
    std::string Body;
    std::string Icon;  // carried along; the service sets its own icons
    // Local wall-clock time, kind Local.
    platform::time::DateTime FireTime;

    NotificationData() = default;
    NotificationData(std::string title, std::string body, std::string icon, platform::time::DateTime fireTime)
        : Title(std::move(title)), Body(std::move(body)), Icon(std::move(icon)), FireTime(fireTime) {}
};

}  // namespace tessaline::app::ports::events
