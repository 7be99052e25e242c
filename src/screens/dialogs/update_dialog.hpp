#pragma once
// The start-up request to install a newer version; a plain screen, not a popup. The close button and
// `image` are shown only for the optional request. Update: reports it and opens the app's store page; the
// dialog stays. Close: reports it, tells the update service the matter is closed, and hides the dialog.
#include <memory>

#include "app/content/screen_keys.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "app/ports/update/i_update_popup_service.hpp"
#include "engine/di/deps.hpp"
#include "engine/ui/button.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "foundation/ui_core/ui_screen.hpp"
#include "platform/os/url_opener.hpp"
#include "screens/controls/button_binding.hpp"

namespace tessaline::screens {

class UpdateDialog final : public foundation::ui_core::UIScreen {
public:
    using Key = app::content::screen_keys::UpdateDialog;
    // The app's details page in the store, in English for the US.
    static constexpr const char* kStorePage =
        "https://play.google.com/store/apps/details?id=com.tessaline.game&hl=en&gl=US";

    using Dependencies =
        engine::di::Deps<foundation::ui_core::IUiService, engine::di::Optional<app::ports::analytics::IAnalytics>,
                         app::ports::update::IUpdatePopupService, platform::os::IUrlOpener>;
    void Inject(std::shared_ptr<foundation::ui_core::IUiService> uiService,
                std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
                std::shared_ptr<app::ports::update::IUpdatePopupService> updatePopupService,
                std::shared_ptr<platform::os::IUrlOpener> urlOpener);

    // Authored: {"updateButton": path, "closeButton": path, "image": path}.
    engine::scene::ObjectPtr<engine::ui::Button> updateButton, closeButton;
    engine::scene::ObjectPtr<engine::scene::SceneObject> image;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    void OnUpdateClick();
    void OnCloseClick();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<app::ports::analytics::IAnalytics> _analytics;
    std::shared_ptr<app::ports::update::IUpdatePopupService> _updatePopupService;
    std::shared_ptr<platform::os::IUrlOpener> _urlOpener;
    ButtonBinding _updateBinding, _closeBinding;
};

}  // namespace tessaline::screens
