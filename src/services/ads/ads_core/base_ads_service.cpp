/*
 * Runs ad shows over three elements picked by format at construction, with a chooser that decides
 * whether a rewarded request plays the rewarded ad or the interstitial. A full-screen request goes
 * through a readiness check, then the "needed" report, then ShowGuarded, which holds the session
 * tracker's ads-active flag for the length of the show. Init must come first: it stores the floor
 * config and registers the session tracker before handing over to the subclass, which calls
 * OnInitComplete to start the loads. The banner bypasses this path and has only its own shown
 * flag.
 */
#include "services/ads/ads_core/base_ads_service.hpp"

#include "engine/core/exceptions.hpp"
#include "engine/core/scope_exit.hpp"
#include "foundation/app_events/listener_priority_level.hpp"
#include "foundation/logging/log_extensions.hpp"

namespace tessaline::services::ads {

namespace {
// The first match wins, so a later element of the same format is ignored, and null entries are
// skipped.
std::shared_ptr<IAdsElement> First(const std::vector<std::shared_ptr<IAdsElement>>& elements, AdElementType type) {
    for (const auto& e : elements)
        if (e && e->GetAdElementType() == type) return e;
    throw engine::InvalidOperationException(std::string("No ad element of the format ") + ToString(type));
}
}  // namespace

BaseAdsService::BaseAdsService(std::shared_ptr<AdsSettings> settings,
                               std::vector<std::shared_ptr<IAdsElement>> elements,
                               std::shared_ptr<AdsAnalyticsTracker> tracker,
                               std::shared_ptr<IDependedNetworkArbiter> networks,
                               std::shared_ptr<AdsSessionTracker> sessionTracker,
                               std::shared_ptr<foundation::app_events::IApplicationEventsListenerCollector> collector,
                               std::shared_ptr<foundation::logging::ILogger> logger,
                               std::shared_ptr<AdsStatesService> states, std::shared_ptr<IUnitsIdsProvider> unitIds)
    : Logger(std::move(logger)),
      _interstitial(First(elements, AdElementType::Interstitial)),
      _rewarded(First(elements, AdElementType::Rewarded)),
      _banner(First(elements, AdElementType::Banner)),
      _tracker(std::move(tracker)),
      _networks(std::move(networks)),
      _sessionTracker(std::move(sessionTracker)),
      _collector(std::move(collector)),
      _states(std::move(states)),
      _unitIds(std::move(unitIds)) {
    AdsElementsCompareConfig config(settings->defaultSelectActiveAds, settings->defaultSelectProfitable,
                                    settings->defaultShowSelectAnalytics, nullptr, true);
    // The chooser gets raw pointers, which stay valid because the shared pointers in this object
    // own the elements. It reads the members _tracker and Logger because the parameters were moved
    // from above.
    _selectionProvider.emplace(config, _tracker, _interstitial.get(), _rewarded.get(), Logger);
}

BaseAdsService::~BaseAdsService() { Dispose(); }

void BaseAdsService::Init() {
    Init(AdsFloorLogicConfig(false, FloorType::NoFloor, FloorType::NoFloor, std::nullopt, false));
}

// A repeated call replaces the config and runs InternalInit again, but _listening keeps the
// session tracker from being added twice. The config is stored first because FloorLogicConfig()
// dereferences it, and InternalInit may ask for it.
void BaseAdsService::Init(const AdsFloorLogicConfig& config) {
    _floorConfig = config;
    if (!_listening && _collector) {
        _collector->AddListener(_sessionTracker.get(), foundation::app_events::ListenerPriorityLevel::Normal);
        _listening = true;
    }
    InternalInit();
}

// Can be called repeatedly: the flag lets only the first call remove the listener, and a later
// Init adds it again.
void BaseAdsService::Dispose() {
    if (_listening && _collector) _collector->RemoveListener(_sessionTracker.get());
    _listening = false;
}

// The three loads are started without awaiting one another, so a slow format does not hold up the
// rest.
void BaseAdsService::OnInitComplete() {
    _interstitial->Load().Forget();
    _rewarded->Load().Forget();
    _banner->Load().Forget();
}

void BaseAdsService::SetAdvertisingSelectionConfig(const AdsElementsCompareConfig& config) {
    _selectionProvider->UpdateConfig(config);
}

engine::tasks::Task<bool> BaseAdsService::ShowGuarded(IAdsElement* element, AdsShowPayload payload,
                                                      engine::tasks::CancellationToken token) {
    // The callbacks capture this copy instead of the service, so clearing the flag does not depend
    // on the service still being alive.
    auto tracker = _sessionTracker;
    // Cancellation clears the flag at once, even if the element's task has yet to finish.
    auto registration = token.Register([tracker] { tracker->SetAdsState(false); });
    tracker->SetAdsState(true);
    // Cleared on every way out, a failed show included.
    engine::ScopeExit clear{[tracker] { tracker->SetAdsState(false); }};
    bool result = co_await element->ShowAsync(std::move(payload), token);
    co_return result;
}

engine::tasks::Task<bool> BaseAdsService::ShowRewardedVideoAsync(AdsShowPayload payload,
                                                                 engine::tasks::CancellationToken token) {
    IAdsElement* chosen = _selectionProvider->GetActiveAds(_rewarded.get());
    payload.AdPlacementType = AdsShowPayload::AdPlacementTypeReward;
    // Any choice other than the rewarded element leads to the interstitial. The payload keeps the
    // reward placement type there, so the show still counts as a rewarded placement.
    if (chosen != _rewarded.get()) {
        bool shown = co_await ShowInterstitialPath(std::move(payload), token);
        co_return shown;
    }
    if (!_rewarded->IsReady()) co_return false;
    // Asking for the parameters advances the display counter, so it is done once per show and
    // after the readiness check. It must also precede the move of the payload, whose Placement it
    // reads.
    AdParams params = _rewarded->GetAdNeededAnalyticsParams(payload.Placement);
    _tracker->TrackRewardedNeeded(params);
    bool earned = co_await ShowGuarded(_rewarded.get(), std::move(payload), token);
    co_return earned;
}

engine::tasks::Task<bool> BaseAdsService::ShowInterstitialAsync(AdsShowPayload payload,
                                                                engine::tasks::CancellationToken token) {
    payload.AdPlacementType = AdsShowPayload::AdPlacementTypeInter;
    bool shown = co_await ShowInterstitialPath(std::move(payload), token);
    co_return shown;
}

// Shared by both public show methods, which set AdPlacementType beforehand. When no ad is ready it
// returns false with no report and the counter untouched.
engine::tasks::Task<bool> BaseAdsService::ShowInterstitialPath(AdsShowPayload payload,
                                                               engine::tasks::CancellationToken token) {
    if (!_interstitial->IsReady()) co_return false;
    AdParams params = _interstitial->GetAdNeededAnalyticsParams(payload.Placement);
    _tracker->TrackInterNeeded(params);
    bool shown = co_await ShowGuarded(_interstitial.get(), std::move(payload), token);
    co_return shown;
}

// Show, Show, Hide reaches the element as one Show and one Hide. The flag records the request and
// does not check IsReady.
void BaseAdsService::ShowBanner() {
    if (_bannerIsActive) return;
    _bannerIsActive = true;
    _banner->Show(AdsShowPayload("banner", "", "", 0));
}

void BaseAdsService::HideBanner() {
    if (!_bannerIsActive) return;
    _bannerIsActive = false;
    _banner->Hide();
}

}  // namespace tessaline::services::ads
