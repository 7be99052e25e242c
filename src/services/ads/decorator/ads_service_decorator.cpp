/*
 * Decides whether an ad request may reach the ads core and describes the level it belongs to. A
 * placement request passes the debug switch, the interval, the ads-removed state, the minimum
 * level and, for most paths, a remote switch; then a payload is built and logged, and ShowAndStamp
 * hands it on. The time stamped there is what IsInterstitialTimerBurnedOut measures from on the
 * next request. Requests by free name and rewarded videos take shorter paths that neither read nor
 * set that time.
 */
#include "services/ads/decorator/ads_service_decorator.hpp"

#include "screens/dialogs/notice_dialogs.hpp"
#include "app/save/user.hpp"
#include "app/signals/feature_signals.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::services::ads {

namespace log = foundation::logging;
using app::ports::ads::InterstitialPlacement;
using levels::LevelType;

AdsServiceDecorator::AdsServiceDecorator(std::shared_ptr<engine::signals::SignalBus> signalBus,
                                         std::shared_ptr<IAdsService> adsService,
                                         std::shared_ptr<app::ports::ads::IAdsEventsProvider> adsEvents,
                                         std::shared_ptr<app::config::InterPlacementConfigProvider> placements,
                                         std::shared_ptr<app::config::GeneralSettingsConfigProvider> general,
                                         std::shared_ptr<foundation::ui_core::IUiService> uiService,
                                         std::shared_ptr<app::config::AdsRemoteSettingsConfigProvider> remote,
                                         std::shared_ptr<app::config::PrimetimeTimeoutsConfigProvider> primeTime,
                                         std::shared_ptr<platform::time::IClock> clock,
                                         std::shared_ptr<platform::net::INetworkReachability> reachability)
    : _signalBus(std::move(signalBus)),
      _adsService(std::move(adsService)),
      _adsEvents(std::move(adsEvents)),
      _placements(std::move(placements)),
      _general(std::move(general)),
      _uiService(std::move(uiService)),
      _remote(std::move(remote)),
      _primeTime(std::move(primeTime)),
      _clock(std::move(clock)),
      _reachability(std::move(reachability)),
      _logger(log::LogManager::GetLogger("AdsServiceDecorator")) {}

void AdsServiceDecorator::Initialize() {
    // The callback uses this, so the subscription is held in _removeAds and released by Dispose.
    // It takes down a banner already on screen; later ShowBanner calls are stopped by AdsRemoved.
    _removeAds = _signalBus->Subscribe<app::signals::RemoveAdsSignal>([this] { HideBanner(); });
}

void AdsServiceDecorator::Dispose() { _removeAds.reset(); }

void AdsServiceDecorator::Init(std::shared_ptr<app::save::User> user,
                               std::shared_ptr<levels::ILevelLoader> levelLoader) {
    _user = std::move(user);
    _levelLoader = std::move(levelLoader);
    // The selection switches are read from the remote config once per Init and pushed to the core;
    // the config fields not set here keep their defaults.
    const auto& remote = _remote->GetConfigInstance();
    app::ports::ads::AdsElementsCompareConfig config;
    config.SelectActiveAds = remote.SelectActiveAds();
    config.SelectProfitable = remote.SelectProfitable();
    config.ShowSelectAnalytics = remote.ShowSelectAnalytics();
    SetAdvertisingSelectionConfig(config);
}

// Translates the port's config into the core's type of the same name. The excluded networks are
// passed by address and so point into the caller's object.
void AdsServiceDecorator::SetAdvertisingSelectionConfig(const app::ports::ads::AdsElementsCompareConfig& config) {
    _adsService->SetAdvertisingSelectionConfig(
        AdsElementsCompareConfig(config.SelectActiveAds, config.SelectProfitable, config.ShowSelectAnalytics,
                                 &config.ExtraExcludedNetworks, config.IsExcludeNetworksLogicActive));
}

void AdsServiceDecorator::ShowBanner() {
    // Without a user there is no level index to compare, so no banner is requested. The start
    // level itself counts: with a start level of 5, index 4 shows none and index 5 does.
    if (AdsRemoved() || !_user) return;
    if (_user->LevelIndex() >= _general->GetConfigInstance().BannerStartLevel()) _adsService->ShowBanner();
}

