#pragma once

namespace tessaline::features::events {

class INotificationSettings {
public:
    virtual ~INotificationSettings() = default;
};

// Least form until notifications exist: no settings.
class NotificationSettings : public INotificationSettings {};

}  // namespace tessaline::features::events
