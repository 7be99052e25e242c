/*
 * Shows the loss after a level runs out of moves and leads on to a restart, a shuffle or the main
 * menu. OnShow picks one of two layouts and leaves a fail record in the save, which the main menu
 * settles at its next opening unless a restart or shuffle erases it first. The exits pass through
 * BeginExit, so one tap wins, and set _clear once they have dealt with the level; otherwise
 * OnDestroy settles it. The restart runs on locals because it outlives the screen, while the
 * rewarded shuffle is tied to it. ShuffleButton shows the shuffle count held in the save.
 */
#include "app/ports/daily_bonus/i_daily_challenge_manager.hpp"
#include "screens/menus/no_more_moves_screen.hpp"

#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/level_play_states.hpp"
#include "app/states/level_state_entry.hpp"
#include "app/states/menu_states.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "screens/controls/localized_text.hpp"
#include "screens/controls/template_refs.hpp"
#include "screens/menus/fail_screen.hpp"

namespace tessaline::screens {

namespace keys = app::content::screen_keys;

using app::ports::ads::InterstitialPlacement;
using app::ports::analytics::ShuffleActionParams;
using app::ports::analytics::StartLevelPlacement;

namespace {
using app::signals::GameplaySignal;
using levels::LevelType;

auto Log() { return foundation::logging::LogManager::GetLogger<NoMoreMovesScreen>(); }
// A missing level counts as Default, so tests on the type then take the Default route. Callers
// that unload the level read its type beforehand.
LevelType TypeOf(const levels::LevelInfoPtr& level) { return level ? level->levelType : LevelType::Default; }
}  // namespace

void NoMoreMovesScreen::Inject(Dependencies deps) {
    _deps = std::move(deps);
    UIScreen::Inject(_deps.Get<foundation::ui_core::IUiService>());
}

void NoMoreMovesScreen::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    UIScreen::Deserialize(fields, ctx);
    mainMenuButton = RefComponent<engine::ui::Button>(fields, "mainMenuButton", ctx);
    restartButton = RefComponent<engine::ui::Button>(fields, "restartButton", ctx);
    eventRestartButton = RefComponent<engine::ui::Button>(fields, "eventRestartButton", ctx);
    restartOnShuffleButton = RefComponent<engine::ui::Button>(fields, "restartOnShuffleButton", ctx);
    shuffleButton = RefComponent<engine::ui::Button>(fields, "shuffleButton", ctx);
    generalLogic = RefObject(fields, "generalLogic", ctx);
    shuffleLogic = RefObject(fields, "shuffleLogic", ctx);
    eventBubbleView = RefObject(fields, "eventBubbleView", ctx);
    percentText = RefComponent<engine::ui::Text>(fields, "percentText", ctx);
}

// Reads the layout back from the scene object that OnShow switched, with no flag of its own; a
// template without shuffleLogic counts as the general layout.
bool NoMoreMovesScreen::ShuffleLayoutActive() const { return shuffleLogic && shuffleLogic->IsActiveSelf(); }

