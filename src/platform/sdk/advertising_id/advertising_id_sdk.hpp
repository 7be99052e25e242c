#pragma once
// Stand-in of the platform's advertising-id client: the id, and whether the player limits ad tracking,
// answered on a later frame (the real client must not be called on the main thread). Without the platform's
// services ("services_available" false) the read fails with an error text.
//   settings "advertising_id.json": {"advertising_id": "...", "tracking_allowed": false, "services_available": true}
// The id is never written whole to the record. Main thread only.
#include <functional>
#include <string>

#include "platform/sdk/common/sdk_stand_in.hpp"

namespace tessaline::platform::sdk::advertising_id {

struct AdvertisingIdInfo {
    std::string id;
    bool isLimitAdTrackingEnabled = true;
};

class AdvertisingIdSdk : public SdkStandIn {
public:
    explicit AdvertisingIdSdk(const SdkPaths& paths);

    // Answers the info, or an empty info with an error text.
    virtual void GetAdvertisingIdInfo(std::function<void(AdvertisingIdInfo info, std::string error)> done);

    // Settings, read from the file; a test may change them between reads.
    std::string advertisingId;
    bool trackingAllowed = false;
    bool servicesAvailable = true;
};

}  // namespace tessaline::platform::sdk::advertising_id
