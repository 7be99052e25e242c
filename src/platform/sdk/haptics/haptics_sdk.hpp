#pragma once
// Stand-in of the haptics preset library: initialisation and the nine presets, recorded.
#include <string>

#include "platform/sdk/common/sdk_stand_in.hpp"

namespace tessaline::platform::sdk::haptics {

enum class HapticPreset {
    Selection,
    Success,
    Warning,
    Failure,
    LightImpact,
    MediumImpact,
    HeavyImpact,
    RigidImpact,
    SoftImpact
};

class HapticsSdk : public SdkStandIn {
public:
    explicit HapticsSdk(const SdkPaths& paths) : SdkStandIn("haptics", paths) {}
    virtual void Initialize() { Record("Initialize"); }
    virtual void Play(HapticPreset preset) { Record("Play", {{"preset", static_cast<int>(preset)}}); }
};

}  // namespace tessaline::platform::sdk::haptics
