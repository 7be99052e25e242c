/*
 * Passes the injected services to both description panels, then uses the user's flags and a remote
 * setting to choose which root object is visible. Initialisation comes before the roots are
 * switched, so a panel already has its services when its root turns active. The choice is made
 * once per enable, and a setting that changes later is not picked up until the next one.
 */
#include "game/presentation/tutorials/tutorial_panel_ui.hpp"

#include "app/save/user.hpp"
#include "game/presentation/template_fields.hpp"
#include "game/presentation/tutorials/tutorial_description_view.hpp"

namespace tessaline::game::presentation::tutorials {

void TutorialPanelUI::Inject(std::shared_ptr<app::save::User> user,
                             std::shared_ptr<engine::signals::SignalBus> signalBus,
                             std::shared_ptr<app::config::GeneralSettingsConfigProvider> generalSettingsConfigProvider,
                             std::shared_ptr<app::content::TutorialDescriptionConfig> tutorialDescriptionConfig) {
    _user = std::move(user);
    _signalBus = std::move(signalBus);
    _generalSettingsConfigProvider = std::move(generalSettingsConfigProvider);
    _tutorialDescriptionConfig = std::move(tutorialDescriptionConfig);
}

void TutorialPanelUI::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    root = fields::ObjectAt(f, "root", ctx);
    rootVersion3 = fields::ObjectAt(f, "rootVersion3", ctx);
    tutorialDescriptionView = fields::ComponentAt<TutorialDescriptionView>(f, "tutorialDescriptionView", ctx);
    tutorialDescriptionViewVersion3 =
        fields::ComponentAt<TutorialDescriptionViewVersion3>(f, "tutorialDescriptionViewVersion3", ctx);
}

void TutorialPanelUI::OnEnable() {
    if (!_user) return;  // not injected
    // The two pointers have different types, so each is cast to the shared base to fit in one
    // list. A panel that is not set in the template stays null and is skipped.
    for (TutorialDescriptionViewBase* panel :
         {static_cast<TutorialDescriptionViewBase*>(tutorialDescriptionView),
          static_cast<TutorialDescriptionViewBase*>(tutorialDescriptionViewVersion3)})
        if (panel) panel->Initialize(_signalBus, _generalSettingsConfigProvider, _tutorialDescriptionConfig);
    // Both panels are initialised by now, even when the tutorial is inactive and the roots keep
    // their authored state.
    const bool active = !_user->IsTutorialFinished() || _user->IsTutorialFromSettings();
    if (!active) return;
    const bool version3 = _generalSettingsConfigProvider->GetConfigInstance().new_tutorial;
    // The hidden one first, so only the chosen panel is ever enabled.
    fields::SetActive(version3 ? root : rootVersion3, false);
    // With new_tutorial on, root has just been switched off and rootVersion3 comes on here; with
    // it off, the roles swap.
    fields::SetActive(version3 ? rootVersion3 : root, true);
}

}  // namespace tessaline::game::presentation::tutorials
