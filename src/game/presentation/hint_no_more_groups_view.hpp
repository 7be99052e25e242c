#pragma once
// HintNoMoreGroupsView: the hint that no group can be built and words must be added. SetState(false) always
// tells the booster buttons (BoosterSignal.NoMoreGroupsHintHide), and plays the hide clip only when the hint
// is visible (alpha above 0).
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/component.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/ui/canvas_group.hpp"

namespace tessaline::engine::anim {
class AnimationComponent;
}

namespace tessaline::game::presentation {

class HintNoMoreGroupsView : public engine::scene::Component {
public:
    engine::ui::CanvasGroup* canvasGroup = nullptr;
    engine::anim::AnimationComponent* animation = nullptr;
    std::string showAnimation = "Show";
    std::string hideAnimation = "Hide";

    bool State = false;

    void SetState(engine::signals::SignalBus& signalBus, bool state);
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;
};

}  // namespace tessaline::game::presentation
