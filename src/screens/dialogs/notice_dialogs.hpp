#pragma once
// The notices that something could not be reached. CheckInternetConnectionDialog (no network): its
// `cancel` button fires GameplaySignal.OnCloseCheckConnectionScreen, starts the closing and stops taking
// taps. ServerErrorDialog (network, but the content could not be fetched) and UnsavedProgressDialog (the data
// folder cannot take the progress): `cancel` closes it; no signal. Each closes once, however often it is tapped.
// Shown with a NoticeMessage, a notice shows that title and text (entries of the default table) instead of its
// authored ones.
#include <memory>
#include <string>

#include "app/content/screen_keys.hpp"
#include "engine/di/deps.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/ui/button.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "platform/os/url_opener.hpp"
#include "screens/controls/button_binding.hpp"
#include "screens/dialogs/ui_quorvel_dialog.hpp"

namespace tessaline::screens {

class LocalizeStringEvent;

struct NoticeMessage {
    std::string title;
    std::string body;
};

class NoticeDialog : public UIQuorvelDialog {
public:
    using UIScreen::ShowAsync;
    engine::tasks::Task<void> ShowAsync(NoticeMessage message, bool animate = true);

    using Dependencies = engine::di::Deps<foundation::ui_core::IUiService, engine::signals::SignalBus>;
    void Inject(std::shared_ptr<foundation::ui_core::IUiService> uiService,
                std::shared_ptr<engine::signals::SignalBus> signalBus);

    // Authored: {"cancel": "<path of the button>", "title": "<path of its label>", "body": "<path>"}.
    engine::scene::ObjectPtr<engine::ui::Button> cancel;
    engine::scene::ObjectPtr<LocalizeStringEvent> title, body;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    void OnCancelClick();

protected:
    void OnEnable() override;
    void OnDisable() override;
    virtual void BeforeClose() {}

    std::shared_ptr<engine::signals::SignalBus> _signalBus;

private:
    ButtonBinding _cancelBinding;
    bool _closed = false;
};

class CheckInternetConnectionDialog final : public NoticeDialog {
public:
    using Key = app::content::screen_keys::CheckInternetConnectionDialog;

protected:
    void BeforeClose() override;
};

class ServerErrorDialog final : public NoticeDialog {
public:
    using Key = app::content::screen_keys::ServerErrorDialog;
};

class UnsavedProgressDialog final : public NoticeDialog {
public:
    using Key = app::content::screen_keys::UnsavedProgressDialog;
};

// Opens the address through the desktop; when that fails the player is told so in a notice.
inline constexpr const char* kLinkNotOpenedTitle = "Link not opened";
inline constexpr const char* kLinkNotOpenedText = "The link could not be opened on this device.";
engine::tasks::Task<void> OpenLinkOrTell(std::shared_ptr<platform::os::IUrlOpener> opener,
                                         std::shared_ptr<foundation::ui_core::IUiService> screens, std::string url);

}  // namespace tessaline::screens
