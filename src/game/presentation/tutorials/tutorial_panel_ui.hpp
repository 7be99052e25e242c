#pragma once
// TutorialPanelUI: picks the description panel of the running tutorial form. When enabled it initialises both
// panels and then, while the tutorial is active (not finished, or replayed from the settings), shows `root`
// (the classic panel) when the remote `new_tutorial` is off and `rootVersion3` (the word-queue panel) when it
// is on, hiding the other; outside the tutorial it changes nothing. Main loop only.
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "app/config/config_providers.hpp"
#include "app/content/presentation_configs.hpp"
#include "app/save/user_fwd.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/signals/signal_bus.hpp"

namespace tessaline::game::presentation::tutorials {

class TutorialDescriptionView;
class TutorialDescriptionViewVersion3;

class TutorialPanelUI : public engine::scene::Component {
public:
    // Authored.
    engine::scene::SceneObject* root = nullptr;
    engine::scene::SceneObject* rootVersion3 = nullptr;
    TutorialDescriptionView* tutorialDescriptionView = nullptr;
    TutorialDescriptionViewVersion3* tutorialDescriptionViewVersion3 = nullptr;

    using Dependencies =
        engine::di::Deps<app::save::User, engine::signals::SignalBus, app::config::GeneralSettingsConfigProvider,
                         app::content::TutorialDescriptionConfig>;
    void Inject(std::shared_ptr<app::save::User> user, std::shared_ptr<engine::signals::SignalBus> signalBus,
                std::shared_ptr<app::config::GeneralSettingsConfigProvider> generalSettingsConfigProvider,
                std::shared_ptr<app::content::TutorialDescriptionConfig> tutorialDescriptionConfig);

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override;

private:
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<app::config::GeneralSettingsConfigProvider> _generalSettingsConfigProvider;
    std::shared_ptr<app::content::TutorialDescriptionConfig> _tutorialDescriptionConfig;
};

}  // namespace tessaline::game::presentation::tutorials
