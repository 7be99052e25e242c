#include "screens/menus/tutorial_screen.hpp"

#include "app/states/menu_states.hpp"
#include "screens/controls/template_refs.hpp"

namespace tessaline::screens {

void TutorialScreen::Inject(std::shared_ptr<foundation::ui_core::IUiService> uiService,
                            std::shared_ptr<app::save::User> user,
                            std::shared_ptr<app::states::AppStateMachine> appStateMachine) {
    UIScreen::Inject(std::move(uiService));
    _user = std::move(user);
    _appStateMachine = std::move(appStateMachine);
}

void TutorialScreen::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    UIScreen::Deserialize(fields, ctx);
    startButton = RefComponent<engine::ui::Button>(fields, "startButton", ctx);
}

void TutorialScreen::OnShow() {
    _finished = false;
    if (auto* b = startButton.Get()) b->SetInteractable(true);
    _binding.Bind(startButton.Get(), *this, [this] { FinishTutorial(); });
}

void TutorialScreen::OnHide() { _binding.Unbind(); }

void TutorialScreen::FinishTutorial() {
    if (_finished) return;
    _finished = true;
    if (auto* b = startButton.Get()) b->SetInteractable(false);
    _user->SetIsTutorialFinished(true);
    _user->SetIsTutorialFromSettings(false);
    _appStateMachine->Enter<app::states::TutorialCompletedState>();
}

}  // namespace tessaline::screens
