/*
 * Starts the AppLovin mediation SDK and then the interstitial, rewarded and banner elements.
 * InternalInit sets up consent, the depended networks, the revenue trackers and the user id, then
 * takes the floor or the common path, both of which end in InitializeSdk with the collected unit
 * ids. The SDK's signal leads to OnSdkInitialized, which initialises the three elements and
 * completes the start. The element states follow: InitializingSDK before the signal, Initializing
 * once it arrives.
 */
#include "services/ads/mediation/applovin_ads_service.hpp"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "foundation/logging/log_extensions.hpp"
#include "services/ads/ads_core/ads_logger.hpp"

namespace tessaline::services::ads::mediation {

namespace log = foundation::logging;
using platform::sdk::mediation::AdFormatKind;

// settings is copied to the base, not moved, because the same call dereferences it for the logger
// and the order of the arguments is unspecified. states is copied as well, since _states takes it
// once the base is built.
ApplovinAdsService::ApplovinAdsService(
    std::shared_ptr<AdsSettings> settings, std::shared_ptr<ApplovinInterstitialAdapter> interstitial,
    std::shared_ptr<ApplovinRewardedAdapter> rewarded, std::shared_ptr<ApplovinBanner> banner,
    std::shared_ptr<AdsAnalyticsTracker> tracker, std::shared_ptr<IDependedNetworkArbiter> networks,
    std::shared_ptr<app::ports::ads::IConsentService> consent, std::shared_ptr<AdsSessionTracker> sessionTracker,
    std::shared_ptr<foundation::app_events::IApplicationEventsListenerCollector> collector,
    std::shared_ptr<floors::IApplovinFloorService> floorService,
    std::shared_ptr<IRevenueTrackerArbiter> revenueTrackers, std::shared_ptr<AdsStatesService> states,
    std::shared_ptr<IUnitsIdsProvider> unitIds, std::shared_ptr<platform::sdk::mediation::MediationSdk> sdk,
    std::shared_ptr<platform::sdk::attribution::AttributionSdk> attribution)
    : BaseAdsService(settings, {interstitial, rewarded, banner}, std::move(tracker), std::move(networks),
                     std::move(sessionTracker), std::move(collector), AdsLogger::For("ApplovinAdsService", *settings),
                     states, std::move(unitIds)),
      _consentService(std::move(consent)),
      _floorService(std::move(floorService)),
      _revenueTrackerArbiter(std::move(revenueTrackers)),
      _states(std::move(states)),
      _sdk(std::move(sdk)),
      _attribution(std::move(attribution)) {}

void ApplovinAdsService::InternalInit() {
    _states->SetState(AdElementType::Banner, AdsStates::InitializingSDK);
    _states->SetState(AdElementType::Rewarded, AdsStates::InitializingSDK);
    _states->SetState(AdElementType::Interstitial, AdsStates::InitializingSDK);
    // Consent is handed over before either path calls InitializeSdk, so the SDK starts with it
    // known.
    UpdateConsentStatus();
    DependedNetworks()->InitializeNetworks();
    _revenueTrackerArbiter->Initialize();
    const std::string userId = _attribution->GetAppsFlyerId();
    // Subscribed ahead of InitializeSdk, so that a signal raised during that call is not missed;
    // _initialized holds the subscription.
    _initialized = _sdk->SdkInitialized().Subscribe([this] { OnSdkInitialized(); });
    _sdk->SetUserId(userId);
    if (FloorLogicConfig().ActivateFloorLogic)
        FloorInitialize();
    else
        CommonInitialize();
}

void ApplovinAdsService::UpdateConsentStatus() {
    using app::ports::ads::ConsentFormStatus;
    // Where consent is required and was not given (the form dismissed or its refresh cut by the time limit, which
    // leaves the status unknown), the SDK starts with consent refused rather than with none.
    switch (_consentService->ConsentFormStatus()) {
        case ConsentFormStatus::NotRequired:
        case ConsentFormStatus::Obtained:
            // Neither status is taken as a yes by itself: the flag follows IsAdsAllowed.
            _sdk->SetHasUserConsent(_consentService->IsAdsAllowed());
            break;
        case ConsentFormStatus::Required:
        case ConsentFormStatus::Unknown:
            _sdk->SetHasUserConsent(false);
            break;
    }
}

std::vector<std::string> ApplovinAdsService::CollectUnitIds() {
    std::vector<std::string> ids;
    // The ids are moved out of the returned list, so GetUnitIds has to give a fresh one on each
    // call; FloorInitialize asks for the same ids again.
    for (auto* element : {Interstitial(), Rewarded(), Banner()})
        for (auto& id : element->GetUnitIds()) ids.push_back(std::move(id));
    log::LogDebug(Logger, "[ApplovinAdsService] Initialize with adIds: " + fmt::format("{}", fmt::join(ids, ", ")));
    return ids;
}

void ApplovinAdsService::CommonInitialize() {
    // PreInit comes before CollectUnitIds, so the ids are read from elements already told which
    // mode applies.
    Interstitial()->PreInit(false, FloorLogicConfig());
    Rewarded()->PreInit(false, FloorLogicConfig());
    _sdk->InitializeSdk(CollectUnitIds());
}

void ApplovinAdsService::FloorInitialize() {
    // Goes first, as the floor types read further down come from this service.
    _floorService->Initialize(FloorLogicConfig());
    Interstitial()->PreInit(true, FloorLogicConfig());
    Rewarded()->PreInit(true, FloorLogicConfig());
    auto ids = CollectUnitIds();
    std::vector<std::string> b2b;
    // Just the Levels and Dynamic floor types put a format's ids on the list; banner ids are not
    // considered.
    auto wantsList = [](FloorType t) { return t == FloorType::Levels || t == FloorType::Dynamic; };
    if (wantsList(_floorService->InterstitialFloorType())) {
        for (auto& id : Interstitial()->GetUnitIds()) b2b.push_back(id);
        log::LogDebug(Logger, "[ApplovinAdsService] InterstitialFloorType {0} Added to list for b2b",
                      static_cast<int>(_floorService->InterstitialFloorType()));
    }
    if (wantsList(_floorService->RewardedFloorType())) {
        for (auto& id : Rewarded()->GetUnitIds()) b2b.push_back(id);
        log::LogDebug(Logger, "[ApplovinAdsService] RewardedFloorType {0} Added to list for b2b",
                      static_cast<int>(_floorService->RewardedFloorType()));
    }
    // The parameter goes in ahead of InitializeSdk. If interstitials use Levels with ids a and b,
    // and rewarded ads use a type not on the list, the value is "a, b"; with no ids it is not set
    // at all.
    if (!b2b.empty()) {
        const std::string joined = fmt::format("{}", fmt::join(b2b, ", "));
        log::LogDebug(Logger, "[ApplovinAdsService] disable_b2b_ad_unit_ids for unitIds: " + joined);
        _sdk->SetExtraParameter("disable_b2b_ad_unit_ids", joined);
    }
    _sdk->InitializeSdk(ids);
}

void ApplovinAdsService::OnSdkInitialized() {
    _states->SetState(AdElementType::Banner, AdsStates::Initializing);
    _states->SetState(AdElementType::Rewarded, AdsStates::Initializing);
    _states->SetState(AdElementType::Interstitial, AdsStates::Initializing);
    // The same switch as in InternalInit. On the common path PreInit runs for the second time
    // here, so it must bear a repeated call.
    if (FloorLogicConfig().ActivateFloorLogic) {
        _floorService->SetExtraParams();
    } else {
        Interstitial()->PreInit(false, FloorLogicConfig());
        Rewarded()->PreInit(false, FloorLogicConfig());
    }
    Interstitial()->Init(Callback);
    Rewarded()->Init(Callback);
    Banner()->Init(Callback);
    OnInitComplete();
}

}  // namespace tessaline::services::ads::mediation
