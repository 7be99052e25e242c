/*
 * Measures how long the application was paused and, after a long enough absence, tears down what
 * is on screen and enters the main menu. Initialize hooks up the pause notice and the ignore
 * signal; each notice starts OnPauseAsync, which records the time on a pause and, on a resume,
 * decides whether to go on to ReturnToMainMenu. These coroutines run detached and can still be
 * waiting when the service goes, so `_life` tells them whether its members may still be touched.
 */
#include "app/ports/daily_bonus/i_bonus_level_manager.hpp"
#include "app/ports/daily_bonus/i_daily_challenge_manager.hpp"
#include "app/save/user.hpp"
#include "screens/flow/force_main_menu_service.hpp"

#include "app/signals/gameplay_signals.hpp"
#include "app/states/menu_states.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::screens {

namespace {
using app::signals::GameplaySignal;
auto Log() { return foundation::logging::LogManager::GetLogger<ForceMainMenuService>(); }
}  // namespace

ForceMainMenuService::ForceMainMenuService(
    std::shared_ptr<app::states::AppStateMachine> appStateMachine,
    std::shared_ptr<engine::signals::SignalBus> signalBus, std::shared_ptr<app::save::User> user,
    std::shared_ptr<app::states::IScreenFlow> uiService, std::shared_ptr<levels::ILevelLoader> levelLoader,
    std::shared_ptr<app::ports::analytics::IAnalyticsByLevelTypeService> analytics,
    std::shared_ptr<app::ports::daily_bonus::IDailyChallengeManager> dailyChallengeManager,
    std::shared_ptr<app::config::ForceMainMenuConfigProvider> config,
    std::shared_ptr<platform::storage::IKeyValueStore> store, std::shared_ptr<platform::time::IClock> clock,
    std::shared_ptr<engine::loop::ApplicationNotices> notices,
    std::shared_ptr<app::ports::daily_bonus::IBonusLevelManager> bonusLevelManager)
    : _appStateMachine(std::move(appStateMachine)),
      _signalBus(std::move(signalBus)),
      _user(std::move(user)),
      _uiService(std::move(uiService)),
      _levelLoader(std::move(levelLoader)),
      _analytics(std::move(analytics)),
      _dailyChallengeManager(std::move(dailyChallengeManager)),
      _config(std::move(config)),
      _store(std::move(store)),
      _clock(std::move(clock)),
      _notices(std::move(notices)),
      _bonusLevelManager(std::move(bonusLevelManager)) {}

void ForceMainMenuService::Initialize() {
    _ignoreSubscription = _signalBus->Subscribe<GameplaySignal::IgnoreForceMainMenu>(
        [this](const GameplaySignal::IgnoreForceMainMenu&) { OnIgnoreForceMainMenu(); });
    // Without notices the rule runs only when OnApplicationPause is called directly.
    if (_notices) _pauseSubscription = _notices->OnPause([this](bool paused) { OnApplicationPause(paused); });
}

// Dropping the subscriptions stops new notices; resetting `_life`, whose other holders are weak,
// stops the coroutines already waiting at their next check.
void ForceMainMenuService::Dispose() {
    _pauseSubscription.reset();
    _ignoreSubscription.reset();
    _life.reset();
}

void ForceMainMenuService::OnApplicationPause(bool pauseStatus) { OnPauseAsync(pauseStatus).Forget(); }

engine::tasks::Task<void> ForceMainMenuService::OnPauseAsync(bool pauseStatus) {
    // These guards apply to pauses as well as resumes, so a pause that comes while one of them
    // holds is not recorded.
    if (_ignore) co_return;
    if (!_user->IsTutorialFinished() || _user->IsTutorialFromSettings()) co_return;
    const auto& config = _config->GetConfigInstance();
    if (!config.ForceMainMenu()) co_return;
    if (pauseStatus) {
        _appPausedTime = _clock->UtcNow();
        co_return;
    }
    // The key stays at 1 during the wait, so another resume within that second also leaves the
    // player in place.
    if (_store->GetInt(kIgnoreKey, 0) == 1) {
        // A service, not a component: its weak self-token ends at Dispose or destruction, so the wait checks it.
        const std::weak_ptr<int> life = _life;
        auto store = _store;
        co_await engine::tasks::Delay(DelaySecond);
        if (life.expired()) co_return;
        store->SetInt(kIgnoreKey, 0);
        co_return;
    }
    // A resume with no recorded pause has nothing to measure from.
    if (!_appPausedTime) co_return;
    const double seconds = (_clock->UtcNow() - *_appPausedTime).TotalSeconds();
    // The interval itself is enough, and fractions count: with an interval of 300, a pause of
    // 299.5 s stays in place and one of 300 s returns to the menu.
    if (seconds < config.ForceMainMenuInterval()) co_return;
    co_await ReturnToMainMenu();
}

engine::tasks::Task<void> ForceMainMenuService::ReturnToMainMenu() {
    // A service, not a component: each wait checks the weak self-token that ends at Dispose or destruction.
    const std::weak_ptr<int> life = _life;
    LogInformation(Log(), "Back to the main menu after a long pause");
    // Taken first because both the fail report and the daily check below need the record, which is
    // cleared further down.
    const auto info = _user->FailShowedInfo();
    // The flag and the record are stored separately. When the record is missing only the report is
    // skipped; the level progress and the flag are still cleared.
    if (_user->FailShowed()) {
        if (info)
            _analytics->FailLevelEvent(info->FailScreenPlacement, levels::LevelType::Default);
        else
            LogWarning(Log(), "A fail screen was showing but its record is missing; nothing is reported");
        _user->ClearLevelProgress();
        _user->SetFailShowed(false);
    }
    // Depends on the record alone, so a daily record is reported and settled even when the
    // FailShowed flag is off.
    if (info && info->LevelInfo && info->LevelInfo->levelType == levels::LevelType::DailyChallenge) {
        _analytics->FailDailyLevelOnExit(*info);
        SettleDaily();
    }
    // Has to come before UnloadLevel, as it needs the type of the level still loaded. This covers
    // a level left in mid-play, where there may be no fail record.
    if (const auto level = _levelLoader->LevelInfo()) {
        if (level->levelType == levels::LevelType::DailyChallenge) SettleDaily();
        if (level->levelType == levels::LevelType::BonusLevel && _bonusLevelManager)
            _bonusLevelManager->UpdateUnfinishedData();
    }
    // Cleared only after its last use above, so that the next return does not settle the same fail
    // again.
    _user->SetFailShowedInfo(nullptr);
    _uiService->HideAllScreens(false);
    _levelLoader->UnloadLevel();
    co_await engine::tasks::DelayFrame(1);
    // Dispose can fall into either wait, hence a check after each one; the lines below use members
    // again.
    if (life.expired()) co_return;
    co_await engine::tasks::Delay(Delay);
    if (life.expired()) co_return;
    _appStateMachine->Enter<app::states::MainMenuState>();
    // HideAllScreens ran before the waits and the state change; this hides a GameplayUi that is up
    // at this point.
    _uiService->HideScreen<app::content::screen_keys::GameplayUi>(false);
}

// The daily manager is optional; without it there is nothing to settle.
void ForceMainMenuService::SettleDaily() {
    if (!_dailyChallengeManager) return;
    _dailyChallengeManager->ClearLastSave();
    _dailyChallengeManager->UpdateUnfinishedData();
}

}  // namespace tessaline::screens
