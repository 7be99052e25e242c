#include "screens/dialogs/pause_dialog.hpp"

#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/level_play_states.hpp"
#include "app/states/menu_states.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "screens/controls/template_refs.hpp"
#include "screens/menus/fail_screen.hpp"

namespace tessaline::screens {

namespace keys = app::content::screen_keys;

using app::services::ads::InterstitialPlacement;
using app::services::analytics::StartLevelPlacement;

namespace {
using app::signals::GameplaySignal;
}  // namespace

void PauseDialog::Inject(std::shared_ptr<foundation::ui_core::IUiService> uiService,
                         std::shared_ptr<app::save::User> user, std::shared_ptr<engine::signals::SignalBus> signalBus,
                         std::shared_ptr<levels::ILevelLoader> levelLoader,
                         std::shared_ptr<app::services::ads::AdsServiceDecorator> ads,
                         std::shared_ptr<app::states::AppStateMachine> appStateMachine,
                         std::shared_ptr<app::states::TickableManager> tickableManager,
                         std::shared_ptr<app::services::analytics::IAnalyticsByLevelTypeService> analytics,
                         std::shared_ptr<app::services::analytics::IAnalytics> gameAnalytics,
                         std::shared_ptr<app::states::IScreenFlow> screenFlow,
                         std::shared_ptr<app::config::HapticConfigProvider> hapticConfigProvider,
                         std::shared_ptr<app::states::IDailyChallengePlay> dailyChallengeManager,
                         std::shared_ptr<app::device::IHapticService> hapticService,
                         std::shared_ptr<app::device::IAudioService> audioService) {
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
    LossScreenSupport::AddAttemptTime(*_user, _dailyChallengeManager.get(), type, _tickableManager->GetElapsedTime());

    _restartBinding.Bind(restartButton.Get(), *this, [this] { Restart(); });
    _mainMenuBinding.Bind(goToMainMenuButton.Get(), *this, [this] { GoToMainMenu(); });
    _settingsBinding.Bind(goToSettingButton.Get(), *this, [this] { GoToSettings(); });
    _closeBinding.Bind(closeButton.Get(), *this, [this] { OnCloseButtonClick(); });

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

void PauseDialog::WinCheat() {
    if (!kDebugActions) return;
    auto signalBus = _signalBus;
    auto user = _user;
    auto level = _levelLoader->LevelInfo();
    _tickableManager->ResetElapsedTime();
    if (!IsHiding()) Hide(false);
    // Events are not part of this build: the win screen gets no event info.
    user->SetWinScreenEventInfo(nullptr);
    signalBus->Fire(GameplaySignal::LevelCompleted{level});
}

void PauseDialog::OpenFullField() {
    if (!kDebugActions) return;
    _signalBus->Fire<GameplaySignal::OpenFullField>();
    if (!IsHiding()) Hide(false);
}

void PauseDialog::GrantBoostersCheat() {
    if (!kDebugActions) return;
    _user->ChangeBoosterCount(CheatCount);
}

void PauseDialog::GrantBroomBoostersCheat() {
    if (!kDebugActions) return;
    _user->ChangeBroomBoosterCount(CheatCount);
}

void PauseDialog::GrantShuffleCheat() {
    if (!kDebugActions) return;
    _user->SetShuffleBooster(CheatCount);
}

void PauseDialog::GrantResourcesCheat() {
    if (!kDebugActions) return;
    _user->UpdateResourcesOnLevel(ResourcesCount);
}

void PauseDialog::OpenNoMovesCheat() {
    if (!kDebugActions) return;
    _tickableManager->ResetElapsedTime();
    _signalBus->Fire<GameplaySignal::MovesLeft>();
}

}  // namespace tessaline::screens
