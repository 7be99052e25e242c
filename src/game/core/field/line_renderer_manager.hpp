#pragma once
// Draws the selection line from the line signals: every two points fill one pooled polyline; Clear returns
// them all. The tutorial line is one separate polyline. Main loop only.
#include <deque>
#include <memory>
#include <vector>

#include "engine/di/deps.hpp"
#include "engine/scene/component.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/signals/subscription.hpp"
#include "engine/ui/line_renderer.hpp"

namespace tessaline::game {

// Polylines of one look, re-used: a handed-out line with fewer than 2 points is handed out again first.
class LineRendererPool {
public:
    static constexpr float Width = 0.08f;

    void Initialize(int poolSize, engine::scene::SceneObject& parent);
    engine::ui::LineRenderer& GetLineRendererFromPool();
    void ReturnLineRenderersToPool();
    size_t InUse() const { return _usingObjects.size(); }
    size_t Created() const { return _created; }

private:
    engine::ui::LineRenderer& CreateNewObject();
    static void SetupSettings(engine::ui::LineRenderer& line);

    engine::scene::SceneObject* _parent = nullptr;
    std::deque<engine::ui::LineRenderer*> _availableObjects;
    std::vector<engine::ui::LineRenderer*> _usingObjects;
    size_t _created = 0;
};

class LineRendererManager : public engine::scene::Component {
public:
    engine::scene::SceneObject* poolParent = nullptr;
    int poolSize = 8;
    engine::ui::LineRenderer* tutorialLineRenderer = nullptr;

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;
    using Dependencies = engine::di::Deps<engine::signals::SignalBus>;
    void Inject(std::shared_ptr<engine::signals::SignalBus> bus) { _signalBus = std::move(bus); }

    const std::vector<engine::ui::LineRenderer*>& LineRenderers() const { return _lineRenderers; }
    LineRendererPool& Pool() { return _pool; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    LineRendererPool _pool;
    std::vector<engine::ui::LineRenderer*> _lineRenderers;
    std::vector<engine::signals::Subscription> _subscriptions;
    bool _poolReady = false;
};

}  // namespace tessaline::game
