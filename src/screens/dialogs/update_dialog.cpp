/*
 * Presents the update request in its forced or optional form and turns the two buttons into
 * analytics reports and actions. The update service holds the state: whether the request is forced
 * is asked again on enabling and on each click, not kept in the dialog. Bindings last from
 * OnEnable to OnDisable.
 */
#include "screens/dialogs/update_dialog.hpp"

#include "screens/dialogs/notice_dialogs.hpp"

#include "screens/controls/template_refs.hpp"

namespace tessaline::screens {

using app::ports::analytics::UpdateAction;

void UpdateDialog::Inject(std::shared_ptr<foundation::ui_core::IUiService> uiService,
                          std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
                          std::shared_ptr<app::ports::update::IUpdatePopupService> updatePopupService,
                          std::shared_ptr<platform::os::IUrlOpener> urlOpener) {
    UIScreen::Inject(std::move(uiService));
    _analytics = std::move(analytics);
    _updatePopupService = std::move(updatePopupService);
    _urlOpener = std::move(urlOpener);
}

void UpdateDialog::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    UIScreen::Deserialize(fields, ctx);
    updateButton = RefComponent<engine::ui::Button>(fields, "updateButton", ctx);
    closeButton = RefComponent<engine::ui::Button>(fields, "closeButton", ctx);
    image = RefObject(fields, "image", ctx);
}

void UpdateDialog::OnEnable() {
    UIScreen::OnEnable();
    // Without the service the buttons stay unbound, nothing is reported and the layout remains as
    // authored.
    if (!_updatePopupService) return;
    const bool forced = _updatePopupService->UpdatePopupForced();
    if (auto* button = closeButton.Get()) button->GetSceneObject().SetActive(!forced);
    if (auto* picture = image.Get()) picture->SetActive(!forced);
    _updateBinding.Bind(updateButton.Get(), *this, [this] { OnUpdateClick(); });
    _closeBinding.Bind(closeButton.Get(), *this, [this] { OnCloseClick(); });
    // Sent on each enabling, so a dialog enabled twice reports two shows.
    _analytics->g_update_show({forced});
}

void UpdateDialog::OnDisable() {
    _updateBinding.Unbind();
    _closeBinding.Unbind();
    UIScreen::OnDisable();
}

void UpdateDialog::OnUpdateClick() {
    _analytics->g_update_action({_updatePopupService->UpdatePopupForced(), UpdateAction::button});
    // Nothing marks the request as handled, so each further tap reports and opens the page again.
    OpenLinkOrTell(_urlOpener, UIService(), kStorePage).Forget();
}

void UpdateDialog::OnCloseClick() {
    // The forced test holds even if the click comes by a way other than the hidden button. The
    // Closed() test turns away a tap that lands while the dialog is still hiding, which would
    // otherwise report a second cancel.
    if (_updatePopupService->UpdatePopupForced() || _updatePopupService->Closed()) return;
    // The literal false is the forced flag: a forced request has already returned above.
    _analytics->g_update_action({false, UpdateAction::cancel});
    _updatePopupService->CloseDialog();
    if (!IsHiding()) Hide(true);
}

}  // namespace tessaline::screens
