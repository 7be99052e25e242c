#pragma once
// Stand-in of the social SDK: initialisation with a completion callback (after "init_delay_ms", succeeding
// unless "init_fails"), the initialised flag and the app-activation event.
#include <functional>

#include "platform/sdk/common/sdk_stand_in.hpp"

namespace tessaline::platform::sdk::social {

class SocialSdk : public SdkStandIn {
public:
    explicit SocialSdk(const SdkPaths& paths) : SdkStandIn("social", paths) {}
    virtual bool IsInitialized() const { return initialized_; }
    // The callback runs on a later frame on the main loop.
    virtual void Init(std::function<void()> onInitComplete);
    virtual void ActivateApp() { Record("ActivateApp"); }

private:
    bool initialized_ = false;
};

}  // namespace tessaline::platform::sdk::social
