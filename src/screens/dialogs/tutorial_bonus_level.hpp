#pragma once
// TutorialBonusLevel: the greeting of the first bonus level. While it is enabled the level's field takes no
// pointer input and the attempt timer counts the time spent on it (reset when enabled). `closeButton` reports
// that time in whole seconds (BonusLevelsAnalytics.SendTutorialEvent, through the bonus-level manager) and
// starts the closing; taps during the closing do nothing more. When disabled it records the greeting as
// passed (TutorialType.BonusLevelGreeting) and gives the field its input back.
#include <memory>

#include "app/content/screen_keys.hpp"
#include "app/save/user_fwd.hpp"
#include "app/ports/daily_bonus/i_bonus_level_manager.hpp"
#include "app/states/tickable_manager.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/ui/button.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "screens/controls/button_binding.hpp"
#include "screens/dialogs/ui_quorvel_dialog.hpp"

namespace tessaline::game {
class IGamePlayFieldHandler;
}

namespace tessaline::screens {

class TutorialBonusLevel final : public UIQuorvelDialog {
public:
    using Key = app::content::screen_keys::TutorialBonusLevel;
    using Dependencies = engine::di::Deps<foundation::ui_core::IUiService, app::save::User,
                                          engine::di::Optional<app::ports::daily_bonus::IBonusLevelManager>,
                                          engine::di::Optional<app::states::TickableManager>>;
    void Inject(std::shared_ptr<foundation::ui_core::IUiService> uiService, std::shared_ptr<app::save::User> user,
                std::shared_ptr<app::ports::daily_bonus::IBonusLevelManager> bonusLevelManager,
                std::shared_ptr<app::states::TickableManager> tickableManager);

    // Authored.
    engine::scene::ObjectPtr<engine::ui::Button> closeButton;

    void OnCloseButton();
    // Seconds counted on the greeting so far.
    float TutorialTimePassed() const { return _tutorialTimePassed; }

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    game::IGamePlayFieldHandler* Field() const;

    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<app::ports::daily_bonus::IBonusLevelManager> _bonusLevelManager;
    std::shared_ptr<app::states::TickableManager> _tickableManager;
    ButtonBinding _closeBinding;
    float _tutorialTimePassed = 0.0f;
};

}  // namespace tessaline::screens
