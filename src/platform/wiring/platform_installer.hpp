#pragma once
// PlatformInstaller: the device facilities the executable (or a test) made, the key-value store and the wall
// clock, and one stand-in per outside SDK over the given paths.
#include <memory>

#include "engine/di/installer.hpp"
#include "platform/sdk/common/sdk_stand_in.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "platform/time/i_clock.hpp"

namespace tessaline::platform::wiring {

class PlatformInstaller : public engine::di::Installer {
public:
    PlatformInstaller(std::shared_ptr<storage::IKeyValueStore> store, std::shared_ptr<time::IClock> clock,
                      sdk::SdkPaths sdkPaths)
        : store_(std::move(store)), clock_(std::move(clock)), sdkPaths_(std::move(sdkPaths)) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    std::shared_ptr<storage::IKeyValueStore> store_;
    std::shared_ptr<time::IClock> clock_;
    sdk::SdkPaths sdkPaths_;
};

}  // namespace tessaline::platform::wiring
