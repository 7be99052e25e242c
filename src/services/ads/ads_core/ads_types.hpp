/*
 * Holds the plain data that passes between the ads services, and two small interfaces.
 * Configuration comes in as optional records, and the constructors of the runtime types fill in
 * defaults, so code reading those types needs no presence checks. Network exclusion for both the
 * comparer and the dynamic floors goes through the same NetworkSet, which keeps their matching
 * rules alike. The show payload and the ad info travel separately: one describes the request, the
 * other the ad that was loaded.
 */
#pragma once
// The records of the ads core: formats, load states, the show payload, the loaded ad's description, the chooser's
// and the floors' configuration, the unit-id provider contract.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/ports/ads/i_depended_network.hpp"

namespace tessaline::services::ads {

using app::ports::ads::AdElementType;
// Answers a string literal, so the pointer stays valid and must not be freed.
const char* ToString(AdElementType type);

// The three floor states are finer forms of Loading, chosen by AdsStatesService::SetFloorState:
// index 0 gives 3, index 1 gives 4, any other index gives 5.
enum class AdsStates : int {
    InitializingSDK = 0,
    Initializing = 1,
    Loading = 2,
    LoadingFloorHigh = 3,
    LoadingFloorMid = 4,
    LoadingFloorNo = 5,
    LoadedSuccess = 6,
    LoadedFailed = 7,
};
const char* ToString(AdsStates state);

// Passed with every show; copied, never shared.
struct AdsShowPayload {
    static constexpr const char* AdPlacementTypeInter = "inter";
    static constexpr const char* AdPlacementTypeReward = "reward";
    AdsShowPayload() = default;
    // Leaves AdPlacementType empty; AddPlacementType fills it in.
    AdsShowPayload(std::string placement, std::string levelId, std::string levelType, int levelOrder)
        : Placement(std::move(placement)),
          LevelId(std::move(levelId)),
          LevelType(std::move(levelType)),
          LevelOrder(levelOrder) {}
    std::string Placement;
    std::string LevelId;
    std::string LevelType;
    std::int32_t LevelOrder = 0;
    std::string AdPlacementType;
};
// Takes the payload by value, so a caller that passes an lvalue keeps its own unchanged and must
// use the returned one.
inline AdsShowPayload AddPlacementType(AdsShowPayload payload, std::string type) {
    payload.AdPlacementType = std::move(type);
    return payload;
}

// The description of a loaded ad.
struct AdElementInfo {
    // Most parameters are strings, so two swapped arguments still compile; check the order at each
    // call. Revenue sits between the two waterfall names here but is the first member, and the
    // initializers follow the member order.
    AdElementInfo(std::string network, std::string placement, std::string adFormat, std::string adPlatform,
                  std::string adUnitId, std::string currency, std::string waterfallInfoName, double revenue,
                  std::string waterfallInfoTestName, std::string adUnitName, std::string creativeIdentifier,
                  std::int64_t latencyMillis, std::string requestId, std::string adFloor)
        : Revenue(revenue),
          Network(std::move(network)),
          Placement(std::move(placement)),
          AdFormat(std::move(adFormat)),
          AdPlatform(std::move(adPlatform)),
          AdUnitID(std::move(adUnitId)),
          Currency(std::move(currency)),
          WaterfallInfoName(std::move(waterfallInfoName)),
          WaterfallInfoTestName(std::move(waterfallInfoTestName)),
          AdUnitName(std::move(adUnitName)),
          CreativeIdentifier(std::move(creativeIdentifier)),
          LatencyMillis(latencyMillis),
          RequestId(std::move(requestId)),
          AdFloor(std::move(adFloor)) {}
    // Replaces the request id and the floor together, so that the two keep describing the same
    // request; the other fields stay as loaded.
    void UpdateRequestId(std::string newRequestId, std::string adFloor) {
        RequestId = std::move(newRequestId);
        AdFloor = std::move(adFloor);
    }
    double Revenue;
    std::string Network;
    std::string Placement;
    std::string AdFormat;
    std::string AdPlatform;
    std::string AdUnitID;
    std::string Currency;
    std::string WaterfallInfoName;
    std::string WaterfallInfoTestName;
    std::string AdUnitName;
    std::string CreativeIdentifier;
    std::int64_t LatencyMillis;
    std::string RequestId;
    std::string AdFloor;
};

// Network names compared without letter case.
struct CaseInsensitiveLess {
    // Must stay a strict ordering, as std::set requires: equal names answer false both ways round.
    bool operator()(const std::string& a, const std::string& b) const;
};
using NetworkSet = std::set<std::string, CaseInsensitiveLess>;
// {"Facebook", "Meta"} plus the extra names.
NetworkSet ExcludedNetworksWith(const std::vector<std::string>& extra);

struct AdsElementsCompareConfig {
    // extraNetworks may be null, which leaves just the two built-in names. Its contents are
    // copied, so the vector need not outlive the call.
    AdsElementsCompareConfig(bool selectActiveAds, bool selectProfitable, bool showSelectAnalytics,
                             const std::vector<std::string>* extraNetworks, bool excludeNetworksLogicActive)
        : SelectActiveAds(selectActiveAds),
          SelectProfitable(selectProfitable),
          ShowSelectAnalytics(showSelectAnalytics),
          ExcludedNetworks(ExcludedNetworksWith(extraNetworks ? *extraNetworks : std::vector<std::string>{})),
          IsExcludeNetworksLogicActive(excludeNetworksLogicActive) {}
    bool SelectActiveAds;
    bool SelectProfitable;
    bool ShowSelectAnalytics;
    NetworkSet ExcludedNetworks;
    // When false, ExcludedNetworks is kept but has no effect on the comparer's choice.
    bool IsExcludeNetworksLogicActive;
};

// The module's settings (the installer's asset). The verbose switch reads off in every build.
struct AdsSettings {
    bool isVerboseLogging = false;
    bool defaultSelectActiveAds = true;
    bool defaultSelectProfitable = false;
    bool defaultShowSelectAnalytics = false;
    bool IsVerboseLogging() const { return false; }
};

// ---- floors ----
enum class FloorType : int { NoFloor = 0, Levels = 1, Control = 2, Dynamic = 3 };

// The delivered form, with names and multiplier as configured; DynamicAdUnitConfigRuntime derives
// the working values from it.
struct DynamicAdUnitConfig {
    std::vector<std::string> excludedNetworks;
    std::vector<int> exponentialDelays;
    float revenueMultiplier = 0.1f;
    int impTryThreshold = 2;
};
// Each format can be absent on its own, and an absent one gets the defaults without affecting the
// other.
struct DynamicConfig {
    std::optional<DynamicAdUnitConfig> interstitial;
    std::optional<DynamicAdUnitConfig> rewarded;
};
struct DynamicAdUnitConfigRuntime {
    // Takes an optional so that one constructor serves both the configured and the default case.
    explicit DynamicAdUnitConfigRuntime(const std::optional<DynamicAdUnitConfig>& config);
    NetworkSet ExcludedNetworks;
    std::vector<int> ExponentialDelays;
    // The configured multiplier times 1000. This initial value matches the default of 0.1, and the
    // constructor overwrites it.
    float EcmpRevenueMultiplier = 100.0f;
    int ImpTryThreshold = 2;
};
struct DynamicConfigRuntime {
    DynamicConfigRuntime(const std::optional<DynamicAdUnitConfig>& interstitial,
                         const std::optional<DynamicAdUnitConfig>& rewarded)
        : Interstitial(interstitial), Rewarded(rewarded) {}
    DynamicAdUnitConfigRuntime Interstitial;
    DynamicAdUnitConfigRuntime Rewarded;
};
// Has no default constructor, which is why BaseAdElement holds its copy in an optional until
// PreInit.
struct AdsFloorLogicConfig {
    AdsFloorLogicConfig(bool activate, FloorType interstitial, FloorType rewarded,
                        const std::optional<DynamicConfig>& dynamic, bool optimization)
        : ActivateFloorLogic(activate),
          InterstitialFloorType(interstitial),
          RewardedFloorType(rewarded),
          Dynamic(dynamic ? dynamic->interstitial : std::nullopt, dynamic ? dynamic->rewarded : std::nullopt),
          EnableMediationOptimization(optimization) {}
    bool ActivateFloorLogic;
    FloorType InterstitialFloorType;
    FloorType RewardedFloorType;
    DynamicConfigRuntime Dynamic;
    bool EnableMediationOptimization;
};

// Told when an ad has loaded.
class IAdsInfoUpdateCallback {
public:
    virtual ~IAdsInfoUpdateCallback() = default;
    virtual void OnEcpmReceived(double ecpm, AdElementType type, const std::string& networkName) = 0;
};
// Does nothing with the report, so it can stand in where a callback object is needed but nobody
// listens.
class NullAdsInfoUpdateCallback : public IAdsInfoUpdateCallback {
public:
    void OnEcpmReceived(double, AdElementType, const std::string&) override {}
};

// Remotely delivered unit ids (the default and dynamic lists of the running platform).
struct AdsUnitIdsConfig {
    std::vector<std::string> rewardedUnitIds, interstitialUnitIds, bannerUnitIds;
    std::vector<std::string> interstitialDynamicUnitIds, rewardedDynamicUnitIds;
};

// Gives out the unit id for each format and floor kind. The optimized pairs have a default answer,
// so a provider without them need not override those two methods.
class IUnitsIdsProvider {
public:
    virtual ~IUnitsIdsProvider() = default;
    virtual bool TryApply(const AdsUnitIdsConfig* config) = 0;
    virtual std::string GetNoFloorInterstitialUnitId() = 0;
    virtual std::string GetDynamicInterstitialDynamicUnitId() = 0;
    virtual std::string GetDynamicRewardedDynamicUnitId() = 0;
    virtual std::string GetNoFloorRewardUnitId() = 0;
    virtual std::string GetBannerUnitId() = 0;
    // Clears both outputs before answering false, so no stale id from an earlier call remains.
    // Either pointer may be null.
    virtual bool TryGetOptimizedInterstitialUnitIds(std::string* a, std::string* b) {
        if (a) a->clear();
        if (b) b->clear();
        return false;
    }
    // Follows the same contract as the interstitial pair: empty strings and false unless
    // overridden.
    virtual bool TryGetOptimizedRewardedUnitIds(std::string* a, std::string* b) {
        if (a) a->clear();
        if (b) b->clear();
        return false;
    }
};

}  // namespace tessaline::services::ads
