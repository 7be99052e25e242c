/*
 * Picks the variant of the intro popup from remote config each time the dialog is enabled, and
 * keeps its button wired only while it stays enabled. Deserialize resolves the authored objects
 * and Inject supplies the two config providers; OnEnable then reads both through SetTutorialView.
 * Closing is handed to the base class, whose closing state also serves as the guard against a
 * second tap.
 */
#include "screens/dialogs/tutorial_dialog.hpp"

#include "screens/controls/template_refs.hpp"

namespace tessaline::screens {

void TutorialDialog::Inject(std::shared_ptr<foundation::ui_core::IUiService> uiService,
                            std::shared_ptr<app::config::IndicatorConfigProvider> indicatorConfigProvider,
                            std::shared_ptr<app::config::GeneralSettingsConfigProvider> generalSettingsConfigProvider) {
    UIQuorvelDialog::Inject(std::move(uiService));
    _indicatorConfigProvider = std::move(indicatorConfigProvider);
    _generalSettingsConfigProvider = std::move(generalSettingsConfigProvider);
}

void TutorialDialog::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    UIQuorvelDialog::Deserialize(fields, ctx);
    closeButton = RefComponent<engine::ui::Button>(fields, "closeButton", ctx);
    generalView = RefObject(fields, "generalView", ctx);
    indicatorView = RefObject(fields, "indicatorView", ctx);
    tutorialVersion3 = RefObjects(fields, "tutorialVersion3", ctx);
}

void TutorialDialog::OnEnable() {
    UIQuorvelDialog::OnEnable();
    _closeBinding.Bind(closeButton.Get(), *this, [this] { OnCloseButtonClick(); });
    SetTutorialView();
}

void TutorialDialog::OnDisable() {
    _closeBinding.Unbind();
    UIQuorvelDialog::OnDisable();
}

// A missing provider counts as its flag being off. With neither provider, generalView is shown,
// indicatorView is hidden and the tutorialVersion3 objects are shown.
void TutorialDialog::SetTutorialView() {
    const bool chips = _indicatorConfigProvider && _indicatorConfigProvider->GetConfigInstance().CategoryIndicator();
    SetActive(generalView, !chips);
    SetActive(indicatorView, chips);
    const bool version3 =
        _generalSettingsConfigProvider && _generalSettingsConfigProvider->GetConfigInstance().new_tutorial;
    for (const auto& object : tutorialVersion3) SetActive(object, !version3);
}

void TutorialDialog::OnCloseButtonClick() {
    if (IsClosing()) return;
    OnHideScreenAsync().Forget();
    // Without a closing clip the hide is reached with no wait in between, so the button is looked
    // up again here and checked for null.
    if (auto* button = closeButton.Get()) button->SetInteractable(false);
}

}  // namespace tessaline::screens
