#pragma once
// Stand-in of local notifications: channel registration and the permission request, answered on a later frame
// ("permission_granted", true unless set).
#include <functional>
#include <string>

#include "platform/sdk/common/sdk_stand_in.hpp"

namespace tessaline::platform::sdk::notifications {

class NotificationsSdk : public SdkStandIn {
public:
    explicit NotificationsSdk(const SdkPaths& paths) : SdkStandIn("notifications", paths) {}
    virtual void RegisterChannel(const std::string& id) { Record("RegisterChannel", {{"id", id}}); }
    virtual void RequestPermission(std::function<void(bool granted)> done);
};

}  // namespace tessaline::platform::sdk::notifications
