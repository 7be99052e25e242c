/*
 * Closes a notice at most once, and raises one itself when a link did not open. Deserialize finds
 * the button and labels, ShowAsync fills the labels before the base show begins, and the cancel
 * binding lives from OnEnable to OnDisable. A tap runs BeforeClose, the hook a subclass can
 * override, and only then starts the hiding.
 */
#include "screens/dialogs/notice_dialogs.hpp"

#include "app/signals/gameplay_signals.hpp"
#include "engine/scene/json_fields.hpp"
#include "engine/scene/template_context.hpp"
#include "screens/controls/localize_string_event.hpp"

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
    // The comma operator empties path before the read, so the title cannot inherit the button's
    // path.
    if (path.clear(), engine::scene::ReadField(fields, "title", path))
        title = ctx.GetComponent<LocalizeStringEvent>(path);
    if (path.clear(), engine::scene::ReadField(fields, "body", path))
        body = ctx.GetComponent<LocalizeStringEvent>(path);
}

engine::tasks::Task<void> NoticeDialog::ShowAsync(NoticeMessage message, bool animate) {
    // A label that was not authored is skipped, so a message can still be shown with just one of
    // the two.
    if (auto* label = title.Get()) label->SetEntry(message.title);
    if (auto* label = body.Get()) label->SetEntry(message.body);
    return UIScreen::ShowAsync(animate);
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
    // Set before anything else runs, so a second click during BeforeClose or the hiding returns at
    // once.
    _closed = true;
    BeforeClose();
    OnHideScreenAsync().Forget();
    if (auto* button = cancel.Get()) button->SetInteractable(false);
}

engine::tasks::Task<void> OpenLinkOrTell(std::shared_ptr<platform::os::IUrlOpener> opener,
                                         std::shared_ptr<foundation::ui_core::IUiService> screens, std::string url) {
    // Named tasks and values across the awaits (g++ 12 mishandles temporaries in co_await expressions).
    bool opened = false;
    if (opener) {
        engine::tasks::Task<bool> open = opener->OpenURLAsync(url);
        opened = co_await open;
    }
    // A null opener leaves opened false and so counts as a failure; without screens there is
    // nowhere to show the notice.
    if (opened || !screens) co_return;
    NoticeMessage message{kLinkNotOpenedTitle, kLinkNotOpenedText};
    engine::tasks::Task<ServerErrorDialog*> notice = screens->ShowScreenAsync<ServerErrorDialog>(std::move(message));
    co_await notice;
}

void CheckInternetConnectionDialog::BeforeClose() {
    if (_signalBus) _signalBus->Fire<app::signals::GameplaySignal::OnCloseCheckConnectionScreen>();
}

}  // namespace tessaline::screens
