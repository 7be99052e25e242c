#pragma once
// Stand-in of the privacy-consent SDK: an update request answered on a later frame with the status of the
// "status" setting ("NotRequired" unless set: "Required", "Obtained", "Unknown").
#include <functional>
#include <string>

#include "platform/sdk/common/sdk_stand_in.hpp"

namespace tessaline::platform::sdk::consent {

class ConsentSdk : public SdkStandIn {
public:
    explicit ConsentSdk(const SdkPaths& paths) : SdkStandIn("consent", paths) {}
    virtual void RequestConsentInfoUpdate(bool underAgeOfConsent, std::function<void(std::string status)> done);
};

}  // namespace tessaline::platform::sdk::consent
