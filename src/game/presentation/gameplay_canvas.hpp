#pragma once
// GameplayCanvas: the play field's canvas fades in when a level loads and out when it unloads; after the fade
// out the canvas is disabled (not drawn, not hit). The two fades are kept paused between uses and die with
// the object; a fade found killed (a global tween kill) is built again, so the field still fades afterwards.
// Disabled at its first frame until a level loads. Main loop only.
#include <memory>
#include <optional>

#include <nlohmann/json_fwd.hpp>

#include "engine/di/deps.hpp"
#include "engine/scene/component.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/tween/tweener.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"

namespace tessaline::game::presentation {

class GameplayCanvas : public engine::scene::Component {
public:
    engine::ui::Canvas* canvas = nullptr;
    engine::ui::CanvasGroup* canvasGroup = nullptr;
    float fadeDuration = 0.25f;

    using Dependencies = engine::di::Deps<engine::signals::SignalBus>;
    void Inject(std::shared_ptr<engine::signals::SignalBus> signalBus);

    void OnLevelLoaded();
    void OnLevelUnloaded();

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void EnsureFades();
    void SetCanvasEnabled(bool on) {
        if (canvas) canvas->SetEnabled(on);
    }

    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    engine::tween::TweenerPtr<float> _showTween;
    engine::tween::TweenerPtr<float> _hideTween;
    std::optional<engine::signals::Subscription> _loaded;
    std::optional<engine::signals::Subscription> _unloaded;
};

}  // namespace tessaline::game::presentation
