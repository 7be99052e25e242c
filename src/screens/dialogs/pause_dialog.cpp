#include "app/ports/daily_bonus/i_daily_challenge_manager.hpp"
#include "screens/dialogs/pause_dialog.hpp"

#include <utility>
#include <vector>

#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/level_play_states.hpp"
#include "app/states/menu_states.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "screens/controls/template_refs.hpp"
#include "screens/controls/ui_build.hpp"
#include "screens/menus/fail_screen.hpp"

namespace tessaline::screens {

namespace keys = app::content::screen_keys;

using app::ports::ads::InterstitialPlacement;
using app::ports::analytics::StartLevelPlacement;

namespace {
using app::signals::GameplaySignal;
}  // namespace

void PauseDialog::Inject(std::shared_ptr<foundation::ui_core::IUiService> uiService,
                         std::shared_ptr<app::save::User> user, std::shared_ptr<engine::signals::SignalBus> signalBus,
                         std::shared_ptr<levels::ILevelLoader> levelLoader,
                         std::shared_ptr<app::ports::ads::AdsServiceDecorator> ads,
                         std::shared_ptr<app::states::AppStateMachine> appStateMachine,
                         std::shared_ptr<app::states::TickableManager> tickableManager,
                         std::shared_ptr<app::ports::analytics::IAnalyticsByLevelTypeService> analytics,
                         std::shared_ptr<app::ports::analytics::IAnalytics> gameAnalytics,
                         std::shared_ptr<app::states::IScreenFlow> screenFlow,
                         std::shared_ptr<app::config::HapticConfigProvider> hapticConfigProvider,
                         std::shared_ptr<app::ports::daily_bonus::IDailyChallengeManager> dailyChallengeManager,
                         std::shared_ptr<app::device::IHapticService> hapticService,
                         std::shared_ptr<app::device::IAudioService> audioService,
                         std::shared_ptr<DebugTools> debugTools,
                         std::shared_ptr<app::ports::events::IEventService> events) {
    UIQuorvelDialog::Inject(std::move(uiService));
    _user = std::move(user);
    _signalBus = std::move(signalBus);
    _levelLoader = std::move(levelLoader);
    _ads = std::move(ads);
    _appStateMachine = std::move(appStateMachine);
    _tickableManager = std::move(tickableManager);
    _analytics = std::move(analytics);
    _gameAnalytics = std::move(gameAnalytics);
    _screenFlow = std::move(screenFlow);
    _hapticConfigProvider = std::move(hapticConfigProvider);
    _dailyChallengeManager = std::move(dailyChallengeManager);
    _hapticService = std::move(hapticService);
    _audioService = std::move(audioService);
    _debugTools = std::move(debugTools);
    _events = std::move(events);
}

void PauseDialog::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    UIQuorvelDialog::Deserialize(fields, ctx);
    restartButton = RefComponent<engine::ui::Button>(fields, "restartButton", ctx);
    goToMainMenuButton = RefComponent<engine::ui::Button>(fields, "goToMainMenuButton", ctx);
    goToSettingButton = RefComponent<engine::ui::Button>(fields, "goToSettingButton", ctx);
    closeButton = RefComponent<engine::ui::Button>(fields, "closeButton", ctx);
    soundToggle = RefComponent<SoundToggle>(fields, "soundToggle", ctx);
    hapticToggle = RefComponent<HapticToggle>(fields, "hapticToggle", ctx);
    popupBackground = RefObject(fields, "popupBackground", ctx);
}

void PauseDialog::OnShow() {
    for (ToggleButton* toggle :
         {static_cast<ToggleButton*>(soundToggle.Get()), static_cast<ToggleButton*>(hapticToggle.Get())})
        if (toggle) toggle->Initialize(_audioService, _hapticService, _gameAnalytics, _user, _signalBus);
    _signalBus->Fire<GameplaySignal::HideHeartAnimation>();

    const auto level = _levelLoader->LevelInfo();
    const auto type = level ? level->levelType : levels::LevelType::Default;
    LossScreenSupport::AddAttemptTime(*_user, *_dailyChallengeManager, type, _tickableManager->GetElapsedTime());

    _restartBinding.Bind(restartButton.Get(), *this, [this] { Restart(); });
    _mainMenuBinding.Bind(goToMainMenuButton.Get(), *this, [this] { GoToMainMenu(); });
    _settingsBinding.Bind(goToSettingButton.Get(), *this, [this] { GoToSettings(); });
    _closeBinding.Bind(closeButton.Get(), *this, [this] { OnCloseButtonClick(); });
    if (DebugActions()) BuildDebugControls();

    if (!_hapticConfigProvider->GetConfigInstance().Enable() && !_backgroundShortened) {
        _backgroundShortened = true;
        if (auto* toggle = hapticToggle.Get()) toggle->GetSceneObject().SetActive(false);
        if (auto* background = popupBackground.Get()) {
            auto& rect = background->GetTransform();
            auto size = rect.GetSizeDelta();
            size.y -= kHiddenSwitchHeight;
            rect.SetSizeDelta(size);
        }
    }
}

void PauseDialog::OnHide() {
    _tickableManager->ResetElapsedTime();
    _restartBinding.Unbind();
    _mainMenuBinding.Unbind();
    _settingsBinding.Unbind();
    _closeBinding.Unbind();
    UIQuorvelDialog::OnHide();
}

void PauseDialog::OnCancel() { _ads->ShowInterstitialAsync(InterstitialPlacement::PauseBackGame, false).Forget(); }

bool PauseDialog::BeginExit() {
    if (_exiting) return false;
    _exiting = true;
    for (auto* button : {restartButton.Get(), goToMainMenuButton.Get(), closeButton.Get()})
        if (button) button->SetInteractable(false);
    return true;
}

