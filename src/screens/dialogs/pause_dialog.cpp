/*
 * Runs the pause popup from showing to exit. OnShow banks the attempt time, binds the buttons and
 * trims the layout; OnHide clears the time counter and unbinds. Close, main menu and restart all
 * pass through BeginExit, which lets one of them through, and then continue in a coroutine that
 * waits for an interstitial before it touches screens or the level. The main-menu and restart
 * coroutines work from copied service pointers, since the popup goes away under them. The debug
 * actions check DebugActions() themselves and mostly act through User or a signal.
 */
#include "screens/dialogs/pause_dialog.hpp"

#include <utility>
#include <vector>

#include "app/config/config_providers.hpp"
#include "app/device/audio_service.hpp"
#include "app/device/haptic_service.hpp"
#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "app/ports/analytics/i_analytics_by_level_type_service.hpp"
#include "app/ports/daily_bonus/i_daily_challenge_manager.hpp"
#include "app/ports/events/i_event_service.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "app/states/i_screen_flow.hpp"
#include "app/states/tickable_manager.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/ui/button.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "screens/debug_tools.hpp"
#include "screens/settings/toggle_button.hpp"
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

void PauseDialog::Inject(Dependencies deps) {
    _deps = std::move(deps);
    UIQuorvelDialog::Inject(_deps.Get<foundation::ui_core::IUiService>());
}

bool PauseDialog::DebugActions() const { return _deps.Get<DebugTools>()->enabled; }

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
    // The two switches are different classes, so both are cast to their common base to share one
    // loop; one that the template lacks is null and is skipped.
    for (ToggleButton* toggle :
         {static_cast<ToggleButton*>(soundToggle.Get()), static_cast<ToggleButton*>(hapticToggle.Get())})
        if (toggle)
            toggle->Initialize(_deps.Get<app::device::IAudioService>(), _deps.Get<app::device::IHapticService>(),
                               _deps.Get<app::ports::analytics::IAnalytics>(), _deps.Get<app::save::User>(),
                               _deps.Get<engine::signals::SignalBus>());
    _deps.Get<engine::signals::SignalBus>()->Fire<GameplaySignal::HideHeartAnimation>();

    const auto level = _deps.Get<levels::ILevelLoader>()->LevelInfo();
    // With no level loaded the time is banked under the Default kind.
    const auto type = level ? level->levelType : levels::LevelType::Default;
    // Adds the counter as it stands now without resetting it; OnHide does the reset. If the
    // counter reads 40 here and 55 when the popup hides, 40 is banked and the other 15 are
    // dropped.
    LossScreenSupport::AddAttemptTime(*_deps.Get<app::save::User>(),
                                      *_deps.Get<app::ports::daily_bonus::IDailyChallengeManager>(), type,
                                      _deps.Get<app::states::TickableManager>()->GetElapsedTime());

    _restartBinding.Bind(restartButton.Get(), *this, [this] { Restart(); });
    _mainMenuBinding.Bind(goToMainMenuButton.Get(), *this, [this] { GoToMainMenu(); });
    _settingsBinding.Bind(goToSettingButton.Get(), *this, [this] { GoToSettings(); });
    _closeBinding.Bind(closeButton.Get(), *this, [this] { OnCloseButtonClick(); });
    if (DebugActions()) BuildDebugControls();

    // The flag makes the trim happen once per object. Without it a second OnShow would take the
    // height off again: 1000 would become 832 and then 664 instead of staying at 832.
    if (!_deps.Get<app::config::HapticConfigProvider>()->GetConfigInstance().Enable() && !_backgroundShortened) {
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
    // The time up to the showing was banked in OnShow, so the counter must start again from zero
    // here, or the next banking would count that time twice and the pause with it.
    _deps.Get<app::states::TickableManager>()->ResetElapsedTime();
    _restartBinding.Unbind();
    _mainMenuBinding.Unbind();
    _settingsBinding.Unbind();
    _closeBinding.Unbind();
    UIQuorvelDialog::OnHide();
}

void PauseDialog::OnCancel() {
    _deps.Get<app::ports::ads::AdsServiceDecorator>()
        ->ShowInterstitialAsync(InterstitialPlacement::PauseBackGame, false)
        .Forget();
}

