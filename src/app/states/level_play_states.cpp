/*
 * Carries a level from entry to its result state. The base class owns the shared entry, exit and
 * signal subscriptions, and the three states supply the loading hook and the outcome handlers. A
 * win starts a coroutine nobody waits for: it pauses for the animation, does the bookkeeping,
 * unloads the level and enters the result state. Default levels show their interstitial after that
 * switch, daily and bonus levels before it. A loss only puts up a screen and leaves the level
 * loaded.
 */
#include "app/ports/daily_bonus/i_bonus_level_manager.hpp"
#include "app/ports/daily_bonus/i_daily_challenge_manager.hpp"
#include "app/ports/events/i_event_service.hpp"
#include "app/ports/flow/i_popup_order_service.hpp"
#include "app/states/level_play_states.hpp"

#include <functional>
#include <utility>

#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
#include "app/states/menu_states.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::app::states {

namespace keys = app::content::screen_keys;

namespace {
using GS = signals::GameplaySignal;
using engine::tasks::Task;

constexpr bool kAnimated = true;
constexpr bool kNotAnimated = false;
constexpr int kInterstitialDelayMs = 100;

// `action` is taken by value so that the coroutine frame owns it; the handlers that start this
// return long before the delay ends, and a reference would dangle.
Task<void> AfterDelay(int ms, std::function<void()> action) {
    co_await engine::tasks::Delay(ms);
    action();
}
}  // namespace

// ---- shared road ----------------------------------------------------------------------------------------

engine::tasks::Task<void> LevelPlayStateBase::OnEnter() {
    // Subscribed before loading, so an outcome fired while the level loads is still heard.
    Subscribe();
    // On false the hook may already have asked for another state, so neither the gameplay screen
    // nor the timer is touched.
    if (LoadLevelOnEnter()) {
        UIService->ShowScreen<keys::GameplayUi>(kAnimated);
        _tickableManager->ResetElapsedTime();
    }
    // Nothing is awaited here; this statement is what makes the function a coroutine and completes
    // its task.
    co_return;
}

void LevelPlayStateBase::OnExit() {
    // The hook runs first, while the subscriptions still stand and the attempt's time can be read.
    BeforeExit();
    UIService->HideScreen<keys::PauseDialog>(kNotAnimated);
    // Fired on every exit, whether or not the pause dialog was open, so handlers must accept it
    // without a matching opening.
    SignalBus->Fire<GS::PauseDialogClosed>();
    Unsubscribe();
}

// The lambdas hold a plain `this`, so the handles are kept to remove them when the state is left.
void LevelPlayStateBase::Subscribe() {
    _completed = SignalBus->Subscribe<GS::LevelCompleted>(
        [this](const GS::LevelCompleted& signal) { OnLevelCompleted(signal); });
    _noLives = SignalBus->Subscribe<GS::NoLivesLeft>([this] { OnNoLivesLeft(); });
    _movesLeft = SignalBus->Subscribe<GS::MovesLeft>([this] { OnMovesLeft(); });
}

// An empty handle is skipped and each is cleared after use, so calling this twice, or before
// Subscribe, does nothing.
void LevelPlayStateBase::Unsubscribe() {
    if (_completed) SignalBus->TryUnsubscribe<GS::LevelCompleted>(*_completed);
    if (_noLives) SignalBus->TryUnsubscribe<GS::NoLivesLeft>(*_noLives);
    if (_movesLeft) SignalBus->TryUnsubscribe<GS::MovesLeft>(*_movesLeft);
    _completed.reset();
    _noLives.reset();
    _movesLeft.reset();
}

// ---- default levels -------------------------------------------------------------------------------------

GameplayState::GameplayState(Dependencies deps)
    : LevelPlayStateBase(deps.Get<TickableManager>()), _deps(std::move(deps)) {}

// True even when LoadLevel kept a level that was already loaded: the gameplay screen is still
// shown and the timer still restarts.
bool GameplayState::LoadLevelOnEnter() {
    LoadLevel();
    return true;
}

void GameplayState::LoadLevel() {
    // A level that is already loaded is kept as it is, not loaded again.
    if (_deps.Get<levels::ILevelLoader>()->HasLevelLoaded()) return;
    const bool tutorial =
        !_deps.Get<save::User>()->IsTutorialFinished() || _deps.Get<save::User>()->IsTutorialFromSettings();
    // Level 0 serves as the tutorial, both on the first run and when replayed from the settings,
    // whatever index the player has reached.
    _deps.Get<levels::ILevelLoader>()->LoadLevel(tutorial ? 0 : _deps.Get<save::User>()->LevelIndex());
}

