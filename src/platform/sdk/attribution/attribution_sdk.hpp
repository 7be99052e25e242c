#pragma once
// Stand-in of the attribution SDK: start, the device id ("device_id" setting, else a fixed stand-in id).
#include <string>

#include "platform/sdk/common/sdk_stand_in.hpp"

namespace tessaline::platform::sdk::attribution {

class AttributionSdk : public SdkStandIn {
public:
    explicit AttributionSdk(const SdkPaths& paths) : SdkStandIn("attribution", paths) {}
    virtual void Start() {
        started_ = true;
        Record("Start");
    }
    virtual bool IsStarted() const { return started_; }
    virtual std::string GetAppsFlyerId() const { return Setting<std::string>("device_id", "0000000000000-0000000"); }

private:
    bool started_ = false;
};

}  // namespace tessaline::platform::sdk::attribution
