/*
 * Carries one ad format through a cycle of load, show, hide and floor request, so that the last
 * impression prices the next load. DynamicFloorInvoker receives the SDK events and decides whether
 * to ask for a floor, pause or load; DynamicFloorLogic keeps the state behind those decisions and
 * awaits the backend. A display raises the stored impression number, the hide sends it with the
 * request, and the base class learns of the hide after that request has ended. Both classes own an
 * _alive flag, which their coroutines test after a wait before they touch members again.
 */
#include "services/ads/floors/dynamic_floor.hpp"

#include <algorithm>
#include <cctype>

#include "app/ports/analytics/analytics_params.hpp"
#include "foundation/logging/log_extensions.hpp"

namespace tessaline::services::ads::floors {

namespace log = foundation::logging;
namespace tasks = engine::tasks;

namespace {
// The no-fill pause: the configured list when there is one, else 1, 2, 4, ... 60 s.
std::unique_ptr<IDynamicRetry> NoFillPolicy(const DynamicAdUnitConfigRuntime& config) {
    // The constructor passes its _dynamicAdUnitConfig member here, since its config parameter has
    // been moved from by then. This relies on _dynamicAdUnitConfig being declared before
    // _noFillRetry in the class: members are built in declaration order.
    if (!config.ExponentialDelays.empty()) return std::make_unique<DynamicListRetry>(config.ExponentialDelays);
    return std::make_unique<DynamicExponentialRetry>();
}

// Both halves count: the pointer expires once the owner's flag is destroyed, and the false value
// covers the time when its destructor has begun but the flag still exists.
bool Alive(const std::weak_ptr<bool>& alive) { return !alive.expired() && *alive.lock(); }
}  // namespace

// ---- logic ----

DynamicFloorLogic::DynamicFloorLogic(std::shared_ptr<log::ILogger> logger, std::string logTag,
                                     std::string advertisementType, DynamicAdUnitConfigRuntime config,
                                     std::shared_ptr<DynamicFloorApiService> apiService,
                                     std::shared_ptr<platform::storage::IKeyValueStore> store)
    : _logger(logger),
      _logTag(std::move(logTag)),
      _advertisementType(std::move(advertisementType)),
      _dynamicAdUnitConfig(std::move(config)),
      _apiService(std::move(apiService)),
      _store(std::move(store)),
      _exponentialErrorRetry(logger, std::make_unique<DynamicExponentialRetry>()),
      _noFillRetry(logger, NoFillPolicy(_dynamicAdUnitConfig)) {}

DynamicFloorLogic::~DynamicFloorLogic() { *_alive = false; }

bool DynamicFloorLogic::IsNoFill(const platform::sdk::mediation::ErrorInfo& error) const {
    // The plain code settles it; a general AdLoadFailed can still be a no-fill, which shows only
    // in its failure text.
    if (error.Code == platform::sdk::mediation::NoFill) return true;
    return AdLoadFailedContainNoFill(error);
}

bool DynamicFloorLogic::AdLoadFailedContainNoFill(const platform::sdk::mediation::ErrorInfo& error) const {
    if (error.Code != platform::sdk::mediation::AdLoadFailed || error.AdLoadFailureInfo.empty()) return false;
    std::string info = error.AdLoadFailureInfo;
    // Lowercased so that the search ignores case. The two texts may stand apart: "Code: 204,
    // message: No Fill" counts, "code: 204" alone does not. Taking unsigned char keeps tolower
    // defined for bytes above 127.
    std::transform(info.begin(), info.end(), info.begin(), [](unsigned char c) { return std::tolower(c); });
    const bool noFill = info.find("code: 204") != std::string::npos && info.find("no fill") != std::string::npos;
    log::LogDebug(_logger, "{0} Ad load failed: contain NoFill: {1}", _logTag, noFill);
    return noFill;
}

bool DynamicFloorLogic::IsSupportNetwork(const std::string& networkName) const {
    return _dynamicAdUnitConfig.ExcludedNetworks.count(networkName) == 0;
}

// Has to run before the first display is counted, or the count would start from 0 and overwrite
// the stored one.
void DynamicFloorLogic::LoadImpressionNumber(const std::string& key) { _impressionNumber = _store->GetInt(key, 0); }

void DynamicFloorLogic::IncrementImpressionNumberAndSave(const std::string& key) {
    ++_impressionNumber;
    _store->SetInt(key, _impressionNumber);
    _store->FlushInBackground();
    log::LogDebug(_logger, "{0} Impression number increased {1}", _logTag, _impressionNumber);
}

void DynamicFloorLogic::InternalDispose() {
    _exponentialErrorRetry.InternalDispose();
    _noFillRetry.InternalDispose();
}

tasks::Task<void> DynamicFloorLogic::RequestAdFloor(double revenue, std::string networkName, std::string adUnitId) {
    std::weak_ptr<bool> alive = _alive;
    // Chosen before any wait: "initial" until one request has run to its end, even if that one got
    // no floor from the backend.
    const std::string requestType = _requestData.Updated ? RequestTypeLoadingSuccess : RequestTypeInitial;
    // The try starts at 1 and each no-fill raises it before calling here. With a threshold of 3,
    // the first no-fill (try 2) asks at once, the second (try 3) waits first.
    if (_impressionTry >= _dynamicAdUnitConfig.ImpTryThreshold) {
        log::LogDebug(_logger, "{0} Impression try {1} reached threshold {2}, retry logic", _logTag, _impressionTry,
                      _dynamicAdUnitConfig.ImpTryThreshold);
        const bool waited = co_await _noFillRetry.TryStartRetry();
        if (!Alive(alive)) co_return;
        if (!waited) {
            log::LogDebug(_logger,
                          "{0} No fill retry did not start or was cancelled (already running or disposed). "
                          "RequestAdFloor flow aborted.",
                          _logTag);
            co_return;
        }
    }
    // The local copy keeps the service alive while its coroutine is suspended, even if this object
    // is destroyed meanwhile.
    auto api = _apiService;
    const DynamicFloorData answer = co_await api->RequestFloor(revenue, networkName, _advertisementType, requestType,
                                                               _impressionNumber, _impressionTry, adUnitId, {});
    if (!Alive(alive)) co_return;
    if (answer.IsSuccess && !answer.AdFloor.empty()) {
        log::LogDebug(_logger, "{0} Received floor from server: {1}, requestId: {2}", _logTag, answer.AdFloor,
                      answer.RequestId);
        _requestData.AdFloor = answer.AdFloor;
        _requestData.RequestId = answer.RequestId;
    } else if (!_requestData.Updated) {
        // Per impression revenue to a price per thousand impressions.
        const double floor = revenue * static_cast<double>(_dynamicAdUnitConfig.EcmpRevenueMultiplier);
        // With a multiplier of 1000, a revenue of 0.012 gives a floor of 12. RequestId stays
        // empty, as no answer has been stored yet.
        _requestData.AdFloor = app::ports::analytics::FloatText(floor);
        log::LogDebug(_logger,
                      "{0} Received floor from server: with error, first update AdFloor with RevenueMultiplier {1}, "
                      "AdFloor {2} ",
                      _logTag, _dynamicAdUnitConfig.EcmpRevenueMultiplier, _requestData.AdFloor);
    }
    // Stored after a failed request too: a later no-fill repeats the request with this network and
    // revenue, and Updated stops the fallback above from replacing a floor that is already in use.
    _requestData.NetworkName = std::move(networkName);
    _requestData.Revenue = revenue;
    _requestData.Updated = true;
}

// ---- invoker ----

DynamicFloorInvoker::DynamicFloorInvoker(mediation::InvokerContext context, DynamicFloorSettings settings,
                                         std::shared_ptr<AdsStatesService> states,
                                         const DynamicAdUnitConfigRuntime& config, DynamicFloorServices services)
    : BaseFullScreenInvoker(std::move(context)),
      _unitsIdsProvider(std::move(services.unitIds)),
      _dynamicFloorSettings(std::move(settings)),
      _adsStatesService(std::move(states)) {
    // Built in the body because the context parameter now lives in the base: the logger, and the
    // format behind LogTag and AdvertisementType, come from _context.
    _dynamicFloorLogic = std::make_unique<DynamicFloorLogic>(_context.logger, LogTag(), AdvertisementType(), config,
                                                             std::move(services.apiService), std::move(services.store));
}

DynamicFloorInvoker::~DynamicFloorInvoker() { *_alive = false; }

std::string DynamicFloorInvoker::UnitId() {
    return Rewarded() ? _unitsIdsProvider->GetDynamicRewardedDynamicUnitId()
                      : _unitsIdsProvider->GetDynamicInterstitialDynamicUnitId();
}

void DynamicFloorInvoker::InternalInit() { _dynamicFloorLogic->LoadImpressionNumber(ImpressionNumberKey()); }

void DynamicFloorInvoker::InternalDispose() { _dynamicFloorLogic->InternalDispose(); }

void DynamicFloorInvoker::Load() {
    log::LogDebug(_context.logger, "{0} Load called", LogTag());
    // Read once, so that the floor and the load go to the same unit.
    const std::string unit = UnitId();
    const auto& logic = *_dynamicFloorLogic;
    if (!logic.Updated() || logic.AdFloor().empty()) {
        _context.sdk->Load(Kind(), unit);
        log::LogDebug(_context.logger, "{0} Load called first time for unitId {1}", LogTag(), unit);
        return;
    }
    log::LogDebug(_context.logger, "{0} Load called with floor data AdFloor {1} for unitId {2}", LogTag(),
                  logic.AdFloor(), unit);
    // Set before Load, so that this load already carries the current floor.
    _context.sdk->SetExtraParameter(Kind(), unit, BidFloorKey, logic.AdFloor());
    _context.sdk->Load(Kind(), unit);
}

void DynamicFloorInvoker::OnAdLoadedEvent(const std::string& unitId, const sdk::AdInfo& info) {
    log::LogDebug(_context.logger, "{0} Ad loaded for unitId {1}", LogTag(), unitId);
    // The base handler goes first, and _info is then tested and stamped with the request id and
    // floor the ad was loaded under. Resetting the try to 1 lets the next no-fill start below the
    // threshold again, if that is above 2.
    BaseFullScreenInvoker::OnAdLoadedEvent(unitId, info);
    _dynamicFloorLogic->ResetRetriesCount();
    _dynamicFloorLogic->ResetImpressionTry();
    if (_dynamicFloorLogic->Updated() && _info)
        _info->UpdateRequestId(_dynamicFloorLogic->RequestId(), _dynamicFloorLogic->AdFloor());
}

void DynamicFloorInvoker::OnAdLoadFailedEvent(const std::string& unitId, const sdk::ErrorInfo& error) {
    log::LogDebug(_context.logger, "{0} Ad load failed for unit {1}", LogTag(), unitId);
    _adsStatesService->SetState(_context.elementType, AdsStates::LoadedFailed);
    // A no-fill before any floor exists has no revenue or network to send, so it takes the pause
    // below like other errors.
    if (_dynamicFloorLogic->Updated() && _dynamicFloorLogic->IsNoFill(error)) {
        // Raised before the request, which sends the new value and compares it with the threshold.
        _dynamicFloorLogic->IncrementImpressionTry();
        RequestAdFloor(_dynamicFloorLogic->Revenue(), _dynamicFloorLogic->NetworkName(), true).Forget();
        return;
    }
    RetryLoad().Forget();
}

tasks::Task<void> DynamicFloorInvoker::RetryLoad() {
    std::weak_ptr<bool> alive = _alive;
    const bool ok = co_await _dynamicFloorLogic->RetryLogic();
    // False can mean that another pause is already waiting; that one does the load, so failures in
    // quick succession do not pile up loads.
    if (!ok || !Alive(alive)) co_return;
    log::LogDebug(_context.logger, "{0} Try load after retry", LogTag());
    Load();
}

tasks::Task<void> DynamicFloorInvoker::RequestAdFloor(double revenue, std::string networkName, bool forceLoad) {
    std::weak_ptr<bool> alive = _alive;
    co_await _dynamicFloorLogic->RequestAdFloor(revenue, std::move(networkName), UnitId());
    if (!Alive(alive)) co_return;
    // True after a no-fill, where nothing else would start a load; false after a hide, where
    // HandleAdFloorRequest hands over to the base handler.
    if (forceLoad) Load();
}

void DynamicFloorInvoker::OnAdDisplayedEvent(const std::string& unitId, const sdk::AdInfo& info) {
    log::LogDebug(_context.logger, "{0} Ad displayed for unitId {1}", LogTag(), unitId);
    // Counted at display, so the request sent on hide includes this impression: a stored 4 becomes
    // 5 here and 5 is sent.
    _dynamicFloorLogic->IncrementImpressionNumberAndSave(ImpressionNumberKey());
    BaseFullScreenInvoker::OnAdDisplayedEvent(unitId, info);
}

void DynamicFloorInvoker::OnAdHiddenEvent(const std::string& unitId, const sdk::AdInfo& info) {
    log::LogDebug(_context.logger, "{0} Ad hidden for unitId {1}", LogTag(), unitId);
    // The coroutine takes both arguments by value, because the event's references may be gone when
    // it resumes.
    HandleAdFloorRequest(unitId, info).Forget();
}

tasks::Task<void> DynamicFloorInvoker::HandleAdFloorRequest(std::string unitId, sdk::AdInfo info) {
    std::weak_ptr<bool> alive = _alive;
    // An impression from an excluded network leaves the floor, revenue and network of the previous
    // request in place.
    if (_dynamicFloorLogic->IsSupportNetwork(info.NetworkName)) {
        co_await RequestAdFloor(info.Revenue, info.NetworkName, false);
        if (!Alive(alive)) co_return;
    }
    // Runs after the request, so whatever the base starts on a hide sees the new floor. The price
    // is a delay of up to two attempts and the pause between them.
    BaseFullScreenInvoker::OnAdHiddenEvent(unitId, info);
}

}  // namespace tessaline::services::ads::floors
