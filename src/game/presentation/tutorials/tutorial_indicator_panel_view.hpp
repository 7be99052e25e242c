#pragma once
// TutorialIndicatorPanelView: the match indication of the tutorial field. While the tutorial is active it shows
// `plusWordsButtonTutorial` and one indication view: `categoriesIndicatorView` (the tutorial's category chips)
// when the remote `category_indicator` is on, else `topIndicatorView` (the tutorial's own indicators). It
// decides when it is enabled and on TutorialSignals.SequenceStarted; TutorialSignals.SkipTutorial and
// SequenceEnded hide both views (the plus button keeps its state). The controllers inside the views are chosen
// and initialised by the group panel. Unset views are left alone. Main loop only.
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/config/config_providers.hpp"
#include "app/save/user_fwd.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/signals/subscription.hpp"

namespace tessaline::game::presentation::tutorials {

class TutorialIndicatorPanelView : public engine::scene::Component {
public:
    // Authored.
    engine::scene::SceneObject* topIndicatorView = nullptr;
    engine::scene::SceneObject* categoriesIndicatorView = nullptr;
    engine::scene::SceneObject* plusWordsButtonTutorial = nullptr;

    using Dependencies =
        engine::di::Deps<app::save::User, engine::signals::SignalBus, app::config::IndicatorConfigProvider>;
    void Inject(std::shared_ptr<app::save::User> user, std::shared_ptr<engine::signals::SignalBus> signalBus,
                std::shared_ptr<app::config::IndicatorConfigProvider> indicatorConfigProvider);

    void SetVisibility();
    void SetGroupViewVisibility();
    void DisableViews();

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<app::config::IndicatorConfigProvider> _indicatorConfigProvider;
    std::vector<engine::signals::Subscription> _subscriptions;
};

}  // namespace tessaline::game::presentation::tutorials
