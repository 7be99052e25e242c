#pragma once
// TutorialGarbageDialog: the three-page explanation of the trash category. Enabling shows the first page
// (the other two are hidden). `continueButton` turns the pages: to the second, then to the third (the page
// dots move on each time, and the button then reads the localised "Ok"); on the third page each press raises
// OnClose and closes the popup. The button stays active while the popup closes. The opener records the
// tutorial as passed from OnClose.
#include <memory>

#include "app/content/screen_keys.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/signals/event.hpp"
#include "engine/tasks/task.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "screens/controls/button_binding.hpp"
#include "screens/dialogs/ui_quorvel_dialog.hpp"

namespace tessaline::game::presentation {
class PointsBarView;
}

namespace tessaline::screens {

class TutorialGarbageDialog final : public UIQuorvelDialog {
public:
    using Key = app::content::screen_keys::TutorialGarbageDialog;
    // Localisation key of the last page's button text.
    static constexpr const char* OkTranslationId = "Ok";

    using Dependencies = engine::di::Deps<foundation::ui_core::IUiService>;

    // Authored.
    engine::scene::ObjectPtr<engine::ui::Button> continueButton;
    engine::scene::ObjectPtr<engine::ui::Text> continueButtonText;
    engine::scene::ObjectPtr<engine::scene::SceneObject> firstDescription, secondDescription, thirdDescription;
    engine::scene::ObjectPtr<game::presentation::PointsBarView> pointsBarView;

    // Raised by each press of Continue on the last page, before the closing.
    engine::signals::Event<> OnClose;

    void OnContinueButtonClick();
    // 0, 1 or 2: the page shown.
    int Page() const;

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::tasks::Task<void> OnContinueButtonClickAsync();
    engine::tasks::Task<void> SetOkTextAsync();

    ButtonBinding _continueBinding;
};

}  // namespace tessaline::screens
