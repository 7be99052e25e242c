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
#include "app/save/user_fwd.hpp"
#include "engine/di/injected.hpp"
#include "engine/scene/object_ptr.hpp"
#include "screens/controls/button_binding.hpp"
#include "screens/dialogs/ui_quorvel_dialog.hpp"

namespace tessaline::engine::signals {
class SignalBus;
}
namespace tessaline::engine::ui {
class Button;
}
namespace tessaline::foundation::ui_core {
class IUiService;
}
namespace tessaline::levels {
class ILevelLoader;
}
namespace tessaline::app::device {
class IAudioService;
class IHapticService;
}  // namespace tessaline::app::device
namespace tessaline::app::ports::ads {
class AdsServiceDecorator;
}
namespace tessaline::app::ports::analytics {
class IAnalytics;
class IAnalyticsByLevelTypeService;
}  // namespace tessaline::app::ports::analytics
namespace tessaline::app::ports::daily_bonus {
class IDailyChallengeManager;
}
namespace tessaline::app::ports::events {
class IEventService;
}
namespace tessaline::app::states {
class AppStateMachine;
class IScreenFlow;
class TickableManager;
}  // namespace tessaline::app::states

namespace tessaline::screens {

struct DebugTools;
class SoundToggle;
class HapticToggle;

class PauseDialog final : public UIQuorvelDialog {
public:
    using Key = app::content::screen_keys::PauseDialog;
    static constexpr int CheatCount = 10;
    static constexpr int ResourcesCount = 100;
    static constexpr float kHiddenSwitchHeight = 168.0f;
    static constexpr const char* kDebugControls = "debugActions";

    using Dependencies = engine::di::Injected<
        foundation::ui_core::IUiService, app::save::User, engine::signals::SignalBus, levels::ILevelLoader,
        app::ports::ads::AdsServiceDecorator, app::states::AppStateMachine, app::states::TickableManager,
        app::ports::analytics::IAnalyticsByLevelTypeService, app::ports::analytics::IAnalytics,
        app::states::IScreenFlow, app::config::HapticConfigProvider, app::ports::daily_bonus::IDailyChallengeManager,
        app::device::IHapticService, app::device::IAudioService, DebugTools, app::ports::events::IEventService>;
    void Inject(Dependencies deps);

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
    bool DebugActions() const;
    void BuildDebugControls();
    // Marks the exit flow as begun and stops the exit buttons; false when one had begun already.
    bool BeginExit();
    engine::tasks::Task<void> CloseAsync();
    engine::tasks::Task<void> GoToMainMenuAsync();
    engine::tasks::Task<void> RestartAsync();

    Dependencies _deps;

    ButtonBinding _restartBinding, _mainMenuBinding, _settingsBinding, _closeBinding;
    bool _exiting = false;
    bool _backgroundShortened = false;
};

}  // namespace tessaline::screens
