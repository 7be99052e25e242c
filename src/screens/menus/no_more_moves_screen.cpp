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

using app::services::ads::InterstitialPlacement;
using app::services::analytics::ShuffleAction;
using app::services::analytics::ShuffleParams;
using app::services::analytics::StartLevelPlacement;

namespace {
using app::signals::GameplaySignal;
using levels::LevelType;

auto Log() { return foundation::logging::LogManager::GetLogger<NoMoreMovesScreen>(); }
LevelType TypeOf(const levels::LevelInfoPtr& level) { return level ? level->levelType : LevelType::Default; }
}  // namespace

void NoMoreMovesScreen::Inject(std::shared_ptr<foundation::ui_core::IUiService> uiService,
                               std::shared_ptr<app::save::User> user,
                               std::shared_ptr<engine::signals::SignalBus> signalBus,
                               std::shared_ptr<levels::ILevelLoader> levelLoader,
                               std::shared_ptr<app::states::AppStateMachine> appStateMachine,
                               std::shared_ptr<app::states::IScreenFlow> screenFlow,
                               std::shared_ptr<app::services::analytics::IAnalyticsByLevelTypeService> analytics,
                               std::shared_ptr<app::services::analytics::IAnalytics> gameAnalytics,
                               std::shared_ptr<app::services::ads::AdsServiceDecorator> ads,
                               std::shared_ptr<app::services::ads::IAdsEventsProvider> adsEvents,
                               std::shared_ptr<app::config::PercentStatisticsConfigProvider> percentStatistics,
                               std::shared_ptr<app::config::ShuffleConfigProvider> shuffleConfig,
                               std::shared_ptr<app::states::TickableManager> tickableManager,
                               std::shared_ptr<platform::storage::IKeyValueStore> store,
                               std::shared_ptr<app::states::IDailyChallengePlay> dailyChallengeManager) {
    UIScreen::Inject(std::move(uiService));
    _user = std::move(user);
    _signalBus = std::move(signalBus);
    _levelLoader = std::move(levelLoader);
    _appStateMachine = std::move(appStateMachine);
    _screenFlow = std::move(screenFlow);
    _analytics = std::move(analytics);
    _gameAnalytics = std::move(gameAnalytics);
    _ads = std::move(ads);
    _adsEvents = std::move(adsEvents);
    _percentStatistics = std::move(percentStatistics);
    _shuffleConfig = std::move(shuffleConfig);
    _tickableManager = std::move(tickableManager);
    _store = std::move(store);
    _dailyChallengeManager = std::move(dailyChallengeManager);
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

bool NoMoreMovesScreen::ShuffleLayoutActive() const { return shuffleLogic && shuffleLogic->IsActiveSelf(); }

void NoMoreMovesScreen::OnShow() {
    _signalBus->Fire<app::signals::ShuffleBoosterSignals::ShuffleWords>();
    _screenFlow->HideScreen<keys::GameplayUi>(true);

    auto level = _levelLoader->LevelInfo();
    const LevelType type = TypeOf(level);
    if (_percentStatistics->GetConfigInstance().LooseFakesStatistics())
        SetLocalizedLabel(percentText, "Only {0}% beat this level",
                          app::config::PercentStatisticsConfig::GetLooseStatisticNumber(
                              LossScreenSupport::PercentLevelNumber(*_user, _dailyChallengeManager.get(), type)));

    const float seconds = _tickableManager->GetElapsedTime();
    bool shuffle = false;
    if (type == LevelType::BonusLevel) {
        LossScreenSupport::AddAttemptTime(*_user, nullptr, type, seconds);
    } else if (type == LevelType::Default) {
        LossScreenSupport::AddAttemptTime(*_user, nullptr, type, seconds);
        _user->SetFailShowed(true);
        shuffle = _shuffleConfig->GetConfigInstance().Enable();
    }
    SetActive(generalLogic, !shuffle);
    SetActive(shuffleLogic, shuffle);

    if (!shuffle) {
        _analytics->FailLevelEvent(app::save::Placement::NoMoves, LevelType::Default);
    } else {
        _gameAnalytics->g_shuffle_show({_user->LevelIndex(), level ? level->id : std::string(),
                                        _levelLoader->IsGenerated(), _adsEvents->IsAdsRemoved()});
    }
    _user->SetFailShowedInfo(std::make_shared<app::save::FailShowedInfo>(level, app::save::Placement::NoMoves));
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
    if (!_clear && _levelLoader && _levelLoader->HasLevelLoaded()) {
        switch (TypeOf(_levelLoader->LevelInfo())) {
            case LevelType::BonusLevel:
                foundation::logging::LogWarning(Log(), "A bonus level left without a choice is not skipped here");
                break;
            case LevelType::DailyChallenge:
                if (_dailyChallengeManager) _dailyChallengeManager->ClearLastSave();
                break;
            case LevelType::Default:
                _analytics->FailLevelEvent(app::save::Placement::NoMoves, LevelType::Default);
                break;
        }
        _levelLoader->UnloadLevel();
    }
    UIScreen::OnDestroy();
}

bool NoMoreMovesScreen::BeginExit() {
    if (_exiting) return false;
    _exiting = true;
    for (auto* b : {mainMenuButton.Get(), restartButton.Get(), eventRestartButton.Get(), restartOnShuffleButton.Get(),
                    shuffleButton.Get()})
        if (b) b->SetInteractable(false);
    return true;
}

void NoMoreMovesScreen::EndExit() {
    _exiting = false;
    for (auto* b : {mainMenuButton.Get(), restartButton.Get(), eventRestartButton.Get(), restartOnShuffleButton.Get(),
                    shuffleButton.Get()})
        if (b) b->SetInteractable(true);
}

void NoMoreMovesScreen::OnShuffleButtonCLick() {
    if (!BeginExit()) return;
    auto level = _levelLoader->LevelInfo();
    const ShuffleParams params{_user->LevelIndex(), level ? level->id : std::string(), _levelLoader->IsGenerated(),
                               _adsEvents->IsAdsRemoved()};
    auto analytics = _gameAnalytics;
    if (_user->ShuffleCount() != 0) {
        ShuffleApplied();
        _tickableManager->ResetElapsedTime();
    } else {
        RewardedShuffleAsync().Forget();
    }
    analytics->g_shuffle_action(params, ShuffleAction::Shuffle);
}

engine::tasks::Task<void> NoMoreMovesScreen::RewardedShuffleAsync() {
    auto ads = _ads;
    _store->SetInt(kIgnoreKey, 1);
    const bool rewarded = co_await engine::scene::UntilDestroyed(*this, ads->ShowRewardedVideoAsync(Shuffle, false));
    if (rewarded) {
        ShuffleApplied();
    } else {
        ads->ShowNoInternetConnectionPopupForRewardCheck();
        EndExit();
    }
}

void NoMoreMovesScreen::ShuffleApplied() {
    auto user = _user;
    auto machine = _appStateMachine;
    const LevelType type = TypeOf(_levelLoader->LevelInfo());
    _tickableManager->ResetElapsedTime();
    user->OnShuffleApplied(type);
    user->SetFailShowed(false);
    user->SetFailShowedInfo(nullptr);
    _clear = true;
    _signalBus->Fire<GameplaySignal::IgnoreForceMainMenu>();
    _levelLoader->UnloadLevel();
    if (!IsHiding()) Hide(true);
    if (type == LevelType::BonusLevel) {
        foundation::logging::LogInformation(Log(), "Shuffle booster for bonus levels is not implemented.");
        return;
    }
    app::states::EnterLevelState(*machine, type);
    if (type == LevelType::Default) user->SetFailShowed(false);
}

void NoMoreMovesScreen::OnRestartClick() { OnEventRestartButtonClick(); }

void NoMoreMovesScreen::OnShuffleRestartClick() {
    // Events are off: no warning bubble comes first.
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
    auto user = _user;
    auto levelLoader = _levelLoader;
    auto machine = _appStateMachine;
    auto analytics = _analytics;
    auto ads = _ads;
    auto daily = _dailyChallengeManager;
    auto level = levelLoader->LevelInfo();
    const LevelType type = TypeOf(level);
    _signalBus->Fire(GameplaySignal::OnRestartLevel{level});
    if (type == LevelType::Default && ShuffleLayoutActive())
        analytics->FailLevelEvent(app::save::Placement::NoMoves, LevelType::Default);
    co_await ads->ShowInterstitialAsync(InterstitialPlacement::OutMovesRestart, false);

    levelLoader->UnloadLevel();
    if (auto* screen = self.Get()) {
        screen->_clear = true;
        if (!screen->IsHiding()) screen->Hide(true);
    }
    co_await engine::tasks::NextFrame();
    if (type == LevelType::Default) {
        user->ClearLevelProgress();
        user->SetFailShowed(false);
    } else if (type == LevelType::DailyChallenge && daily) {
        daily->ClearLastSave();
    }
    app::states::EnterLevelState(*machine, type);
    user->SetFailShowedInfo(nullptr);
    analytics->StartLevelEvent(StartLevelPlacement::NoMoves);
}

void NoMoreMovesScreen::OnMainMenuCLick() {
    if (!BeginExit()) return;
    if (_levelLoader->HasLevelLoaded()) {
        switch (TypeOf(_levelLoader->LevelInfo())) {
            case LevelType::BonusLevel:
            case LevelType::DailyChallenge:
                break;
            case LevelType::Default:
                _user->ClearLevelProgress();
                break;
        }
    }
    _clear = true;
    auto machine = _appStateMachine;
    _levelLoader->UnloadLevel();
    _screenFlow->HideAllScreens(true);
    machine->Enter<app::states::MainMenuState>();
}

// ---- ShuffleButton -----------------------------------------------------------------------------------

void ShuffleButton::Inject(std::shared_ptr<app::save::User> user) {
    _user = std::move(user);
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
    SetActive(generalView, count > 0);
    SetActive(rewardView, count == 0);
    if (auto* text = counter.Get()) text->SetText(std::to_string(count));
}

}  // namespace tessaline::screens
