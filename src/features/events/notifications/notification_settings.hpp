#pragma once
// Settings of the notification service. Nothing reads SmallIcon: the service sets its own icons.
#include <string>

namespace tessaline::features::events::notifications {

class INotificationSettings {
public:
    virtual ~INotificationSettings() = default;
    virtual const std::string& SmallIcon() const = 0;
};

class NotificationSettings : public INotificationSettings {
public:
    const std::string& SmallIcon() const override { return _smallIcon; }

private:
    std::string _smallIcon;
};

}  // namespace tessaline::features::events::notifications