// The one gate for the three exits. The flag is never cleared, so after the first success each
// later call returns false. The settings button is left out of the loop because opening the
// settings does not end the popup.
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
    // This coroutine uses the dialog again after the advertisement, so the wait is tied to the
    // dialog's life; the main-menu and restart flows need no such tie because they go on with
    // local copies only.
    co_await engine::scene::UntilDestroyed(*this,
                                           _deps.Get<app::ports::ads::AdsServiceDecorator>()->ShowInterstitialAsync(
                                               InterstitialPlacement::PauseBackGame, false));
    co_await OnHideScreenAsync();
}

// Opens the settings without BeginExit, so the popup can still be closed, restarted or left
// afterwards.
void PauseDialog::GoToSettings() { _deps.Get<app::states::IScreenFlow>()->ShowScreen<keys::SettingsScreen>(true); }

void PauseDialog::GoToMainMenu() {
    if (!BeginExit()) return;
    GoToMainMenuAsync().Forget();
}

engine::tasks::Task<void> PauseDialog::GoToMainMenuAsync() {
    // The popup goes away on the way: the rest reads only these.
    auto ads = _deps.Get<app::ports::ads::AdsServiceDecorator>();
    auto levelLoader = _deps.Get<levels::ILevelLoader>();
    auto uiService = UIService();
    auto machine = _deps.Get<app::states::AppStateMachine>();
    co_await ads->ShowInterstitialAsync(InterstitialPlacement::PauseMain, false);
    // The level is unloaded and the screens are hidden before the machine enters the menu state.
    // From here on no member may be read, since hiding all screens takes this popup too.
    levelLoader->UnloadLevel();
    uiService->HideAllScreens(true);
    machine->Enter<app::states::MainMenuState>();
}

void PauseDialog::Restart() {
    // Checked before BeginExit, so a call that arrives while the popup is inactive or already
    // going away is dropped without marking an exit as begun or disabling the buttons.
    if (!GetSceneObject().IsActiveInHierarchy() || IsHiding() || IsClosing()) return;
    if (!BeginExit()) return;
    RestartAsync().Forget();
}

engine::tasks::Task<void> PauseDialog::RestartAsync() {
    // Everything needed after the wait is fetched now and held by shared pointers in the coroutine
    // frame. A new step below should use a local like these, not _deps.
    auto ads = _deps.Get<app::ports::ads::AdsServiceDecorator>();
    auto analytics = _deps.Get<app::ports::analytics::IAnalyticsByLevelTypeService>();
    auto user = _deps.Get<app::save::User>();
    auto levelLoader = _deps.Get<levels::ILevelLoader>();
    auto uiService = UIService();
    auto machine = _deps.Get<app::states::AppStateMachine>();
    co_await ads->ShowInterstitialAsync(InterstitialPlacement::PauseRestart, false);
    // The failure is reported before the progress is cleared and the level unloaded, so the report
    // is made while the abandoned attempt's state is still in place.
    analytics->FailLevelEvent(app::save::Placement::Pause, levels::LevelType::Default);
    user->ClearLevelProgress();
    levelLoader->UnloadLevel();
    uiService->HideAllScreens(false);
    uiService->FadeOut();
    machine->Enter<app::states::GameplayState>();
    // Sent after GameplayState is entered, so the failure of the old attempt always comes before
    // the start of the new one.
    analytics->StartLevelEvent(StartLevelPlacement::Pause);
}

// ---- debug actions -----------------------------------------------------------------------------------