// Adds this stay to the saved total, since the timer restarts at each entry: 40 seconds saved and
// 25 more played store 65.
void GameplayState::BeforeExit() {
    const float seconds = ReadAttemptTime();
    _deps.Get<save::User>()->SetLastPlayedLevelTimeSpent(_deps.Get<save::User>()->LastPlayedLevelTimeSpent() + seconds);
}

void GameplayState::OnLevelCompleted(const GS::LevelCompleted&) {
    _deps.Get<app::ports::events::IEventService>()->TryCollectResourcesForStage(false);
    _deps.Get<ports::analytics::IAnalyticsByLevelTypeService>()->FinishLevelEvent();
    // The won level's progress goes and the next index is stored in one save; LevelIndex() moves on below.
    auto user = _deps.Get<save::User>();
    // Noted at the moment of the win, because the settings flag is read again only after the
    // pauses and may have changed by then.
    _tutorialReplayWon = user->IsTutorialFinished() && user->IsTutorialFromSettings();
    // Skipped for level 0 and for a tutorial replay; for level 0 the index moves only in
    // OnLevelCompletedActionAsync.
    if (user->LevelIndex() != 0 && !user->IsTutorialFromSettings()) user->CompleteLevel();
    AfterDelay(kWinPauseMs, [this] { OnLevelCompletedAction(); }).Forget();
}

void GameplayState::OnNoLivesLeft() { ShowLossScreen<keys::FailScreen>(kAnimated); }
void GameplayState::OnMovesLeft() { ShowLossScreen<keys::NoMoreMovesScreen>(kAnimated); }

void GameplayState::OnLevelCompletedAction() { OnLevelCompletedActionAsync().Forget(); }

engine::tasks::Task<void> GameplayState::OnLevelCompletedActionAsync() {
    // Comes on top of kWinPauseMs: 1500 + 100, so the bookkeeping starts about 1600 ms after the
    // win.
    co_await engine::tasks::Delay(AnimationCompleteDelay);
    auto user = _deps.Get<save::User>();
    // The exchange stands on the left of the || so that it runs every time and clears the note
    // before the next win.
    const bool replay =
        std::exchange(_tutorialReplayWon, false) || (user->IsTutorialFinished() && user->IsTutorialFromSettings());
    // A replayed tutorial moves neither the level index nor the bonus cadence.
    if (!replay) _deps.Get<app::ports::daily_bonus::IBonusLevelManager>()->OnDefaultLevelFinished();
    const int newIndex = replay ? user->LevelIndex() : user->LevelIndex() + 1;
    if (!replay) user->SetLevelIndex(newIndex);
    // The level is unloaded before the switch, so the result state starts with no level on the
    // field.
    _deps.Get<levels::ILevelLoader>()->UnloadLevel();
    if (StateMachine) StateMachine->Enter<LevelCompleteState>();
    // Not waited for: the popup chain runs alongside the interstitial check below.
    _deps.Get<app::ports::flow::IPopupOrderService>()->TryToShowPopups().Forget();

    const auto events = _deps.Get<app::ports::events::IEventService>();
    const auto eventInfo = events->EventInfo();
    // With no event running nothing holds the ad back; with one, the ad waits until the event's
    // start popup has been shown.
    const bool eventAllows = !eventInfo || eventInfo->StartPopupShowed();
    // Compared with the index after the win: winning level 4 gives newIndex 5, so a minimum of 4
    // lets the ad through and a minimum of 5 does not.
    if (eventAllows &&
        _deps.Get<config::GeneralSettingsConfigProvider>()->GetConfigInstance().AdMinimumLevel() < newIndex) {
        auto ads = _deps.Get<ports::ads::AdsServiceDecorator>();
        co_await engine::tasks::Delay(kInterstitialDelayMs);
        (void)co_await ads->ShowInterstitialAsync(ports::ads::InterstitialPlacement::GameFinish, false);
    }
}

// ---- daily levels ---------------------------------------------------------------------------------------

DailyChallengeState::DailyChallengeState(Dependencies deps)
    : LevelPlayStateBase(deps.Get<TickableManager>()), _deps(std::move(deps)) {}

bool DailyChallengeState::LoadLevelOnEnter() {
    _deps.Get<levels::ILevelLoader>()->LoadDailyChallengeLevel(
        _deps.Get<app::ports::daily_bonus::IDailyChallengeManager>()->LevelSource());
    return true;
}

void DailyChallengeState::BankPlayTime() {
    const float seconds = ReadAttemptTime();
    const auto daily = _deps.Get<app::ports::daily_bonus::IDailyChallengeManager>();
    // Adds to the time already banked rather than replacing it, so earlier attempts at the day's
    // level still count.
    daily->SetupPlayTime(daily->AnalyticsPlayTime() + seconds);
}

