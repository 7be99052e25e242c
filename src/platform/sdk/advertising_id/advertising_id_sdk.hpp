#pragma once
// Stand-in of the advertising id: the id and whether ad tracking is allowed ("advertising_id",
// "tracking_allowed"). The id is never written whole to the record.
#include <string>

#include "platform/sdk/common/sdk_stand_in.hpp"

namespace tessaline::platform::sdk::advertising_id {

class AdvertisingIdSdk : public SdkStandIn {
public:
    explicit AdvertisingIdSdk(const SdkPaths& paths) : SdkStandIn("advertising_id", paths) {}
    virtual std::string AdvertisingId() const {
        return Setting<std::string>("advertising_id", "00000000-0000-0000-0000-000000000000");
    }
    virtual bool TrackingAllowed() const { return Setting("tracking_allowed", false); }
    void RecordRead() const {
        Record("Read", {{"id_preview", AdvertisingId().substr(0, 4)}, {"tracking_allowed", TrackingAllowed()}});
    }
};

}  // namespace tessaline::platform::sdk::advertising_id
