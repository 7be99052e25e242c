/*
 * Connects the interstitial, rewarded and banner elements to the mediation SDK. The two
 * full-screen types share one adapter: PreInit picks a floor strategy and builds the matching
 * invoker, which then does the loading. The banner has no invoker and talks to the SDK directly:
 * Init subscribes to its events, InternalLoad creates the view, and a pair of flags reconciles
 * show requests with loads that finish later. PreInit must come before a full-screen load, and
 * Init before a banner load, or the load results have no handler.
 */
#include "services/ads/mediation/elements/applovin_adapters.hpp"

#include "engine/core/exceptions.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "services/ads/ads_core/ads_logger.hpp"
#include "services/ads/floors/floor_strategies.hpp"
#include "services/ads/mediation/ad_element_info_factory.hpp"

namespace tessaline::services::ads::mediation {

namespace log = foundation::logging;

namespace {
const char* FloorTypeName(FloorType type) {
    switch (type) {
        case FloorType::NoFloor:
            return "NoFloor";
        case FloorType::Levels:
            return "Levels";
        case FloorType::Control:
            return "Control";
        case FloorType::Dynamic:
            return "Dynamic";
    }
    // Reached only by a value that matches none of the cases, such as a number cast to the enum;
    // it keeps the log call valid.
    return "Unknown";
}
}  // namespace

ApplovinFullScreenAdapter::ApplovinFullScreenAdapter(AdElementType type, std::shared_ptr<log::ILogger> logger,
                                                     std::shared_ptr<IDependedNetworkArbiter> networks,
                                                     std::shared_ptr<AnalyticsEventIdProvider> eventIds,
                                                     std::shared_ptr<AdsStatesService> states,
                                                     std::shared_ptr<ApplovinAdapterServices> services)
    : BaseAdElement(std::move(logger), std::move(networks), std::move(eventIds), std::move(states)),
      _type(type),
      _services(std::move(services)) {}

// The invoker was given a raw pointer to this adapter, so it is shut down while the members are
// still alive. The pointer must not be null here, and PreInit keeps that rule by replacing it only
// with a built invoker.
ApplovinFullScreenAdapter::~ApplovinFullScreenAdapter() { _adElementInvoker->Dispose(); }

std::string ApplovinFullScreenAdapter::LogTag() const {
    return _type == AdElementType::Rewarded ? "[ApplovinRewardedAdapter]" : "[ApplovinInterstitialAdapter]";
}

// Answers the no-floor id whatever _floorType is, so it does not tell which unit a floor strategy
// loads.
std::string ApplovinFullScreenAdapter::BaseUnitId() {
    return _type == AdElementType::Rewarded ? _services->unitIds->GetNoFloorRewardUnitId()
                                            : _services->unitIds->GetNoFloorInterstitialUnitId();
}

// Chooses the strategy in two steps, the wanted type first and then what can be built. For a
// rewarded ad with floors enabled and a service answer of Dynamic, a dynamic invoker is tried; if
// the factory returns null, _floorType drops to NoFloor and a NoFloorRewarded is built instead.
// _floorType therefore ends up naming the strategy really in use, which InternalLoad relies on.
void ApplovinFullScreenAdapter::PreInit(bool floorEnable, const AdsFloorLogicConfig& config) {
    BaseAdElement::PreInit(floorEnable, config);
    const bool rewarded = _type == AdElementType::Rewarded;
    // With floors disabled the floor service is not asked at all.
    _floorType = !floorEnable ? FloorType::NoFloor
                 : rewarded   ? _services->floorService->RewardedFloorType()
                              : _services->floorService->InterstitialFloorType();
    // Logged before the invoker is built, so the type shown is the wanted one and may differ from
    // the final one after a fallback.
    log::LogDebug(AdsLogger,
                  rewarded ? "{0}: PreInit with floor enable: {1} and _rewardedFloorType: {2}"
                           : "{0}: PreInit with floor enable: {1} and _interFloorType: {2}",
                  LogTag(), floorEnable, FloorTypeName(_floorType));
    log::LogDebug(AdsLogger,
                  rewarded ? "{0} Create concrete rewarded element with settings: {1}"
                           : "{0} Create concrete inter element with settings : {1}",
                  LogTag(), FloorTypeName(_floorType));
    // Carries this as a raw pointer for the callbacks, so an invoker built from it must not
    // outlive the adapter.
    InvokerContext context{AdsLogger, this,          EventIdProvider, _services->analytics, _services->nameBuilder,
                           _type,     _services->sdk};
    std::unique_ptr<IAdElementInvoker> invoker;
    if (_floorType != FloorType::NoFloor) {
        invoker = floors::MakeFloorInvoker(_floorType, context, *_services->floorSettings, StatesService, "Android",
                                           config, {_services->unitIds, _services->dynamicFloorApi, _services->store});
        // A strategy that cannot be built here loads without floor.
        if (!invoker) _floorType = FloorType::NoFloor;
    }
    // A separate test rather than an else, because the block above may have just changed the type
    // to NoFloor.
    if (_floorType == FloorType::NoFloor) {
        if (rewarded)
            invoker = std::make_unique<NoFloorRewarded>(context, _services->settingsProvider->RewardedSettings,
                                                        _services->unitIds);
        else
            invoker = std::make_unique<NoFloorInterstitial>(context, _services->settingsProvider->InterstitialSettings,
                                                            _services->unitIds);
    }
    // The previous invoker was never initialised.
    if (invoker) _adElementInvoker = std::move(invoker);
}

// The invoker loads first, and the base step follows for every strategy but Levels. A Levels
// invoker that could not be built has already turned _floorType into NoFloor, so that case does
// run the base step.
void ApplovinFullScreenAdapter::InternalLoad() {
    _adElementInvoker->Load();
    if (_floorType != FloorType::Levels) BaseAdElement::InternalLoad();
}

// Differs from the interstitial constructor below only in the element type and the logger name;
// the type is what steers every branch in the shared adapter.
ApplovinRewardedAdapter::ApplovinRewardedAdapter(std::shared_ptr<AdsSettings> settings,
                                                 std::shared_ptr<IDependedNetworkArbiter> networks,
                                                 std::shared_ptr<AnalyticsEventIdProvider> eventIds,
                                                 std::shared_ptr<AdsStatesService> states,
                                                 std::shared_ptr<ApplovinAdapterServices> services)
    : ApplovinFullScreenAdapter(AdElementType::Rewarded, AdsLogger::For("ApplovinRewardedAdapter", *settings),
                                std::move(networks), std::move(eventIds), std::move(states), std::move(services)) {}

ApplovinInterstitialAdapter::ApplovinInterstitialAdapter(std::shared_ptr<AdsSettings> settings,
                                                         std::shared_ptr<IDependedNetworkArbiter> networks,
                                                         std::shared_ptr<AnalyticsEventIdProvider> eventIds,
                                                         std::shared_ptr<AdsStatesService> states,
                                                         std::shared_ptr<ApplovinAdapterServices> services)
    : ApplovinFullScreenAdapter(AdElementType::Interstitial, AdsLogger::For("ApplovinInterstitialAdapter", *settings),
                                std::move(networks), std::move(eventIds), std::move(states), std::move(services)) {}

// ---- banner ----

ApplovinBanner::ApplovinBanner(std::shared_ptr<AdsSettings> settings, std::shared_ptr<IDependedNetworkArbiter> networks,
                               std::shared_ptr<AnalyticsEventIdProvider> eventIds,
                               std::shared_ptr<AdsStatesService> states,
                               std::shared_ptr<ApplovinAdapterServices> services)
    : BaseAdElement(AdsLogger::For("ApplovinBanner", *settings), std::move(networks), std::move(eventIds),
                    std::move(states)),
      _services(std::move(services)) {}

// The event handlers capture a raw this and use _services and _callback, so the subscriptions are
// dropped before any member is destroyed.
ApplovinBanner::~ApplovinBanner() { _subscriptions.clear(); }

AdParams ApplovinBanner::GetAdNeededAnalyticsParams(const std::string& placement) {
    auto params =
        AdElementEventParamsConstructor::ConstructAddNeeded(placement, GetAdElementInfo(), EventIdProvider->EventId());
    // Raised after the parameters are built, so this event carries the current id and the next one
    // gets a new id. Raising it first would skip the current id.
    EventIdProvider->IncreaseId();
    return params;
}

// The callback is stored before subscribing because the Loaded handler passes it to analytics.
void ApplovinBanner::Init(std::shared_ptr<IAdsInfoUpdateCallback> callback) {
    _callback = std::move(callback);
    auto& events = _services->sdk->Events(sdk::AdFormatKind::Banner);
    // Drops the handlers of an earlier Init; otherwise one load would be logged and handled twice.
    _subscriptions.clear();
    _subscriptions.push_back(events.Loaded.Subscribe([this](const std::string& unit, const sdk::AdInfo& info) {
        StatesService->SetState(AdElementType::Banner, AdsStates::LoadedSuccess);
        _services->analytics->LogAdsLoaded(unit, &info, AdElementType::Banner, _callback.get());
        _info =
            AdElementInfoFactory::Create(unit, info, _services->nameBuilder->BuildAdUnitName(AdElementType::Banner));
        log::LogDebug(AdsLogger, "{0} Banner ad loaded loaded with network {1}", LogTag(), info.NetworkName);
        _isBannerReady = true;
        // Covers a Show that came before the ad was loaded: InternalShow set _isShowed, and this
        // call brings the banner up once there is something to display. After Hide the flag is
        // false, so a late load stays hidden.
        if (_isShowed) _services->sdk->ShowBanner(UnitId());
    }));
    _subscriptions.push_back(events.LoadFailed.Subscribe([this](const std::string&, const sdk::ErrorInfo& error) {
        log::LogDebug(AdsLogger, ">>>>Banner ad failed to load with error code: {0}", error.Code);
        // Only readiness is cleared. _isShowed stays as it was, so a banner that was asked for
        // appears when a later load succeeds.
        _isBannerReady = false;
        // The handler cannot wait for the task, so it is started and its result is dropped.
        OnLoadFailed().Forget();
    }));
    _subscriptions.push_back(events.Clicked.Subscribe(
        [this](const std::string&, const sdk::AdInfo&) { log::LogDebug(AdsLogger, ">>>>Banner ad clicked"); }));
    _subscriptions.push_back(events.Expanded.Subscribe([](const std::string&, const sdk::AdInfo&) {}));
    _subscriptions.push_back(events.Collapsed.Subscribe([](const std::string&, const sdk::AdInfo&) {}));
}

void ApplovinBanner::InternalLoad() {
    BaseAdElement::InternalLoad();
    // Read once, so that the banner created and the parameter set below name the same unit.
    const auto unit = UnitId();
    _services->sdk->CreateBanner(unit,
                                 GetApplovinBannerPosition(_services->settingsProvider->BannerSettings.bannerPosition));
    // The value is the text "true", not a boolean.
    _services->sdk->SetExtraParameter(sdk::AdFormatKind::Banner, unit, "adaptive_banner", "true");
}

// Does not check _isBannerReady: the wish is recorded either way, and the Loaded handler repeats
// the SDK call when the ad arrives.
void ApplovinBanner::InternalShow() {
    _isShowed = true;
    _services->sdk->ShowBanner(UnitId());
}

void ApplovinBanner::Hide() {
    // Cleared so that the next Loaded event does not bring the hidden banner back.
    _isShowed = false;
    _services->sdk->HideBanner(UnitId());
}

// This is a plain function, not a coroutine, so the exception leaves at the call itself and not
// when the task is awaited.
engine::tasks::Task<bool> ApplovinBanner::InternalShowAsync(engine::tasks::CancellationToken) {
    throw engine::NotImplementedException("The banner is shown only through Show");
}

}  // namespace tessaline::services::ads::mediation
