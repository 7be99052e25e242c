#include "app/states/level_play_states.hpp"

#include <functional>
#include <utility>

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

Task<void> AfterDelay(int ms, std::function<void()> action) {
    co_await engine::tasks::Delay(ms);
    action();
}
}  // namespace

// ---- shared road ----------------------------------------------------------------------------------------

engine::tasks::Task<void> LevelPlayStateBase::OnEnter() {
    Subscribe();
    if (LoadLevelOnEnter()) {
        UIService->ShowScreen<keys::GameplayUi>(kAnimated);
        if (_tickableManager) _tickableManager->ResetElapsedTime();
    }
    co_return;
}

void LevelPlayStateBase::OnExit() {
    BeforeExit();
    UIService->HideScreen<keys::PauseDialog>(kNotAnimated);
    SignalBus->Fire<GS::PauseDialogClosed>();
    Unsubscribe();
}

void LevelPlayStateBase::Subscribe() {
    _completed = SignalBus->Subscribe<GS::LevelCompleted>(
        [this](const GS::LevelCompleted& signal) { OnLevelCompleted(signal); });
    _noLives = SignalBus->Subscribe<GS::NoLivesLeft>([this] { OnNoLivesLeft(); });
    _movesLeft = SignalBus->Subscribe<GS::MovesLeft>([this] { OnMovesLeft(); });
}

void LevelPlayStateBase::Unsubscribe() {
    if (_completed) SignalBus->TryUnsubscribe<GS::LevelCompleted>(*_completed);
    if (_noLives) SignalBus->TryUnsubscribe<GS::NoLivesLeft>(*_noLives);
    if (_movesLeft) SignalBus->TryUnsubscribe<GS::MovesLeft>(*_movesLeft);
    _completed.reset();
    _noLives.reset();
    _movesLeft.reset();
}

// ---- default levels -------------------------------------------------------------------------------------

GameplayState::GameplayState(std::shared_ptr<save::User> user, std::shared_ptr<levels::ILevelLoader> levelLoader,
                             std::shared_ptr<config::GeneralSettingsConfigProvider> generalSettings,
                             std::shared_ptr<TickableManager> tickableManager,
                             std::shared_ptr<services::ads::AdsServiceDecorator> ads,
                             std::shared_ptr<services::analytics::IAnalyticsByLevelTypeService> analytics,
                             std::shared_ptr<IBonusLevelPlay> bonusLevelManager,
                             std::shared_ptr<ILevelPlayEvents> eventService,
                             std::shared_ptr<IPopupOrderService> popupOrderService)
    : LevelPlayStateBase(std::move(tickableManager)),
      _user(std::move(user)),
      _levelLoader(std::move(levelLoader)),
      _generalSettings(std::move(generalSettings)),
      _ads(std::move(ads)),
      _analytics(std::move(analytics)),
      _bonusLevelManager(std::move(bonusLevelManager)),
      _eventService(std::move(eventService)),
      _popupOrderService(std::move(popupOrderService)) {}

bool GameplayState::LoadLevelOnEnter() {
    if (!_levelLoader) return true;
    LoadLevel();
    return true;
}

void GameplayState::LoadLevel() {
    if (_levelLoader->HasLevelLoaded()) return;
    const bool tutorial = !_user->IsTutorialFinished() || _user->IsTutorialFromSettings();
    _levelLoader->LoadLevel(tutorial ? 0 : _user->LevelIndex());
}

void GameplayState::BeforeExit() {
    if (!_user) return;
    const float seconds = ReadAttemptTime();
    _user->SetLastPlayedLevelTimeSpent(_user->LastPlayedLevelTimeSpent() + seconds);
}

void GameplayState::OnLevelCompleted(const GS::LevelCompleted&) {
    if (!_user) return;
    if (_eventService) _eventService->TryCollectResourcesForStage(false);
    if (_analytics) _analytics->FinishLevelEvent();
    // The won level's progress goes and the next index is stored in one save; LevelIndex() moves on below.
    _tutorialReplayWon = _user->IsTutorialFinished() && _user->IsTutorialFromSettings();
    if (_user->LevelIndex() != 0 && !_user->IsTutorialFromSettings()) _user->CompleteLevel();
    AfterDelay(kWinPauseMs, [this] { OnLevelCompletedAction(); }).Forget();
}

void GameplayState::OnNoLivesLeft() { ShowLossScreen<keys::FailScreen>(kAnimated); }
void GameplayState::OnMovesLeft() { ShowLossScreen<keys::NoMoreMovesScreen>(kAnimated); }

void GameplayState::OnLevelCompletedAction() { OnLevelCompletedActionAsync().Forget(); }

engine::tasks::Task<void> GameplayState::OnLevelCompletedActionAsync() {
    co_await engine::tasks::Delay(AnimationCompleteDelay);
    const bool replay =
        std::exchange(_tutorialReplayWon, false) || (_user->IsTutorialFinished() && _user->IsTutorialFromSettings());
    // A replayed tutorial moves neither the level index nor the bonus cadence.
    if (_bonusLevelManager && !replay) _bonusLevelManager->OnDefaultLevelFinished();
    const int newIndex = replay ? _user->LevelIndex() : _user->LevelIndex() + 1;
    if (!replay) _user->SetLevelIndex(newIndex);
    _levelLoader->UnloadLevel();
    if (StateMachine) StateMachine->Enter<LevelCompleteState>();
    if (_popupOrderService) _popupOrderService->TryToShowPopups().Forget();

    const bool eventAllows = !_eventService || !_eventService->HasEventInfo() || _eventService->StartPopupShowed();
    if (eventAllows && _generalSettings->GetConfigInstance().AdMinimumLevel() < newIndex) {
        auto ads = _ads;
        co_await engine::tasks::Delay(kInterstitialDelayMs);
        if (ads) (void)co_await ads->ShowInterstitialAsync(services::ads::InterstitialPlacement::GameFinish, false);
    }
}