void NoMoreMovesScreen::OnShow() {
    _deps.Get<engine::signals::SignalBus>()->Fire<app::signals::ShuffleBoosterSignals::ShuffleWords>();
    _deps.Get<app::states::IScreenFlow>()->HideScreen<keys::GameplayUi>(true);

    auto level = _deps.Get<levels::ILevelLoader>()->LevelInfo();
    const LevelType type = TypeOf(level);
    // With the setting off, the text is left as it was. The percentage comes from the config,
    // looked up by the level number that LossScreenSupport gives for this type.
    if (_deps.Get<app::config::PercentStatisticsConfigProvider>()->GetConfigInstance().LooseFakesStatistics())
        SetLocalizedLabel(
            percentText, "Only {0}% beat this level",
            app::config::PercentStatisticsConfig::GetLooseStatisticNumber(LossScreenSupport::PercentLevelNumber(
                *_deps.Get<app::save::User>(), *_deps.Get<app::ports::daily_bonus::IDailyChallengeManager>(), type)));

    const float seconds = _deps.Get<app::states::TickableManager>()->GetElapsedTime();
    bool shuffle = false;
    // A daily challenge matches neither branch: it adds no attempt time here and keeps the general
    // layout. Only a Default level can get the shuffle layout: with the config enabled,
    // generalLogic is switched off and shuffleLogic on, while a bonus level gets the reverse.
    if (type == LevelType::BonusLevel) {
        LossScreenSupport::AddAttemptTime(*_deps.Get<app::save::User>(),
                                          *_deps.Get<app::ports::daily_bonus::IDailyChallengeManager>(), type, seconds);
    } else if (type == LevelType::Default) {
        LossScreenSupport::AddAttemptTime(*_deps.Get<app::save::User>(),
                                          *_deps.Get<app::ports::daily_bonus::IDailyChallengeManager>(), type, seconds);
        // Marks the loss as pending in the save. A shuffle or a restart lowers the flag again;
        // otherwise MainMenuScreen finds it at its next opening and settles it.
        _deps.Get<app::save::User>()->SetFailShowed(true);
        shuffle = _deps.Get<app::config::ShuffleConfigProvider>()->GetConfigInstance().Enable();
    }
    SetActive(generalLogic, !shuffle);
    SetActive(shuffleLogic, shuffle);

    if (!shuffle) {
        _deps.Get<app::ports::analytics::IAnalyticsByLevelTypeService>()->FailLevelEvent(app::save::Placement::NoMoves,
                                                                                         LevelType::Default);
    } else {
        // The loss is not final while a shuffle is on offer, so this layout reports the offer
        // instead. OnRestartClickAsync sends the fail if the player restarts a Default level from
        // here.
        _deps.Get<app::ports::analytics::IAnalytics>()->g_shuffle_show(
            {_deps.Get<app::save::User>()->LevelIndex(), level ? level->id : std::string(),
             _deps.Get<levels::ILevelLoader>()->IsGenerated(),
             _deps.Get<app::ports::ads::IAdsEventsProvider>()->IsAdsRemoved()});
    }
    // The record holds the level itself, so its type can still be read from the save after the
    // loader has unloaded the level.
    _deps.Get<app::save::User>()->SetFailShowedInfo(
        std::make_shared<app::save::FailShowedInfo>(level, app::save::Placement::NoMoves));
    // A new showing starts with a level not yet settled and no exit under way.
    _clear = false;
    _exiting = false;
    BindButtons();
}

void NoMoreMovesScreen::OnHide() { UnbindButtons(); }

void NoMoreMovesScreen::BindButtons() {
    _menuBinding.Bind(mainMenuButton.Get(), *this, [this] { OnMainMenuCLick(); });
    _restartBinding.Bind(restartButton.Get(), *this, [this] { OnRestartClick(); });
    _shuffleRestartBinding.Bind(restartOnShuffleButton.Get(), *this, [this] { OnShuffleRestartClick(); });
    _eventRestartBinding.Bind(eventRestartButton.Get(), *this, [this] { OnEventRestartButtonClick(); });
    _shuffleBinding.Bind(shuffleButton.Get(), *this, [this] { OnShuffleButtonCLick(); });
}

void NoMoreMovesScreen::UnbindButtons() {
    _menuBinding.Unbind();
    _restartBinding.Unbind();
    _shuffleRestartBinding.Unbind();
    _eventRestartBinding.Unbind();
    _shuffleBinding.Unbind();
}

void NoMoreMovesScreen::OnDestroy() {
    // Reached with _clear still false when the screen goes away without one of its exits having
    // finished. The level is then settled by its type and unloaded, so it does not stay in the
    // loader. After an exit _clear is true, which keeps the skip or fail from being reported here
    // again.
    if (!_clear && _deps.Get<levels::ILevelLoader>()->HasLevelLoaded()) {
        switch (TypeOf(_deps.Get<levels::ILevelLoader>()->LevelInfo())) {
            case LevelType::BonusLevel:
                _deps.Get<app::ports::daily_bonus::IBonusLevelManager>()->SkipBonusLevel(false);
                break;
            case LevelType::DailyChallenge:
                _deps.Get<app::ports::daily_bonus::IDailyChallengeManager>()->SendSkipEvent();
                _deps.Get<app::ports::daily_bonus::IDailyChallengeManager>()->ClearLastSave();
                break;
            case LevelType::Default:
                _deps.Get<app::ports::analytics::IAnalyticsByLevelTypeService>()->FailLevelEvent(
                    app::save::Placement::NoMoves, LevelType::Default);
                break;
        }
        _deps.Get<levels::ILevelLoader>()->UnloadLevel();
    }
    UIScreen::OnDestroy();
}

bool NoMoreMovesScreen::BeginExit() {
    // The first tap takes the exit and later ones get false, whichever button they hit. Disabling
    // the buttons shows this to the player; the flag is what guards the handlers.
    if (_exiting) return false;
    _exiting = true;
    for (auto* b : {mainMenuButton.Get(), restartButton.Get(), eventRestartButton.Get(), restartOnShuffleButton.Get(),
                    shuffleButton.Get()})
        if (b) b->SetInteractable(false);
    return true;
}

