#pragma once
// Stand-in of the store: initialisation (recorded; the store answers at once). Purchases come with the
// purchases subsystem.
#include "platform/sdk/common/sdk_stand_in.hpp"

namespace tessaline::platform::sdk::store {

class StoreSdk : public SdkStandIn {
public:
    explicit StoreSdk(const SdkPaths& paths) : SdkStandIn("store", paths) {}
    virtual void Initialize() {
        initialized_ = true;
        Record("Initialize");
    }
    virtual bool IsInitialized() const { return initialized_; }

private:
    bool initialized_ = false;
};

}  // namespace tessaline::platform::sdk::store
