#pragma once
// TutorialDialog: the intro popup the tutorial screen opens. When enabled it shows `generalView` (remote
// `category_indicator` off) or `indicatorView` (on), and the objects of `tutorialVersion3` only with the remote
// `new_tutorial` off. `closeButton` starts the closing and stops taking taps, so a second tap does nothing.
#include <memory>
#include <vector>

#include "app/config/config_providers.hpp"
#include "app/content/screen_keys.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/button.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "screens/controls/button_binding.hpp"
#include "screens/dialogs/ui_quorvel_dialog.hpp"

namespace tessaline::screens {

class TutorialDialog final : public UIQuorvelDialog {
public:
    using Key = app::content::screen_keys::TutorialDialog;
    using Dependencies = engine::di::Deps<foundation::ui_core::IUiService, app::config::IndicatorConfigProvider,
                                          app::config::GeneralSettingsConfigProvider>;
    void Inject(std::shared_ptr<foundation::ui_core::IUiService> uiService,
                std::shared_ptr<app::config::IndicatorConfigProvider> indicatorConfigProvider,
                std::shared_ptr<app::config::GeneralSettingsConfigProvider> generalSettingsConfigProvider);

    // Authored.
    engine::scene::ObjectPtr<engine::ui::Button> closeButton;
    engine::scene::ObjectPtr<engine::scene::SceneObject> generalView, indicatorView;
    std::vector<engine::scene::ObjectPtr<engine::scene::SceneObject>> tutorialVersion3;

    void SetTutorialView();
    void OnCloseButtonClick();

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<app::config::IndicatorConfigProvider> _indicatorConfigProvider;
    std::shared_ptr<app::config::GeneralSettingsConfigProvider> _generalSettingsConfigProvider;
    ButtonBinding _closeBinding;
};

}  // namespace tessaline::screens