// ---- buttons -----------------------------------------------------------------------------------------

void PauseDialog::OnCloseButtonClick() {
    if (!BeginExit()) return;
    CloseAsync().Forget();
}

engine::tasks::Task<void> PauseDialog::CloseAsync() {
    co_await engine::scene::UntilDestroyed(*this,
                                           _ads->ShowInterstitialAsync(InterstitialPlacement::PauseBackGame, false));
    co_await OnHideScreenAsync();
}

void PauseDialog::GoToSettings() { _screenFlow->ShowScreen<keys::SettingsScreen>(true); }

void PauseDialog::GoToMainMenu() {
    if (!BeginExit()) return;
    GoToMainMenuAsync().Forget();
}

engine::tasks::Task<void> PauseDialog::GoToMainMenuAsync() {
    // The popup goes away on the way: the rest reads only these.
    auto ads = _ads;
    auto levelLoader = _levelLoader;
    auto uiService = UIService();
    auto machine = _appStateMachine;
    co_await ads->ShowInterstitialAsync(InterstitialPlacement::PauseMain, false);
    levelLoader->UnloadLevel();
    uiService->HideAllScreens(true);
    machine->Enter<app::states::MainMenuState>();
}

void PauseDialog::Restart() {
    if (!GetSceneObject().IsActiveInHierarchy() || IsHiding() || IsClosing()) return;
    if (!BeginExit()) return;
    RestartAsync().Forget();
}

engine::tasks::Task<void> PauseDialog::RestartAsync() {
    auto ads = _ads;
    auto analytics = _analytics;
    auto user = _user;
    auto levelLoader = _levelLoader;
    auto uiService = UIService();
    auto machine = _appStateMachine;
    co_await ads->ShowInterstitialAsync(InterstitialPlacement::PauseRestart, false);
    analytics->FailLevelEvent(app::save::Placement::Pause, levels::LevelType::Default);
    user->ClearLevelProgress();
    levelLoader->UnloadLevel();
    uiService->HideAllScreens(false);
    uiService->FadeOut();
    machine->Enter<app::states::GameplayState>();
    analytics->StartLevelEvent(StartLevelPlacement::Pause);
}

// ---- debug actions -----------------------------------------------------------------------------------

// A row of testers' buttons along the bottom, made once per showing (the popup is destroyed when hidden).
void PauseDialog::BuildDebugControls() {
    if (GetSceneObject().Find(kDebugControls)) return;
    auto& panel = ui_build::Placed(GetSceneObject(), kDebugControls, {0.5f, 0.0f}, {0, 190}, {1020, 230});
    const std::vector<std::pair<const char*, void (PauseDialog::*)()>> actions = {
        {"Win", &PauseDialog::WinCheat},
        {"Open field", &PauseDialog::OpenFullField},
        {"No moves", &PauseDialog::OpenNoMovesCheat},
        {"+10 hints", &PauseDialog::GrantBoostersCheat},
        {"+10 brooms", &PauseDialog::GrantBroomBoostersCheat},
        {"+10 shuffles", &PauseDialog::GrantShuffleCheat}};
    for (size_t i = 0; i < actions.size(); ++i) {
        const float x = (static_cast<float>(i % 3) - 1.0f) * 340.0f;
        const float y = i < 3 ? 55.0f : -55.0f;
        auto& object = ui_build::Placed(panel, actions[i].first, {0.5f, 0.5f}, {x, y}, {320, 96});
        auto& button =
            ui_build::AddButton(object, actions[i].first, ui_build::Hex("#3A3F55"), ui_build::Hex("#FFFFFF"), 34);
        // A listener, not an await: the row is never unbound, so a click checks that the dialog is still there.
        button.onClick.AddListener([life = std::weak_ptr<int>(GetLifeToken()), this, action = actions[i].second] {
            if (!life.expired()) (this->*action)();
        });
    }
}

void PauseDialog::WinCheat() {
    if (!DebugActions()) return;
    auto signalBus = _signalBus;
    auto user = _user;
    auto level = _levelLoader->LevelInfo();
    _tickableManager->ResetElapsedTime();
    if (!IsHiding()) Hide(false);
    // The win screen gets the running event's numbers, as a won level leaves them.
    std::shared_ptr<app::save::WinScreenEventInfo> info;
    if (_events->HasActiveEvents()) {
        const auto& data = _events->EventData();
        info = std::make_shared<app::save::WinScreenEventInfo>(_events->EventInfo(), data.CollectedResources(),
                                                               data.CollectedResourcesAllLevel(),
                                                               _events->UnusedResources());
    }
    user->SetWinScreenEventInfo(std::move(info));
    signalBus->Fire(GameplaySignal::LevelCompleted{level});
}

void PauseDialog::OpenFullField() {
    if (!DebugActions()) return;
    _signalBus->Fire<GameplaySignal::OpenFullField>();
    if (!IsHiding()) Hide(false);
}

void PauseDialog::GrantBoostersCheat() {
    if (!DebugActions()) return;
    _user->ChangeBoosterCount(CheatCount);
}

void PauseDialog::GrantBroomBoostersCheat() {
    if (!DebugActions()) return;
    _user->ChangeBroomBoosterCount(CheatCount);
}

void PauseDialog::GrantShuffleCheat() {
    if (!DebugActions()) return;
    _user->SetShuffleBooster(CheatCount);
}

void PauseDialog::GrantResourcesCheat() {
    if (!DebugActions()) return;
    _user->UpdateResourcesOnLevel(ResourcesCount);
}

void PauseDialog::OpenNoMovesCheat() {
    if (!DebugActions()) return;
    _tickableManager->ResetElapsedTime();
    _signalBus->Fire<GameplaySignal::MovesLeft>();
}

}  // namespace tessaline::screens
