#pragma once
// TutorialWinScreen: shown by the tutorial-completed state after the first tutorial level. It moves the level
// index past the tutorial (0 -> 1), shows "Lvl {0}" on its button, unloads the tutorial level and lets the
// button take taps 500 ms after opening; the button starts (or continues) the current level once.
#include <memory>

#include "app/content/screen_keys.hpp"
#include "app/device/audio_service.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "app/save/user_fwd.hpp"
#include "app/ports/analytics/i_analytics_by_level_type_service.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/i_screen_flow.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/object_ptr.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "foundation/ui_core/ui_screen.hpp"
#include "screens/controls/button_binding.hpp"
#include "screens/controls/new_game_button.hpp"

namespace tessaline::screens {

class TutorialWinScreen final : public foundation::ui_core::UIScreen {
public:
    using Key = app::content::screen_keys::TutorialWinScreen;
    static constexpr int Delay = 500;  // ms

    using Dependencies =
        engine::di::Deps<foundation::ui_core::IUiService, app::save::User, levels::ILevelLoader,
                         app::states::AppStateMachine, app::states::IScreenFlow,
                         app::ports::analytics::IAnalyticsByLevelTypeService, app::device::IAudioService>;
    void Inject(std::shared_ptr<foundation::ui_core::IUiService> uiService, std::shared_ptr<app::save::User> user,
                std::shared_ptr<levels::ILevelLoader> levelLoader,
                std::shared_ptr<app::states::AppStateMachine> appStateMachine,
                std::shared_ptr<app::states::IScreenFlow> screenFlow,
                std::shared_ptr<app::ports::analytics::IAnalyticsByLevelTypeService> analytics,
                std::shared_ptr<app::device::IAudioService> audioService);

    engine::scene::ObjectPtr<NewGameButton> newGameButton;
    app::device::AudioClipReference winSfx;

    void PlayNextLevel();
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnShow() override;
    void OnHide() override;

private:
    engine::tasks::Task<void> EnableButtonLater();

    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<levels::ILevelLoader> _levelLoader;
    std::shared_ptr<app::states::AppStateMachine> _appStateMachine;
    std::shared_ptr<app::states::IScreenFlow> _screenFlow;
    std::shared_ptr<app::ports::analytics::IAnalyticsByLevelTypeService> _analytics;
    std::shared_ptr<app::device::IAudioService> _audioService;
    ButtonBinding _binding;
    bool _started = false;
};

}  // namespace tessaline::screens