void NoMoreMovesScreen::EndExit() {
    // Undoes BeginExit after a rewarded video that gave no reward, the one exit that leaves the
    // player on this screen.
    _exiting = false;
    for (auto* b : {mainMenuButton.Get(), restartButton.Get(), eventRestartButton.Get(), restartOnShuffleButton.Get(),
                    shuffleButton.Get()})
        if (b) b->SetInteractable(true);
}

void NoMoreMovesScreen::OnShuffleButtonCLick() {
    if (!BeginExit()) return;
    auto level = _deps.Get<levels::ILevelLoader>()->LevelInfo();
    // Gathered before the shuffle, because ShuffleApplied unloads the level and hides the screen.
    // The analytics service is taken into a local for the same reason, as it is used last.
    const ShuffleActionParams params{_deps.Get<app::save::User>()->LevelIndex(), level ? level->id : std::string(),
                                     _deps.Get<levels::ILevelLoader>()->IsGenerated(),
                                     _deps.Get<app::ports::ads::IAdsEventsProvider>()->IsAdsRemoved(),
                                     ShuffleActionParams::Action::Shuffle};
    auto analytics = _deps.Get<app::ports::analytics::IAnalytics>();
    // A shuffle in stock is applied at once; with a count of 0 the player has to earn it through a
    // rewarded video. ShuffleButton shows the matching view for each case.
    if (_deps.Get<app::save::User>()->ShuffleCount() != 0) {
        ShuffleApplied();
        _deps.Get<app::states::TickableManager>()->ResetElapsedTime();
    } else {
        RewardedShuffleAsync().Forget();
    }
    // Sent for both routes, and it records the choice, not the outcome: the action is Shuffle even
    // if the video ends without a reward.
    analytics->g_shuffle_action(params);
}

engine::tasks::Task<void> NoMoreMovesScreen::RewardedShuffleAsync() {
    auto ads = _deps.Get<app::ports::ads::AdsServiceDecorator>();
    _deps.Get<platform::storage::IKeyValueStore>()->SetInt(kIgnoreKey, 1);
    // The code after the wait uses members of the screen, so the wait is bound to its lifetime,
    // unlike the one in OnRestartClickAsync.
    const bool rewarded = co_await engine::scene::UntilDestroyed(*this, ads->ShowRewardedVideoAsync(Shuffle, false));
    if (rewarded) {
        ShuffleApplied();
    } else {
        ads->ShowNoInternetConnectionPopupForRewardCheck();
        EndExit();
    }
}

void NoMoreMovesScreen::ShuffleApplied() {
    auto user = _deps.Get<app::save::User>();
    auto machine = _deps.Get<app::states::AppStateMachine>();
    // Read first, since the level is unloaded further down and the type is still needed to enter
    // the right state.
    const LevelType type = TypeOf(_deps.Get<levels::ILevelLoader>()->LevelInfo());
    _deps.Get<app::states::TickableManager>()->ResetElapsedTime();
    user->OnShuffleApplied(type);
    // The flag and the record go together: the level is played on, so the main menu must find no
    // pending fail.
    user->SetFailShowed(false);
    user->SetFailShowedInfo(nullptr);
    // Set before the unload and the hide, so that OnDestroy does not report the level as skipped
    // or failed.
    _clear = true;
    _deps.Get<engine::signals::SignalBus>()->Fire<GameplaySignal::IgnoreForceMainMenu>();
    _deps.Get<levels::ILevelLoader>()->UnloadLevel();
    // The screen may already be on its way out, for instance if it was closed while the video ran;
    // a second hide is then not started.
    if (!IsHiding()) Hide(true);
    if (type == LevelType::BonusLevel) {
        foundation::logging::LogInformation(Log(), "Shuffle booster for bonus levels is not implemented.");
        return;
    }
    app::states::EnterLevelState(*machine, type);
    if (type == LevelType::Default) user->SetFailShowed(false);
}

void NoMoreMovesScreen::OnRestartClick() {
    // Bonus and daily levels go straight to the restart; the event warning concerns Default levels
    // only.
    if (TypeOf(_deps.Get<levels::ILevelLoader>()->LevelInfo()) != LevelType::Default) {
        OnEventRestartButtonClick();
        return;
    }
    OnShuffleRestartClick();
}

// When the warning is shown the method stops before BeginExit, so the buttons stay enabled and the
// player can still choose.
void NoMoreMovesScreen::OnShuffleRestartClick() {
    // The event's warning comes first.
    if (_eventWarning.TryShow(*_deps.Get<app::ports::events::IEventService>(),
                              *_deps.Get<app::ports::events::EventResourceLoader>(), eventBubbleView.Get()))
        return;
    OnEventRestartButtonClick();
}

void NoMoreMovesScreen::OnEventRestartButtonClick() {
    if (!BeginExit()) return;
    OnRestartClickAsync().Forget();
}

