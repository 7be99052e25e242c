/*
 * Turns a format's floor choice into a running load strategy. ApplovinFloorService settles both
 * floor types in Initialize, and SetExtraParams then marks the chosen units, so the calls belong
 * in that order; MakeFloorInvoker builds the invoker for a type. The levels invoker is driven by
 * SDK events: a no-fill moves it to the next key, and after the last key a pause precedes a new
 * pass. Coroutines that touch their object after a wait first check a weak alive flag.
 */
#include "services/ads/floors/floor_strategies.hpp"

#include <algorithm>

#include "engine/core/exceptions.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "services/ads/ads_core/ads_logger.hpp"
#include "services/ads/floors/dynamic_floor.hpp"

namespace tessaline::services::ads::floors {

namespace log = foundation::logging;

// ---- levels floor ----

LevelsFloorInvoker::LevelsFloorInvoker(mediation::InvokerContext context, FloorSettings settings,
                                       std::shared_ptr<AdsStatesService> states, std::string platform)
    : BaseFullScreenInvoker(std::move(context)),
      _settings(std::move(settings)),
      _retryLogic(_settings.RetrySeconds()),
      _adsStatesService(std::move(states)) {
    if (const auto* keys = _settings.PlatformFloorKeysFor(platform)) _keys = keys->levelKeys;
}

// A fresh request gets the full set of pauses again, so the count is zeroed here and not in
// TryLoadLevel, which the retries also use.
void LevelsFloorInvoker::Load() {
    _retryNum = 0;
    TryLoadLevel(0);
}

void LevelsFloorInvoker::TryLoadLevel(int index) {
    if (_keys.empty()) return;
    // Until this level reports success, UnitId() answers with an empty string rather than the unit
    // of an earlier pass.
    _loadedUnitId.clear();
    _currentFloorIndex = index;
    const auto& key = _keys[static_cast<std::size_t>(index)];
    if (Rewarded())
        _context.nameBuilder->SetRewardFloorName(index);
    else
        _context.nameBuilder->SetInterFloorName(index);
    _adsStatesService->SetFloorState(_context.elementType, index);
    log::LogDebug(_context.logger, "{0} Try load level index {1}", LogTag(), index);
    log::LogDebug(_context.logger, " - with key {0}", key);
    _context.sdk->Load(Kind(), key);
}

// Stores the id before the base handler runs, so UnitId() is already right for whatever that
// handler triggers.
void LevelsFloorInvoker::OnAdLoadedEvent(const std::string& unitId, const sdk::AdInfo& info) {
    _loadedUnitId = unitId;
    BaseFullScreenInvoker::OnAdLoadedEvent(unitId, info);
}

// Only a no-fill walks the ladder; other errors end the attempt at once. With three keys, a
// no-fill at index 0 or 1 loads the next key unreported, and at index 2 it is reported and starts
// the pause. The base handler is not called, so the listener is told from here and from
// RetryOnLoadFailed.
void LevelsFloorInvoker::OnAdLoadFailedEvent(const std::string& unitId, const sdk::ErrorInfo& error) {
    log::LogDebug(_context.logger,
                  Rewarded() ? "{0} Rewarded failed to load with error code: {1}"
                             : "{0} Interstitial failed to load with error code: {1}",
                  LogTag(), error.Code);
    if (error.Code != sdk::NoFill) {
        ReportFailedLoad(unitId, error);
        _context.listener->AdElementLoadFailed();
        return;
    }
    log::LogDebug(_context.logger, "{0} Current floor level : {1}", LogTag(), _currentFloorIndex);
    if (_currentFloorIndex < static_cast<int>(_keys.size()) - 1) {
        log::LogDebug(_context.logger, "{0} Move to next floor level", LogTag());
        TryLoadLevel(_currentFloorIndex + 1);
        return;
    }
    ReportFailedLoad(unitId, error);
    RetryOnLoadFailed().Forget();
}

engine::tasks::Task<void> LevelsFloorInvoker::RetryOnLoadFailed() {
    std::weak_ptr<bool> alive = _alive;
    bool ok = false;
    try {
        ok = co_await TryRetry();
    } catch (const engine::OperationCanceledException&) {
        co_return;
    }
    // The invoker may be destroyed during the wait, so _context and the level state are reached
    // only after this check.
    if (alive.expired() || !*alive.lock()) co_return;
    log::LogDebug(_context.logger, "{0} Retry on load failed : {1}", LogTag(), ok);
    // TryLoadLevel is used instead of Load because Load would zero _retryNum, and the pauses would
    // never run out.
    if (ok)
        TryLoadLevel(0);
    else
        _context.listener->AdElementLoadFailed();
}

// Resolves to true after a pause and to false when none is left. With pauses of 1000, 2000 and
// 3000, the first call waits 1000, the second 2000, and the third resets the count and gives up;
// the ladder has then run three times.
engine::tasks::Task<bool> LevelsFloorInvoker::TryRetry() {
    log::LogDebug(_context.logger, "{0} Try retry num {1}", LogTag(), _retryNum);
    int delayMs = 0;
    if (!_retryLogic.RetryAvailable(_retryNum, delayMs)) {
        _retryNum = 0;
        co_return false;
    }
    // Counted before the wait, so nothing after the await touches the object, which may be gone by
    // then.
    ++_retryNum;
    co_await engine::tasks::Delay(delayMs, {}, engine::tasks::DelayType::Unscaled);
    co_return true;
}

// A no-fill on display below the last level is left out of the failure report; the base handler
// still gets every display failure.
void LevelsFloorInvoker::OnAdDisplayFailedEvent(const std::string& unitId, const sdk::ErrorInfo& error,
                                                const sdk::AdInfo& info) {
    if (!(error.Code == sdk::NoFill && _currentFloorIndex < static_cast<int>(_keys.size()) - 1))
        ReportFailedDisplay(unitId, error, info);
    BaseFullScreenInvoker::OnAdDisplayFailedEvent(unitId, error, info);
}

std::unique_ptr<mediation::IAdElementInvoker> MakeFloorInvoker(FloorType type, mediation::InvokerContext context,
                                                               const ApplovinFloorSettings& settings,
                                                               std::shared_ptr<AdsStatesService> states,
                                                               const std::string& platform,
                                                               const AdsFloorLogicConfig& config,
                                                               const DynamicFloorServices& dynamic) {
    // Read before a branch below moves the context away.
    const bool rewarded = context.elementType == AdElementType::Rewarded;
    const auto& floor = rewarded ? settings.rewardedFloorSettings : settings.interstitialFloorSettings;
    const auto* keys = floor.PlatformFloorKeysFor(platform);
    switch (type) {
        case FloorType::Levels:
            if (!keys || keys->levelKeys.empty()) return nullptr;
            return std::make_unique<LevelsFloorInvoker>(std::move(context), floor, std::move(states), platform);
        case FloorType::Control:
            if (!keys) return nullptr;
            return std::make_unique<ControlFloorInvoker>(std::move(context), keys->controlFloorKey);
        case FloorType::Dynamic:
            // Platform keys play no part in this case; instead all three services must be present.
            if (!dynamic.unitIds || !dynamic.apiService || !dynamic.store) return nullptr;
            return std::make_unique<DynamicFloorInvoker>(
                std::move(context),
                rewarded ? settings.rewardedDynamicFloorSettings : settings.interstitialDynamicFloorSettings,
                std::move(states), rewarded ? config.Dynamic.Rewarded : config.Dynamic.Interstitial, dynamic);
        default:
            return nullptr;
    }
}

// ---- floor service ----

ApplovinFloorService::ApplovinFloorService(std::shared_ptr<ApplovinFloorSettings> settings,
                                           std::shared_ptr<sdk::MediationSdk> sdk,
                                           std::shared_ptr<AdsSettings> adsSettings, std::string platform)
    : _settings(std::move(settings)),
      _sdk(std::move(sdk)),
      _logger(AdsLogger::For("ApplovinFloorService", *adsSettings)),
      _platform(std::move(platform)) {}

// Types other than Levels and Control pass unchanged. Those two are held to the same key
// conditions as in MakeFloorInvoker, so a type kept here gets an invoker there for the same
// settings and platform.
FloorType ApplovinFloorService::Checked(FloorType type, const FloorSettings& floor, const char* error) const {
    if (type != FloorType::Levels && type != FloorType::Control) return type;
    const auto* keys = floor.PlatformFloorKeysFor(_platform);
    // A ladder without keys cannot load: refused like a missing platform entry.
    if (keys && !(type == FloorType::Levels && keys->levelKeys.empty())) return type;
    log::LogError(log::LogManager::GetLogger("ApplovinFloorService"), error, "[ApplovinFloorService]");
    return FloorType::NoFloor;
}

// Both the local settings and the given config must switch floors on; otherwise the result of an
// earlier call is cleared too. Missing keys for one format leave the other's floor in place.
void ApplovinFloorService::Initialize(const AdsFloorLogicConfig& config) {
    log::LogDebug(_logger, "{0}: Start Initialize", "[ApplovinFloorService]");
    if (_settings->EnableFloorLogic() && config.ActivateFloorLogic) {
        _interstitialFloorType =
            Checked(config.InterstitialFloorType, _settings->interstitialFloorSettings,
                    "{0} There are no keys for interstitial in PlatformFloorKeys in InterstitialFloorSettings");
        _rewardedFloorType =
            Checked(config.RewardedFloorType, _settings->rewardedFloorSettings,
                    "{0}: There are no keys for rewarded in PlatformFloorKeys in RewardedFloorSettings");
    } else {
        _interstitialFloorType = FloorType::NoFloor;
        _rewardedFloorType = FloorType::NoFloor;
    }
}

void ApplovinFloorService::MarkUnits(FloorType type, sdk::AdFormatKind kind, const FloorSettings& floor,
                                     const DynamicFloorSettings& dynamic) {
    std::vector<std::string> units;
    const auto* keys = floor.PlatformFloorKeysFor(_platform);
    if (type == FloorType::Levels && keys) units = keys->levelKeys;
    if (type == FloorType::Control && keys) units = {keys->controlFloorKey};
    if (type == FloorType::Dynamic) units = dynamic.GetAllDynamicIds();
    // The levels ladder moves on and pauses by itself, so automatic retries inside the SDK would
    // compete with it.
    for (const auto& unit : units) _sdk->SetExtraParameter(kind, unit, "disable_auto_retries", "true");
}

void ApplovinFloorService::SetExtraParams() {
    MarkUnits(_interstitialFloorType, sdk::AdFormatKind::Interstitial, _settings->interstitialFloorSettings,
              _settings->interstitialDynamicFloorSettings);
    MarkUnits(_rewardedFloorType, sdk::AdFormatKind::Rewarded, _settings->rewardedFloorSettings,
              _settings->rewardedDynamicFloorSettings);
}

// ---- dynamic floor pauses ----

int DynamicExponentialRetry::GetRetryInSeconds(int retryNum) const {
    if (retryNum <= 0) return InitialDelaySec;
    // Counts 1 to 5 double from 2 to 32 seconds. From 6 on the maximum is returned directly, which
    // also keeps large counts away from the shift, where they would overflow an int.
    if (retryNum >= 6) return MaxDelaySec;
    return std::min(MaxDelaySec, 1 << retryNum);
}

int DynamicListRetry::GetRetryInSeconds(int retryNum) const {
    // Without this check std::clamp would get an upper bound of -1, below its lower bound, which
    // is undefined behaviour.
    if (_retrySeconds.empty()) return DynamicExponentialRetry::InitialDelaySec;
    const int n = static_cast<int>(_retrySeconds.size());
    // Past the end the last entry repeats: for 5, 10, 30 the count 7 gives 30.
    return _retrySeconds[static_cast<std::size_t>(std::clamp(retryNum, 0, n - 1))];
}

// Resolves to true only after a full pause; the caller does the actual retry. A call made during a
// pause, or after InternalDispose, gets false at once.
engine::tasks::Task<bool> DynamicRetryService::TryStartRetry() {
    if (_isWorking || !_cancellationTokenSource) {
        log::LogDebug(_logger, "{0} Retry already working. Ignored.", "[DynamicRetryService]");
        co_return false;
    }
    _isWorking = true;
    const int count = _retryCount;
    const int pause = _retry->GetRetryInSeconds(count);
    log::LogDebug(_logger, "{0} Start retry: retry count = {1}, delay = {2}", "[DynamicRetryService]", count, pause);
    std::weak_ptr<bool> alive = _alive;
    const auto token = _cancellationTokenSource->Token();
    try {
        co_await engine::tasks::Delay(pause * 1000, token, engine::tasks::DelayType::Unscaled);
    } catch (const engine::OperationCanceledException&) {
        // A cancelled pause frees the slot without raising the count, so it does not change the
        // next delay.
        if (!alive.expired() && *alive.lock()) _isWorking = false;
        co_return false;
    }
    if (alive.expired() || !*alive.lock()) co_return false;
    _isWorking = false;
    log::LogDebug(_logger, "{0} Retry finished: retry count = {1},  delay = {2} ", "[DynamicRetryService]", count,
                  pause);
    // Adds to the current value, not to the copy taken before the wait, so a reset during the
    // pause leaves 1.
    ++_retryCount;
    co_return true;
}

// Ends the service for good: the token source is not created again, so later TryStartRetry calls
// are refused.
void DynamicRetryService::InternalDispose() {
    if (_cancellationTokenSource) {
        _cancellationTokenSource->Cancel();
        _cancellationTokenSource.reset();
    }
    _isWorking = false;
}

}  // namespace tessaline::services::ads::floors