// Both ends are inclusive. A start later than the end means the window runs over midnight: 22:00
// to 02:00 holds 23:00 and 01:00 but not 12:00.
bool AdsServiceDecorator::IsCurrentTimeInRange(std::chrono::seconds start, std::chrono::seconds end,
                                               std::chrono::seconds t) {
    if (start <= end) return start <= t && t <= end;
    return t >= start || t <= end;
}

// Compares the seconds since the last attempt with a single interval. With prime time off it comes
// from the general settings, otherwise from the window holding the local time; the plus button has
// its own interval in both. Elapsed time is taken from UTC, so a change of time zone does not
// stretch or shorten it, while local time just picks the window.
bool AdsServiceDecorator::IsInterstitialTimerBurnedOut(bool isPlusButtonClick) const {
    // Never shown in this run: the interval has elapsed.
    const double elapsed = _lastADShowTime ? (_clock->UtcNow() - *_lastADShowTime).TotalSeconds() : 1e18;
    const auto& prime = _primeTime->GetConfigInstance();
    if (!prime.Enable()) {
        const auto& general = _general->GetConfigInstance();
        return elapsed >= (isPlusButtonClick ? general.PlusButtonInterstitialInterval() : general.InterTimeout());
    }
    // Fractions of a second are cut off, so a window ending at 22:00:00 still holds at 22:00:00.9.
    const auto now = std::chrono::seconds(static_cast<std::int64_t>(_clock->LocalNow().TimeOfDay().TotalSeconds()));
    for (const auto& window : prime.Timeouts()) {
        // A window lacking either bound cannot be tested and is passed over.
        if (!window.IntervalStart() || !window.IntervalEnd()) continue;
        if (!IsCurrentTimeInRange(*window.IntervalStart(), *window.IntervalEnd(), now)) continue;
        // The first window that holds the time decides, even when its interval has not elapsed;
        // where windows overlap, their order in the config matters.
        return elapsed >= (isPlusButtonClick ? window.PlusButtonInterstitialInterval() : window.InterTimeout());
    }
    // Outside every window no interstitial is due.
    return false;
}

// The minimum itself is allowed: with a minimum of 3, index 2 is below and index 3 is not. Without
// a user nothing counts as below.
bool AdsServiceDecorator::BelowMinimumLevel() const {
    return _user && _user->LevelIndex() < _general->GetConfigInstance().AdMinimumLevel();
}

// Returns whether the remote config lets the placement show. A placement without a switch is
// allowed, and hasSwitch set to false tells that case from a switch that is on.
bool AdsServiceDecorator::PlacementSwitch(InterstitialPlacement placement, bool& hasSwitch) const {
    const auto& p = _placements->GetConfigInstance();
    hasSwitch = true;
    switch (placement) {
        case InterstitialPlacement::GameOnPlus:
            return p.GameOnPlus();
        case InterstitialPlacement::GameFinish:
            return p.GameFinish();
        case InterstitialPlacement::MainStart:
            return p.MainStart();
        case InterstitialPlacement::PauseMain:
            return p.PauseMain();
        // The main and the bonus result share one switch.
        case InterstitialPlacement::ResultMain:
        case InterstitialPlacement::ResultMainBonus:
            return p.ResultMain();
        case InterstitialPlacement::MainContinue:
            return p.MainContinue();
        case InterstitialPlacement::PauseRestart:
            return p.PauseRestart();
        case InterstitialPlacement::ResultStart:
            return p.ResultStart();
        case InterstitialPlacement::DailyStart:
            return p.DailyStart();
        case InterstitialPlacement::OutMovesRestart:
            return p.OutMovesRestart();
        case InterstitialPlacement::OutLivesRestart:
            return p.OutLivesRestart();
        case InterstitialPlacement::PauseBackGame:
            return p.PauseBackGame();
        default:
            hasSwitch = false;
            return true;
    }
}

// Sends the payload and restarts the interval when the attempt ends, whether it showed an ad,
// returned false or threw. Stamping after the await keeps the ad's own length out of the interval:
// with 60 seconds, an ad running from 12:00:00 to 12:00:30 blocks the next until 12:01:30.
engine::tasks::Task<bool> AdsServiceDecorator::ShowAndStamp(AdsShowPayload payload,
                                                            engine::tasks::CancellationToken token) {
    bool shown = false;
    try {
        shown = co_await _adsService->ShowInterstitialAsync(std::move(payload), token);
    } catch (...) {
        _lastADShowTime = _clock->UtcNow();
        throw;
    }
    _lastADShowTime = _clock->UtcNow();
    co_return shown;
}