engine::tasks::Task<void> NoMoreMovesScreen::OnRestartClickAsync() {
    // The restart outlives the screen (it hides the screen, then enters the level's state), so it runs on
    // locals and reaches the screen only through this reference.
    const engine::scene::ObjectPtr<NoMoreMovesScreen> self(this);
    auto user = _deps.Get<app::save::User>();
    auto levelLoader = _deps.Get<levels::ILevelLoader>();
    auto machine = _deps.Get<app::states::AppStateMachine>();
    auto analytics = _deps.Get<app::ports::analytics::IAnalyticsByLevelTypeService>();
    auto ads = _deps.Get<app::ports::ads::AdsServiceDecorator>();
    auto daily = _deps.Get<app::ports::daily_bonus::IDailyChallengeManager>();
    auto level = levelLoader->LevelInfo();
    const LevelType type = TypeOf(level);
    _deps.Get<engine::signals::SignalBus>()->Fire(GameplaySignal::OnRestartLevel{level});
    // In the general layout OnShow has already sent this fail; in the shuffle layout it sent only
    // the offer. The layout is read before the first wait, while the screen is sure to exist.
    if (type == LevelType::Default && ShuffleLayoutActive())
        analytics->FailLevelEvent(app::save::Placement::NoMoves, LevelType::Default);
    co_await ads->ShowInterstitialAsync(InterstitialPlacement::OutMovesRestart, false);

    levelLoader->UnloadLevel();
    // The screen may have been destroyed during the ad, and then there is nothing to mark or hide;
    // the restart goes on regardless.
    if (auto* screen = self.Get()) {
        screen->_clear = true;
        if (!screen->IsHiding()) screen->Hide(true);
    }
    // Not bound to the screen, which has just been told to hide: the remaining steps must run even
    // if it is gone by the next frame.
    co_await engine::tasks::NextFrame();
    if (type == LevelType::Default) {
        // Cleared before the state is entered, so a Default level starts afresh and not from the
        // lost position. A daily challenge drops its own last save instead; a bonus level has
        // nothing to clear here.
        user->ClearLevelProgress();
        user->SetFailShowed(false);
    } else if (type == LevelType::DailyChallenge) {
        daily->ClearLastSave();
    }
    app::states::EnterLevelState(*machine, type);
    user->SetFailShowedInfo(nullptr);
    analytics->StartLevelEvent(StartLevelPlacement::NoMoves);
}

void NoMoreMovesScreen::OnMainMenuCLick() {
    if (!BeginExit()) return;
    if (_deps.Get<levels::ILevelLoader>()->HasLevelLoaded()) {
        switch (TypeOf(_deps.Get<levels::ILevelLoader>()->LevelInfo())) {
            case LevelType::BonusLevel:
                // Reported as skipped and passed; the main menu follows, not the skip screen.
                _deps.Get<app::ports::daily_bonus::IBonusLevelManager>()->SkipBonusLevel(false);
                break;
            case LevelType::DailyChallenge:
                _deps.Get<app::ports::daily_bonus::IDailyChallengeManager>()->SendSkipEvent();
                break;
            case LevelType::Default:
                // FailShowed and the fail record are left alone, so the main menu still finds them
                // and finishes settling the loss when it opens.
                _deps.Get<app::save::User>()->ClearLevelProgress();
                break;
        }
    }
    // The level has been dealt with above, so OnDestroy must not settle it a second time.
    _clear = true;
    // Taken before the screens are hidden, so the last step needs nothing from this screen.
    auto machine = _deps.Get<app::states::AppStateMachine>();
    _deps.Get<levels::ILevelLoader>()->UnloadLevel();
    _deps.Get<app::states::IScreenFlow>()->HideAllScreens(true);
    machine->Enter<app::states::MainMenuState>();
}

// ---- ShuffleButton -----------------------------------------------------------------------------------

void ShuffleButton::Inject(std::shared_ptr<app::save::User> user) {
    _user = std::move(user);
    // Fills the views as soon as the save is known; Refresh does nothing until then.
    Refresh();
}

void ShuffleButton::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    rewardView = RefObject(fields, "rewardView", ctx);
    generalView = RefObject(fields, "generalView", ctx);
    counter = RefComponent<engine::ui::Text>(fields, "counter", ctx);
}

void ShuffleButton::Refresh() {
    if (!_user) return;
    const int count = _user->ShuffleCount();
    // The two views exclude each other: a count of 3 shows generalView with the text 3, a count of
    // 0 shows rewardView. The counter text is set in both cases.
    SetActive(generalView, count > 0);
    SetActive(rewardView, count == 0);
    if (auto* text = counter.Get()) text->SetText(std::to_string(count));
}

}  // namespace tessaline::screens
