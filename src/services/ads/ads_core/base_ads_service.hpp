/*
 * Holds the state that the base and its SDK-specific subclass share. Public calls read the
 * elements, the states service and the unit id provider directly, while the protected part gives
 * the subclass what it needs to set up the elements: the accessors, the floor config, the depended
 * networks and the callback. The subclass supplies InternalInit, which runs inside Init, and
 * reports back through OnInitComplete.
 */
#pragma once
// The ads core over its three elements: the show paths with their "needed" reports, the chooser, the banner's
// shown flag and the session tracker's ads-active flag. Subclasses start the mediation SDK (InternalInit) and
// call OnInitComplete once it is ready. Main thread.
#include <memory>
#include <optional>
#include <vector>

#include "foundation/app_events/i_application_events_listener_collector.hpp"
#include "foundation/logging/i_logger.hpp"
#include "services/ads/ads_core/ads_analytics_tracker.hpp"
#include "services/ads/ads_core/ads_elements_comparer.hpp"
#include "services/ads/ads_core/ads_session_tracker.hpp"
#include "services/ads/ads_core/ads_states_service.hpp"
#include "services/ads/ads_core/depended_network_provider.hpp"
#include "services/ads/ads_core/i_ads_element.hpp"
#include "services/ads/ads_core/i_ads_service.hpp"

namespace tessaline::services::ads {

// The constructor only wires things together; nothing loads or listens until Init.
class BaseAdsService : public IAdsService {
public:
    // Throws InvalidOperation when a format is missing among the elements.
    BaseAdsService(std::shared_ptr<AdsSettings> settings, std::vector<std::shared_ptr<IAdsElement>> elements,
                   std::shared_ptr<AdsAnalyticsTracker> tracker, std::shared_ptr<IDependedNetworkArbiter> networks,
                   std::shared_ptr<AdsSessionTracker> sessionTracker,
                   std::shared_ptr<foundation::app_events::IApplicationEventsListenerCollector> collector,
                   std::shared_ptr<foundation::logging::ILogger> logger, std::shared_ptr<AdsStatesService> states,
                   std::shared_ptr<IUnitsIdsProvider> unitIds);
    ~BaseAdsService() override;

    bool BannerReady() const override { return Banner()->IsReady(); }
    bool RewardedReady() const override { return Rewarded()->IsReady(); }
    bool InterReady() const override { return Interstitial()->IsReady(); }
    // The three state getters read the shared states object on each call and keep no copy, so they
    // show whatever was last written there.
    AdsStates RewardState() const override { return _states->RewardState; }
    AdsStates InterState() const override { return _states->InterState; }
    AdsStates BannerState() const override { return _states->BannerState; }
    void Init() override;
    void Init(const AdsFloorLogicConfig& config) override;
    // Replaces the stored pointer and nothing more. An element that was already given the earlier
    // callback is not told, so set it before the subclass hands Callback to the elements.
    void SetCallback(std::shared_ptr<IAdsInfoUpdateCallback> callback) override { Callback = std::move(callback); }
    void SetAdvertisingSelectionConfig(const AdsElementsCompareConfig& config) override;
    // The pointer goes to the provider as it is, and the result is the provider's own verdict.
    bool RuntimeUpdateUnitIds(const AdsUnitIdsConfig* config) override { return _unitIds->TryApply(config); }
    engine::tasks::Task<bool> ShowRewardedVideoAsync(AdsShowPayload payload,
                                                     engine::tasks::CancellationToken token) override;
    engine::tasks::Task<bool> ShowInterstitialAsync(AdsShowPayload payload,
                                                    engine::tasks::CancellationToken token) override;
    void ShowBanner() override;
    void HideBanner() override;
    // The destructor also calls this, but by then only the version in this class runs. A subclass
    // with its own cleanup must do it in its own destructor or be disposed explicitly.
    virtual void Dispose();

    const AdsElementsCompareConfig& SelectionConfig() const { return _selectionProvider->Config(); }
    bool BannerIsActive() const { return _bannerIsActive; }

protected:
    // Called at the end of every Init, with the floor config already stored.
    virtual void InternalInit() = 0;
    // An override must call this version or start the loads itself, since nothing else in this
    // class does.
    virtual void OnInitComplete();

    IAdsElement* Interstitial() const { return _interstitial.get(); }
    IAdsElement* Rewarded() const { return _rewarded.get(); }
    IAdsElement* Banner() const { return _banner.get(); }
    // Not used by the base itself; it is kept for the subclass.
    const std::shared_ptr<IDependedNetworkArbiter>& DependedNetworks() const { return _networks; }
    // Valid only after Init: the optional is empty before that, and dereferencing it is undefined
    // behaviour.
    const AdsFloorLogicConfig& FloorLogicConfig() const { return *_floorConfig; }
    // Starts as a do-nothing object so that it can be called without a null check before
    // SetCallback.
    std::shared_ptr<IAdsInfoUpdateCallback> Callback = std::make_shared<NullAdsInfoUpdateCallback>();
    std::shared_ptr<foundation::logging::ILogger> Logger;

private:
    engine::tasks::Task<bool> ShowInterstitialPath(AdsShowPayload payload, engine::tasks::CancellationToken token);
    engine::tasks::Task<bool> ShowGuarded(IAdsElement* element, AdsShowPayload payload,
                                          engine::tasks::CancellationToken token);

    std::shared_ptr<IAdsElement> _interstitial, _rewarded, _banner;
    std::shared_ptr<AdsAnalyticsTracker> _tracker;
    std::shared_ptr<IDependedNetworkArbiter> _networks;
    std::shared_ptr<AdsSessionTracker> _sessionTracker;
    std::shared_ptr<foundation::app_events::IApplicationEventsListenerCollector> _collector;
    std::shared_ptr<AdsStatesService> _states;
    std::shared_ptr<IUnitsIdsProvider> _unitIds;
    // Optional only because it is built in the constructor body, once the elements are known; it
    // is filled from then on. It is declared after the elements it points to and is therefore
    // destroyed before them.
    std::optional<AdsElementsComparer> _selectionProvider;
    std::optional<AdsFloorLogicConfig> _floorConfig;
    // Follows the ShowBanner and HideBanner calls, not what the element displays.
    bool _bannerIsActive = false;
    bool _listening = false;
};

}  // namespace tessaline::services::ads
