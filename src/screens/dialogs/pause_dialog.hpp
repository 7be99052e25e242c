#pragma once
// The popup of the in-level pause button. While shown it holds the sound and vibration switches and the
// settings, main-menu, restart and close buttons. Showing it banks the attempt time played so far (by the
// loaded level's kind); hiding it drops the time spent in it. Close, main menu and restart each wait for an
// interstitial first; they run once per showing, however often any of them is tapped. With the remote
// haptic section off the vibration switch is hidden and `popupBackground` is kHiddenSwitchHeight shorter.
// The debug actions are public operations for testers' tools, offered by a row of buttons that exists only
// with the debug tools on (DebugTools: a debug build, or --debug-tools); without them they do nothing.
#include <memory>

#include "app/config/config_providers_fwd.hpp"
#include "app/content/screen_keys.hpp"
#include "app/device/audio_service.hpp"
#include "app/device/haptic_service.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "app/save/user_fwd.hpp"
#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "app/ports/analytics/i_analytics_by_level_type_service.hpp"
#include "app/states/i_screen_flow.hpp"
#include "app/ports/daily_bonus/i_daily_challenge_manager.hpp"
#include "app/ports/events/i_event_service.hpp"
#include "app/states/tickable_manager.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/ui/button.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "screens/controls/button_binding.hpp"
#include "screens/debug_tools.hpp"
#include "screens/dialogs/ui_quorvel_dialog.hpp"
#include "screens/settings/toggle_button.hpp"

namespace tessaline::app::states {
class AppStateMachine;
}

namespace tessaline::screens {

class PauseDialog final : public UIQuorvelDialog {
public:
    using Key = app::content::screen_keys::PauseDialog;
    static constexpr int CheatCount = 10;
    static constexpr int ResourcesCount = 100;
    static constexpr float kHiddenSwitchHeight = 168.0f;
    static constexpr const char* kDebugControls = "debugActions";

    using Dependencies =
        engine::di::Deps<foundation::ui_core::IUiService, app::save::User, engine::signals::SignalBus,
                         levels::ILevelLoader, app::ports::ads::AdsServiceDecorator, app::states::AppStateMachine,
                         app::states::TickableManager, app::ports::analytics::IAnalyticsByLevelTypeService,
                         app::ports::analytics::IAnalytics, app::states::IScreenFlow, app::config::HapticConfigProvider,
                         app::ports::daily_bonus::IDailyChallengeManager, app::device::IHapticService,
                         app::device::IAudioService, DebugTools, app::ports::events::IEventService>;
    void Inject(std::shared_ptr<foundation::ui_core::IUiService> uiService, std::shared_ptr<app::save::User> user,
                std::shared_ptr<engine::signals::SignalBus> signalBus,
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
                std::shared_ptr<app::device::IAudioService> audioService, std::shared_ptr<DebugTools> debugTools,
                std::shared_ptr<app::ports::events::IEventService> events);

    engine::scene::ObjectPtr<engine::ui::Button> restartButton, goToMainMenuButton, goToSettingButton, closeButton;
    engine::scene::ObjectPtr<SoundToggle> soundToggle;
    engine::scene::ObjectPtr<HapticToggle> hapticToggle;
    engine::scene::ObjectPtr<engine::scene::SceneObject> popupBackground;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    void OnCloseButtonClick();
    void GoToSettings();
    void GoToMainMenu();
    void Restart();
    // True once close, main menu or restart has begun.
    bool IsExiting() const { return _exiting; }

    // Debug actions.
    void WinCheat();
    void OpenFullField();
    void GrantBoostersCheat();
    void GrantBroomBoostersCheat();
    void GrantShuffleCheat();
    void GrantResourcesCheat();
    void OpenNoMovesCheat();

protected:
    void OnShow() override;
    void OnHide() override;
    void OnCancel() override;

private:
    bool DebugActions() const { return _debugTools->enabled; }
    void BuildDebugControls();
    // Marks the exit flow as begun and stops the exit buttons; false when one had begun already.
    bool BeginExit();
    engine::tasks::Task<void> CloseAsync();
    engine::tasks::Task<void> GoToMainMenuAsync();
    engine::tasks::Task<void> RestartAsync();

    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<levels::ILevelLoader> _levelLoader;
    std::shared_ptr<app::ports::ads::AdsServiceDecorator> _ads;
    std::shared_ptr<app::states::AppStateMachine> _appStateMachine;
    std::shared_ptr<app::states::TickableManager> _tickableManager;
    std::shared_ptr<app::ports::analytics::IAnalyticsByLevelTypeService> _analytics;
    std::shared_ptr<app::ports::analytics::IAnalytics> _gameAnalytics;
    std::shared_ptr<app::states::IScreenFlow> _screenFlow;
    std::shared_ptr<app::config::HapticConfigProvider> _hapticConfigProvider;
    std::shared_ptr<app::ports::daily_bonus::IDailyChallengeManager> _dailyChallengeManager;
    std::shared_ptr<app::device::IHapticService> _hapticService;
    std::shared_ptr<app::device::IAudioService> _audioService;
    std::shared_ptr<DebugTools> _debugTools;
    std::shared_ptr<app::ports::events::IEventService> _events;

    ButtonBinding _restartBinding, _mainMenuBinding, _settingsBinding, _closeBinding;
    bool _exiting = false;
    bool _backgroundShortened = false;
};

}  // namespace tessaline::screens