// A row of testers' buttons along the bottom, made once per showing (the popup is destroyed when hidden).
void PauseDialog::BuildDebugControls() {
    // A repeated OnShow on the same object finds the row by its name and adds no second one.
    if (GetSceneObject().Find(kDebugControls)) return;
    auto& panel = ui_build::Placed(GetSceneObject(), kDebugControls, {0.5f, 0.0f}, {0, 190}, {1020, 230});
    const std::vector<std::pair<const char*, void (PauseDialog::*)()>> actions = {
        {"Win", &PauseDialog::WinCheat},
        {"Open field", &PauseDialog::OpenFullField},
        {"No moves", &PauseDialog::OpenNoMovesCheat},
        {"+10 hints", &PauseDialog::GrantBoostersCheat},
        {"+10 brooms", &PauseDialog::GrantBroomBoostersCheat},
        {"+10 shuffles", &PauseDialog::GrantShuffleCheat},
        {"100 items", &PauseDialog::GrantResourcesCheat}};
    for (size_t i = 0; i < actions.size(); ++i) {
        // Four columns, 252 apart and centred on the panel: i = 0 gives x = -378 and i = 3 gives
        // 378. The fifth action, i = 4, starts the lower row at x = -378, y = -55. With buttons
        // 240 wide the outer edges reach 498, inside the panel's half width of 510; a ninth action
        // would overlap the fifth.
        const float x = (static_cast<float>(i % 4) - 1.5f) * 252.0f;
        const float y = i < 4 ? 55.0f : -55.0f;
        auto& object = ui_build::Placed(panel, actions[i].first, {0.5f, 0.5f}, {x, y}, {240, 96});
        auto& button =
            ui_build::AddButton(object, actions[i].first, ui_build::Hex("#3A3F55"), ui_build::Hex("#FFFFFF"), 30);
        // A listener, not an await: the row is never unbound, so a click checks that the dialog is still there.
        button.onClick.AddListener([life = std::weak_ptr<int>(GetLifeToken()), this, action = actions[i].second] {
            // The token is tested before the member pointer is called, because this may dangle
            // once the dialog is destroyed.
            if (!life.expired()) (this->*action)();
        });
    }
}

void PauseDialog::WinCheat() {
    if (!DebugActions()) return;
    // The bus, the user and the level are taken before Hide, because they are used after it.
    auto signalBus = _deps.Get<engine::signals::SignalBus>();
    auto user = _deps.Get<app::save::User>();
    auto level = _deps.Get<levels::ILevelLoader>()->LevelInfo();
    // OnShow has already banked this time; cleared here, it cannot be counted again by whatever
    // handles the win.
    _deps.Get<app::states::TickableManager>()->ResetElapsedTime();
    if (!IsHiding()) Hide(false);
    // The win screen gets the running event's numbers, as a won level leaves them.
    std::shared_ptr<app::save::WinScreenEventInfo> info;
    if (const auto& events = _deps.Get<app::ports::events::IEventService>(); events->HasActiveEvents()) {
        const auto& data = events->EventData();
        info = std::make_shared<app::save::WinScreenEventInfo>(events->EventInfo(), data.CollectedResources(),
                                                               data.CollectedResourcesAllLevel(),
                                                               events->UnusedResources());
    }
    // Stored before LevelCompleted fires, so a listener that opens the win screen finds it in
    // place. With no active event a null info is stored.
    user->SetWinScreenEventInfo(std::move(info));
    signalBus->Fire(GameplaySignal::LevelCompleted{level});
}

void PauseDialog::OpenFullField() {
    if (!DebugActions()) return;
    // Fired before Hide, so no dependency is read once the popup is on its way out.
    _deps.Get<engine::signals::SignalBus>()->Fire<GameplaySignal::OpenFullField>();
    if (!IsHiding()) Hide(false);
}

void PauseDialog::GrantBoostersCheat() {
    if (!DebugActions()) return;
    _deps.Get<app::save::User>()->ChangeBoosterCount(CheatCount);
}

void PauseDialog::GrantBroomBoostersCheat() {
    if (!DebugActions()) return;
    _deps.Get<app::save::User>()->ChangeBroomBoosterCount(CheatCount);
}

void PauseDialog::GrantShuffleCheat() {
    if (!DebugActions()) return;
    _deps.Get<app::save::User>()->SetShuffleBooster(CheatCount);
}

void PauseDialog::GrantResourcesCheat() {
    if (!DebugActions()) return;
    _deps.Get<app::save::User>()->UpdateResourcesOnLevel(ResourcesCount);
}

void PauseDialog::OpenNoMovesCheat() {
    if (!DebugActions()) return;
    // Cleared before the signal for the same reason as in WinCheat: the time was banked when the
    // popup was shown.
    _deps.Get<app::states::TickableManager>()->ResetElapsedTime();
    _deps.Get<engine::signals::SignalBus>()->Fire<GameplaySignal::MovesLeft>();
}

}  // namespace tessaline::screens