// ---- daily levels ---------------------------------------------------------------------------------------

DailyChallengeState::DailyChallengeState(std::shared_ptr<levels::ILevelLoader> levelLoader,
                                         std::shared_ptr<IDailyChallengePlay> dailyChallengeManager,
                                         std::shared_ptr<TickableManager> tickableManager,
                                         std::shared_ptr<services::ads::AdsServiceDecorator> ads,
                                         std::shared_ptr<services::analytics::IAnalyticsByLevelTypeService> analytics)
    : LevelPlayStateBase(std::move(tickableManager)),
      _levelLoader(std::move(levelLoader)),
      _dailyChallengeManager(std::move(dailyChallengeManager)),
      _ads(std::move(ads)),
      _analytics(std::move(analytics)) {}

bool DailyChallengeState::LoadLevelOnEnter() {
    if (_levelLoader && _dailyChallengeManager)
        _levelLoader->LoadDailyChallengeLevel(_dailyChallengeManager->LevelSource());
    return true;
}

void DailyChallengeState::BankPlayTime() {
    const float seconds = ReadAttemptTime();
    if (_dailyChallengeManager)
        _dailyChallengeManager->SetupPlayTime(_dailyChallengeManager->AnalyticsPlayTime() + seconds);
}

void DailyChallengeState::OnLevelCompleted(const GS::LevelCompleted&) {
    BankPlayTime();
    if (_analytics) _analytics->FinishLevelEvent();
    if (_dailyChallengeManager) _dailyChallengeManager->ClearLastSave();
    AfterDelay(static_cast<int>(LevelCompletedInterval * 1000), [this] { LevelComplete().Forget(); }).Forget();
}

engine::tasks::Task<void> DailyChallengeState::LevelComplete() {
    if (_ads && _dailyChallengeManager) {
        // The task is made before the await: a temporary in the await is destroyed twice by GCC 12.
        auto shown = _ads->ShowInterstitialAsync(services::ads::InterstitialPlacement::GameFinishDaily,
                                                 _dailyChallengeManager->ActualLevelId(),
                                                 _dailyChallengeManager->ActualLevelIndex() + 1);
        (void)co_await std::move(shown);
    }
    if (_levelLoader) _levelLoader->UnloadLevel();
    if (StateMachine) StateMachine->Enter<DailyChallengeCompleteState>();
}

void DailyChallengeState::OnNoLivesLeft() {
    if (_dailyChallengeManager) _dailyChallengeManager->SetSkipEventState(false);
    ShowLossScreen<keys::FailScreen>(kNotAnimated);
}

void DailyChallengeState::OnMovesLeft() {
    BankPlayTime();
    if (_dailyChallengeManager) _dailyChallengeManager->SetSkipEventState(false);
    ShowLossScreen<keys::NoMoreMovesScreen>(kAnimated);
}

// ---- bonus levels ---------------------------------------------------------------------------------------

BonusLevelState::BonusLevelState(std::shared_ptr<levels::ILevelLoader> levelLoader,
                                 std::shared_ptr<IBonusLevelPlay> bonusLevelManager,
                                 std::shared_ptr<TickableManager> tickableManager,
                                 std::shared_ptr<services::ads::AdsServiceDecorator> ads)
    : LevelPlayStateBase(std::move(tickableManager)),
      _levelLoader(std::move(levelLoader)),
      _bonusLevelManager(std::move(bonusLevelManager)),
      _ads(std::move(ads)) {}

bool BonusLevelState::LoadLevelOnEnter() {
    if (!_levelLoader) return true;
    const std::string id = _bonusLevelManager ? _bonusLevelManager->NextBonusLevelId() : std::string();
    if (id.empty()) {
        // Nothing to play: back to the menu rather than an empty screen.
        foundation::logging::LogWarning(foundation::logging::LogManager::GetLogger<BonusLevelState>(),
                                        "No bonus level at the next index; back to the main menu");
        if (StateMachine) StateMachine->Enter<MainMenuState>();
        return false;
    }
    _levelLoader->LoadBonusLevel(id);
    return true;
}

void BonusLevelState::OnLevelCompleted(const GS::LevelCompleted& signal) {
    WaitAndCompleteBonusLevel(signal.LevelInfo).Forget();
}

engine::tasks::Task<void> BonusLevelState::WaitAndCompleteBonusLevel(levels::LevelInfoPtr levelInfo) {
    co_await engine::tasks::Delay(LevelCompletedInterval);
    if (_ads) (void)co_await _ads->ShowInterstitialAsync(services::ads::InterstitialPlacement::GameFinish, false);
    if (_bonusLevelManager) _bonusLevelManager->CompleteBonusLevel(levelInfo);
    if (_levelLoader) _levelLoader->UnloadLevel();
    if (StateMachine) StateMachine->Enter<BonusLevelCompleteState>();
}

void BonusLevelState::OnNoLivesLeft() { ShowLossScreen<keys::FailScreen>(kAnimated); }
void BonusLevelState::OnMovesLeft() { ShowLossScreen<keys::NoMoreMovesScreen>(kAnimated); }

}  // namespace tessaline::app::states