engine::tasks::Task<bool> AdsServiceDecorator::ShowInterstitialAsync(InterstitialPlacement placement, bool plusButton,
                                                                     engine::tasks::CancellationToken token) {
    if (_internalInterstitialDisabled) co_return true;
    // Tested before the rules below, so within the interval the answer is false even when ads are
    // removed or the level is too low.
    if (!IsInterstitialTimerBurnedOut(plusButton)) co_return false;
    if (AdsRemoved()) co_return true;
    // The plus button is exempt from the minimum level, though not from the interval or the
    // placement's switch.
    if (BelowMinimumLevel() && !plusButton) co_return true;
    bool hasSwitch = false;
    if (!PlacementSwitch(placement, hasSwitch)) co_return true;
    if (placement == InterstitialPlacement::ResultMain || placement == InterstitialPlacement::ResultMainBonus) {
        // The bonus save is the bonus module's: the last bonus level is named by the previous level.
        const bool bonus = placement == InterstitialPlacement::ResultMainBonus;
        const levels::LevelInfoPtr previous = _user ? _user->PreviousLevelInfo() : nullptr;
        std::string levelId = previous ? previous->Id() : std::string();
        // A bonus result is typed BonusLevel although its id comes from the previous level; a main
        // result takes that level's own type, or Default when there is none.
        const LevelType type = bonus ? LevelType::BonusLevel : previous ? previous->GetLevelType() : LevelType::Default;
        // At level index 12 a main result is reported with order 11 and a bonus result with order
        // 12.
        const int order = _user ? _user->LevelIndex() - (bonus ? 0 : 1) : 0;
        bool shown = co_await ShowInterstitialResultMainAsync(token, std::move(levelId), type, order);
        co_return shown;
    }
    // GameFinish belongs to the level just played, so its order is one less than the current
    // index.
    AdsShowPayload payload = GetAdsShowPayload(ToString(placement), placement == InterstitialPlacement::GameFinish);
    bool shown = co_await ShowAndStamp(std::move(payload), token);
    co_return shown;
}

// Takes the level from the caller for the two daily placements. For other placements levelId and
// levelIndex go unused, the payload is built from the loaded or previous level, and no remote
// switch is consulted. The interval is the ordinary one, and the minimum level has no exemption.
engine::tasks::Task<bool> AdsServiceDecorator::ShowInterstitialAsync(InterstitialPlacement placement,
                                                                     std::string levelId, int levelIndex,
                                                                     engine::tasks::CancellationToken token) {
    if (_internalInterstitialDisabled) co_return true;
    if (!IsInterstitialTimerBurnedOut(false)) co_return false;
    if (AdsRemoved()) co_return true;
    if (BelowMinimumLevel()) co_return true;
    const auto& p = _placements->GetConfigInstance();
    if (placement == InterstitialPlacement::ResultMainDaily) {
        // The daily result obeys the same switch as the main result, as the daily finish below
        // obeys GameFinish.
        if (!p.ResultMain()) co_return true;
        bool shown =
            co_await ShowInterstitialResultMainAsync(token, std::move(levelId), LevelType::DailyChallenge, levelIndex);
        co_return shown;
    }
    if (placement == InterstitialPlacement::GameFinishDaily) {
        if (!p.GameFinish()) co_return true;
        // Reported under the plain name GameFinish; the DailyChallenge type sets it apart from the
        // main game.
        AdsShowPayload payload("GameFinish", levelId, ToString(LevelType::DailyChallenge), levelIndex);
        LogPayload(payload);
        bool shown = co_await ShowAndStamp(std::move(payload), token);
        co_return shown;
    }
    AdsShowPayload payload = GetAdsShowPayload(ToString(placement), false);
    bool shown = co_await ShowAndStamp(std::move(payload), token);
    co_return shown;
}

engine::tasks::Task<bool> AdsServiceDecorator::ShowInterstitialResultMainAsync(engine::tasks::CancellationToken token,
                                                                               std::string levelId, LevelType type,
                                                                               int levelOrder) {
    // Main, bonus and daily results are all reported as ResultMain and differ by level type.
    AdsShowPayload payload("ResultMain", std::move(levelId), ToString(type), levelOrder);
    LogPayload(payload);
    bool shown = co_await ShowAndStamp(std::move(payload), token);
    co_return shown;
}

