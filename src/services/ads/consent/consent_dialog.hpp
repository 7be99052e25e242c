#pragma once
// The consent form: why ads are personalised, with "consent" and "do not consent". Either button answers once
// and closes the dialog; a dialog that goes without an answer answers Dismissed.
#include <optional>

#include "app/content/screen_keys.hpp"
#include "engine/core/type_name.hpp"
#include "engine/tasks/task_completion_source.hpp"
#include "engine/ui/button.hpp"
#include "screens/controls/button_binding.hpp"
#include "screens/dialogs/ui_quorvel_dialog.hpp"
#include "services/ads/consent/i_consent_form.hpp"

namespace tessaline::services::ads {

class ConsentDialog final : public screens::UIQuorvelDialog {
public:
    using Key = app::content::screen_keys::ConsentDialog;
    ~ConsentDialog() override;

    // Authored: {"consentButton": path, "refuseButton": path}.
    engine::scene::ObjectPtr<engine::ui::Button> consentButton, refuseButton;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    // Completes with the player's answer.
    engine::tasks::Task<ConsentFormAnswer> Answer();
    void OnAnswer(bool given);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::tasks::TaskCompletionSource<ConsentFormAnswer> _answer;
    screens::ButtonBinding _consentBinding, _refuseBinding;
};

}  // namespace tessaline::services::ads

TESSALINE_TYPE_NAME(tessaline::services::ads::ConsentDialog, "tessaline.services.ads.ConsentDialog");
