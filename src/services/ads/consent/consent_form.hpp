#pragma once
// The consent form: the game's ConsentDialog over the screens; NotShown without a screen service.
#include <memory>

#include "engine/di/deps.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "services/ads/consent/i_consent_form.hpp"

namespace tessaline::services::ads {

class ConsentForm final : public IConsentForm {
public:
    // The screen service exists only with a UI root; without one the form is not shown.
    using Dependencies = engine::di::Deps<engine::di::Optional<foundation::ui_core::IUiService>>;
    explicit ConsentForm(std::shared_ptr<foundation::ui_core::IUiService> ui) : _ui(std::move(ui)) {}
    engine::tasks::Task<ConsentFormAnswer> ShowAsync() override;

private:
    std::shared_ptr<foundation::ui_core::IUiService> _ui;
};

}  // namespace tessaline::services::ads
