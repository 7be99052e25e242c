#pragma once
// The floor module's settings: whether floors may run at all, the level ladders and control units per platform,
// the dynamic units and the floor request's route.
#include <optional>
#include <string>
#include <vector>

#include "services/ads/ads_core/ads_types.hpp"

namespace tessaline::services::ads::floors {

struct PlatformFloorKeys {
    std::string platform;                // "Android" or "IPhonePlayer"
    std::vector<std::string> levelKeys;  // highest floor first
    std::string controlFloorKey;
};

struct FloorSettings {
    std::vector<PlatformFloorKeys> platformFloorKeys;
    std::vector<int> retrySeconds;  // waited as milliseconds by the levels floor
    // The entry of the running platform, or none.
    const PlatformFloorKeys* PlatformFloorKeysFor(const std::string& platform) const {
        for (const auto& k : platformFloorKeys)
            if (k.platform == platform) return &k;
        return nullptr;
    }
    const std::vector<int>& RetrySeconds() const { return retrySeconds; }
};

struct DynamicFloorPlatformKeys {
    std::vector<std::string> dynamicAdUnitKey;
    std::string defaultDynamicAdUnitKey;
};

struct DynamicFloorSettings {
    DynamicFloorPlatformKeys androidPlatformKeys;
    DynamicFloorPlatformKeys iosPlatformKeys;
    std::string apiRoute;
    bool iosPlayer = false;
    const std::string& ApiRoute() const { return apiRoute; }
    const DynamicFloorPlatformKeys& Keys() const { return iosPlayer ? iosPlatformKeys : androidPlatformKeys; }
    const std::vector<std::string>& DynamicAdUnitKey() const { return Keys().dynamicAdUnitKey; }
    const std::string& DefaultDynamicAdUnitKey() const { return Keys().defaultDynamicAdUnitKey; }
    std::vector<std::string> GetAllDynamicIds() const {
        auto ids = DynamicAdUnitKey();
        bool found = false;
        for (const auto& id : ids) found = found || id == DefaultDynamicAdUnitKey();
        if (!found) ids.push_back(DefaultDynamicAdUnitKey());
        return ids;
    }
};

struct ApplovinFloorSettings {
    bool isVerboseLoggingEnabled = false;
    bool enableFloorLogic = false;
    FloorSettings interstitialFloorSettings;
    FloorSettings rewardedFloorSettings;
    DynamicFloorSettings interstitialDynamicFloorSettings;
    DynamicFloorSettings rewardedDynamicFloorSettings;
    bool Verbose() const { return false; }
    bool EnableFloorLogic() const { return enableFloorLogic; }
};

// Decides each format's floor type for the run and marks the strategies' units.
class IApplovinFloorService {
public:
    virtual ~IApplovinFloorService() = default;
    virtual FloorType InterstitialFloorType() const = 0;
    virtual FloorType RewardedFloorType() const = 0;
    virtual void Initialize(const AdsFloorLogicConfig& config) = 0;
    virtual void SetExtraParams() = 0;
};

}  // namespace tessaline::services::ads::floors
