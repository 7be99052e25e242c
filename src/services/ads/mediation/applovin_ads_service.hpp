/*
 * Specialises BaseAdsService for the mediation SDK and joins the base's start-up through its one
 * override, InternalInit. Consent, floor set-up, common set-up, the gathering of unit ids and the
 * reaction to a ready SDK are separate private steps, so outside callers cannot run one of them
 * alone. Collaborators arrive as shared pointers through the constructor, and those that these
 * steps need beyond the base are kept as fields.
 */
#pragma once
// The ads core over the mediation SDK: hands it the consent answer, the user id and every unit id, starts it and,
// once it is ready, initialises and loads the three elements. Main thread.
#include <memory>
#include <vector>

#include "app/ports/ads/i_consent_service.hpp"
#include "engine/di/deps.hpp"
#include "engine/signals/subscription.hpp"
#include "platform/sdk/attribution/attribution_sdk.hpp"
#include "platform/sdk/mediation/mediation_sdk.hpp"
#include "services/ads/ads_core/base_ads_service.hpp"
#include "services/ads/floors/applovin_floor_settings.hpp"
#include "services/ads/mediation/elements/applovin_adapters.hpp"

namespace tessaline::services::ads::mediation {

class ApplovinAdsService : public BaseAdsService {
public:
    using Dependencies =
        engine::di::Deps<AdsSettings, ApplovinInterstitialAdapter, ApplovinRewardedAdapter, ApplovinBanner,
                         AdsAnalyticsTracker, IDependedNetworkArbiter, app::ports::ads::IConsentService,
                         AdsSessionTracker, foundation::app_events::IApplicationEventsListenerCollector,
                         floors::IApplovinFloorService, IRevenueTrackerArbiter, AdsStatesService, IUnitsIdsProvider,
                         platform::sdk::mediation::MediationSdk, platform::sdk::attribution::AttributionSdk>;
    // The parameters match Dependencies one for one and in the same order, fifteen in both. Add,
    // remove or move an entry in both places together. Only six of them have a field in this
    // class; the settings, the three elements, the trackers, the network arbiter, the event
    // collector and the unit ids provider do not.
    ApplovinAdsService(std::shared_ptr<AdsSettings> settings, std::shared_ptr<ApplovinInterstitialAdapter> interstitial,
                       std::shared_ptr<ApplovinRewardedAdapter> rewarded, std::shared_ptr<ApplovinBanner> banner,
                       std::shared_ptr<AdsAnalyticsTracker> tracker, std::shared_ptr<IDependedNetworkArbiter> networks,
                       std::shared_ptr<app::ports::ads::IConsentService> consent,
                       std::shared_ptr<AdsSessionTracker> sessionTracker,
                       std::shared_ptr<foundation::app_events::IApplicationEventsListenerCollector> collector,
                       std::shared_ptr<floors::IApplovinFloorService> floorService,
                       std::shared_ptr<IRevenueTrackerArbiter> revenueTrackers,
                       std::shared_ptr<AdsStatesService> states, std::shared_ptr<IUnitsIdsProvider> unitIds,
                       std::shared_ptr<platform::sdk::mediation::MediationSdk> sdk,
                       std::shared_ptr<platform::sdk::attribution::AttributionSdk> attribution);

protected:
    void InternalInit() override;

private:
    void UpdateConsentStatus();
    void FloorInitialize();
    void CommonInitialize();
    std::vector<std::string> CollectUnitIds();
    void OnSdkInitialized();

    std::shared_ptr<app::ports::ads::IConsentService> _consentService;
    std::shared_ptr<floors::IApplovinFloorService> _floorService;
    std::shared_ptr<IRevenueTrackerArbiter> _revenueTrackerArbiter;
    std::shared_ptr<AdsStatesService> _states;
    std::shared_ptr<platform::sdk::mediation::MediationSdk> _sdk;
    std::shared_ptr<platform::sdk::attribution::AttributionSdk> _attribution;
    // Empty until a subscription is stored. It is declared last, so it is destroyed first, while
    // _sdk and the other collaborators are still held.
    std::optional<engine::signals::Subscription> _initialized;
};

}  // namespace tessaline::services::ads::mediation