void DailyChallengeState::OnLevelCompleted(const GS::LevelCompleted&) {
    BankPlayTime();
    _deps.Get<ports::analytics::IAnalyticsByLevelTypeService>()->FinishLevelEvent();
    _deps.Get<app::ports::daily_bonus::IDailyChallengeManager>()->ClearLastSave();
    // The interval is in seconds here while the delay takes milliseconds: 1.5 * 1000 = 1500.
    AfterDelay(static_cast<int>(LevelCompletedInterval * 1000), [this] { LevelComplete().Forget(); }).Forget();
}

engine::tasks::Task<void> DailyChallengeState::LevelComplete() {
    {
        // The task is made before the await: a temporary in the await is destroyed twice by GCC 12.
        const auto daily = _deps.Get<app::ports::daily_bonus::IDailyChallengeManager>();
        // The level id and index are read while the level is still loaded. The index is passed one
        // higher, so index 0 is reported as 1.
        auto shown = _deps.Get<ports::ads::AdsServiceDecorator>()->ShowInterstitialAsync(
            ports::ads::InterstitialPlacement::GameFinishDaily, daily->ActualLevelId(), daily->ActualLevelIndex() + 1);
        (void)co_await std::move(shown);
    }
    _deps.Get<levels::ILevelLoader>()->UnloadLevel();
    if (StateMachine) StateMachine->Enter<DailyChallengeCompleteState>();
}

void DailyChallengeState::OnNoLivesLeft() {
    // Set before the loss screen goes up, so the screen and its buttons find the flag already
    // false.
    _deps.Get<app::ports::daily_bonus::IDailyChallengeManager>()->SetSkipEventState(false);
    ShowLossScreen<keys::FailScreen>(kNotAnimated);
}

void DailyChallengeState::OnMovesLeft() {
    BankPlayTime();
    _deps.Get<app::ports::daily_bonus::IDailyChallengeManager>()->SetSkipEventState(false);
    ShowLossScreen<keys::NoMoreMovesScreen>(kAnimated);
}

// ---- bonus levels ---------------------------------------------------------------------------------------

BonusLevelState::BonusLevelState(Dependencies deps)
    : LevelPlayStateBase(deps.Get<TickableManager>()), _deps(std::move(deps)) {}

bool BonusLevelState::LoadLevelOnEnter() {
    // An empty id means the bonus sequence has no level at the next index.
    const std::string id = _deps.Get<app::ports::daily_bonus::IBonusLevelManager>()->NextBonusLevelId();
    if (id.empty()) {
        // Nothing to play: back to the menu rather than an empty screen.
        foundation::logging::LogWarning(foundation::logging::LogManager::GetLogger<BonusLevelState>(),
                                        "No bonus level at the next index; back to the main menu");
        if (StateMachine) StateMachine->Enter<MainMenuState>();
        // Keeps OnEnter from showing the gameplay screen over the menu just requested.
        return false;
    }
    _deps.Get<levels::ILevelLoader>()->LoadBonusLevel(id);
    return true;
}

void BonusLevelState::OnLevelCompleted(const GS::LevelCompleted& signal) {
    // The level info is copied into the coroutine, because the signal object cannot be relied on
    // once the handler returns.
    WaitAndCompleteBonusLevel(signal.LevelInfo).Forget();
}

engine::tasks::Task<void> BonusLevelState::WaitAndCompleteBonusLevel(levels::LevelInfoPtr levelInfo) {
    // This state's interval is already in milliseconds, unlike the one in DailyChallengeState, so
    // it is passed without conversion.
    co_await engine::tasks::Delay(LevelCompletedInterval);
    (void)co_await _deps.Get<ports::ads::AdsServiceDecorator>()->ShowInterstitialAsync(
        ports::ads::InterstitialPlacement::GameFinish, false);
    // The bonus manager settles the win while the level is still loaded; unloading and the switch
    // to the result state come after.
    _deps.Get<app::ports::daily_bonus::IBonusLevelManager>()->CompleteBonusLevel(levelInfo);
    _deps.Get<levels::ILevelLoader>()->UnloadLevel();
    if (StateMachine) StateMachine->Enter<BonusLevelCompleteState>();
}

void BonusLevelState::OnNoLivesLeft() { ShowLossScreen<keys::FailScreen>(kAnimated); }
void BonusLevelState::OnMovesLeft() { ShowLossScreen<keys::NoMoreMovesScreen>(kAnimated); }

}  // namespace tessaline::app::states