// For placements given by name. It skips the interval and the switches, and calls the core
// directly instead of ShowAndStamp, so such an ad does not delay the next one shown through a
// placement.
engine::tasks::Task<bool> AdsServiceDecorator::ShowInterstitialAsync(std::string placement) {
    if (_internalInterstitialDisabled || AdsRemoved() || BelowMinimumLevel()) co_return true;
    AdsShowPayload payload = GetAdsShowPayload(placement, false);
    bool shown = co_await _adsService->ShowInterstitialAsync(std::move(payload), {});
    co_return shown;
}

// Rewarded videos are not held back by removed ads, the minimum level or the interval. With the
// debug switch on, true comes back without a video, just as if the reward had been earned.
engine::tasks::Task<bool> AdsServiceDecorator::ShowRewardedVideoAsync(std::string placement,
                                                                      bool usePreviousLevelIndex) {
    if (_internalRewardedDisabled) co_return true;
    AdsShowPayload payload;
    // These two names describe a level of their own type rather than the loaded one, and
    // usePreviousLevelIndex has no effect on them.
    if (placement == "start_rewarded_bonus_level")
        payload = GetRewardShowPayload(placement, LevelType::BonusLevel);
    else if (placement == "start_rewarded_daily_challenge")
        payload = GetRewardShowPayload(placement, LevelType::DailyChallenge);
    else
        payload = GetAdsShowPayload(placement, usePreviousLevelIndex);
    bool earned = co_await _adsService->ShowRewardedVideoAsync(std::move(payload), {});
    co_return earned;
}

void AdsServiceDecorator::ShowNoInternetConnectionPopupForRewardCheck() {
    const bool selectActive = _remote->GetConfigInstance().SelectActiveAds();
    // Being unreachable or having no rewarded ad ready opens the dialog in either mode. A missing
    // interstitial matters just with SelectActiveAds on: reachable, rewarded ready and
    // interstitial not ready opens it then, and not otherwise.
    const bool open = !_reachability->IsReachable() ||
                      (selectActive && (!_adsService->RewardedReady() || !_adsService->InterReady())) ||
                      (!selectActive && !_adsService->RewardedReady());
    if (open && _uiService) _uiService->ShowScreen<screens::CheckInternetConnectionDialog>(false);
}

// Names the loaded level if there is one, else the user's previous level. The order comes from the
// user's index independently of that choice: index 8 gives 8, or 7 with usePreviousLevelIndex.
// Without a user it starts from 0.
AdsShowPayload AdsServiceDecorator::GetAdsShowPayload(const std::string& placement, bool usePreviousLevelIndex) const {
    int order = _user ? _user->LevelIndex() : 0;
    if (usePreviousLevelIndex) order -= 1;
    levels::LevelInfoPtr level = _levelLoader && _levelLoader->HasLevelLoaded() ? _levelLoader->LevelInfo() : nullptr;
    if (!level && _user) level = _user->PreviousLevelInfo();
    // Before any level was played the payload names no level.
    AdsShowPayload payload(placement, level ? level->Id() : std::string(),
                           ToString(level ? level->GetLevelType() : LevelType::Default), order);
    LogPayload(payload);
    return payload;
}

AdsShowPayload AdsServiceDecorator::GetRewardShowPayload(const std::string& placement, LevelType type) const {
    const int order = 0;
    // Asks the loader for the level at index 0 of this type, matching the order of 0; without a
    // loader the id is empty.
    const std::string id = _levelLoader ? _levelLoader->GetLevelId(type, 0) : std::string();
    AdsShowPayload payload(placement, id, ToString(type), order);
    LogPayload(payload);
    return payload;
}

void AdsServiceDecorator::LogPayload(const AdsShowPayload& payload) const {
    // Logged at warning level although it reports no problem; the payload builders and the daily
    // and result paths call it before sending.
    log::LogWarning(_logger, "AdsShowPayload - placement : {0}, LevelId : {1}, LevelOrder : {2}, LevelType : {3}",
                    payload.Placement, payload.LevelId, payload.LevelOrder, payload.LevelType);
}

}  // namespace tessaline::services::ads
