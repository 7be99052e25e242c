#include "screens/dialogs/notice_dialogs.hpp"

#include "app/signals/gameplay_signals.hpp"
#include "engine/scene/json_fields.hpp"
#include "engine/scene/template_context.hpp"

namespace tessaline::screens {

void NoticeDialog::Inject(std::shared_ptr<foundation::ui_core::IUiService> uiService,
                          std::shared_ptr<engine::signals::SignalBus> signalBus) {
    UIQuorvelDialog::Inject(std::move(uiService));
    _signalBus = std::move(signalBus);
}

void NoticeDialog::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    UIQuorvelDialog::Deserialize(fields, ctx);
    std::string path;
    if (engine::scene::ReadField(fields, "cancel", path)) cancel = ctx.GetComponent<engine::ui::Button>(path);
}

void NoticeDialog::OnEnable() {
    UIQuorvelDialog::OnEnable();
    _cancelBinding.Bind(cancel.Get(), *this, [this] { OnCancelClick(); });
}

void NoticeDialog::OnDisable() {
    _cancelBinding.Unbind();
    UIQuorvelDialog::OnDisable();
}

void NoticeDialog::OnCancelClick() {
    if (_closed) return;
    _closed = true;
    BeforeClose();
    OnHideScreenAsync().Forget();
    if (auto* button = cancel.Get()) button->SetInteractable(false);
}

void CheckInternetConnectionDialog::BeforeClose() {
    if (_signalBus) _signalBus->Fire<app::signals::GameplaySignal::OnCloseCheckConnectionScreen>();
}

}  // namespace tessaline::screens
