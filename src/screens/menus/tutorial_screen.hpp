#pragma once
// TutorialScreen: shown at start-up to a player who has not finished the tutorial, and from the settings to
// replay it. Until the field tutorial is built it is a how-to-play card: its start button ends the tutorial as
// the tutorial's win does (the tutorial is finished, a replay from the settings is over) and the
// tutorial-completed state takes over (the tutorial win screen, then the first level). Only the first tap counts.
#include <memory>

#include "app/content/screen_keys.hpp"
#include "app/save/user.hpp"
#include "app/states/app_state_machine.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/ui/button.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "foundation/ui_core/ui_screen.hpp"
#include "screens/controls/button_binding.hpp"

namespace tessaline::screens {

class TutorialScreen final : public foundation::ui_core::UIScreen {
public:
    using Key = app::content::screen_keys::TutorialScreen;
    using Dependencies =
        engine::di::Deps<foundation::ui_core::IUiService, app::save::User, app::states::AppStateMachine>;
    void Inject(std::shared_ptr<foundation::ui_core::IUiService> uiService, std::shared_ptr<app::save::User> user,
                std::shared_ptr<app::states::AppStateMachine> appStateMachine);

    engine::scene::ObjectPtr<engine::ui::Button> startButton;

    void FinishTutorial();
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnShow() override;
    void OnHide() override;

private:
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<app::states::AppStateMachine> _appStateMachine;
    ButtonBinding _binding;
    bool _finished = false;
};

}  // namespace tessaline::screens
