#pragma once
// The ads core the game's ads front calls. Main thread.
#include <memory>

#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "services/ads/ads_core/ads_types.hpp"

namespace tessaline::services::ads {

class IAdsService {
public:
    virtual ~IAdsService() = default;
    virtual bool BannerReady() const = 0;
    virtual bool RewardedReady() const = 0;
    virtual bool InterReady() const = 0;
    virtual AdsStates RewardState() const = 0;
    virtual AdsStates InterState() const = 0;
    virtual AdsStates BannerState() const = 0;
    // Starts with floors off.
    virtual void Init() = 0;
    virtual void Init(const AdsFloorLogicConfig& config) = 0;
    virtual void SetCallback(std::shared_ptr<IAdsInfoUpdateCallback> callback) = 0;
    virtual void SetAdvertisingSelectionConfig(const AdsElementsCompareConfig& config) = 0;
    virtual bool RuntimeUpdateUnitIds(const AdsUnitIdsConfig* config) = 0;
    // True when the shown ad reports success (a rewarded ad: the reward was earned; an interstitial shown in its
    // place counts as earned).
    virtual engine::tasks::Task<bool> ShowRewardedVideoAsync(AdsShowPayload payload,
                                                             engine::tasks::CancellationToken token) = 0;
    virtual engine::tasks::Task<bool> ShowInterstitialAsync(AdsShowPayload payload,
                                                            engine::tasks::CancellationToken token) = 0;
    // The banner is shown at most once until hidden again.
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
};

}  // namespace tessaline::services::ads
