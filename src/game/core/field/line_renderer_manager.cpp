/*
 * Turns point signals into polylines borrowed from a pool. Each SetParameters signal appends one
 * point to the pool's current unfinished line, and _lineRenderers records the lines touched so
 * that SetColor can recolour them. Clear hands them all back, while the tutorial polyline stays
 * apart from the pool. The pool must be initialized before a line is requested, which OnEnable
 * does once, after subscribing.
 */
#include "game/core/field/line_renderer_manager.hpp"

#include <nlohmann/json.hpp>

#include "app/signals/feature_signals.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/template_context.hpp"

namespace tessaline::game {

namespace sig = app::signals;
using engine::ui::LineRenderer;

void LineRendererPool::Initialize(int poolSize, engine::scene::SceneObject& parent) {
    _parent = &parent;
    for (int i = 0; i < poolSize; ++i) _availableObjects.push_back(&CreateNewObject());
}

// The new line belongs to neither list yet; the caller files it as available or in use. Initialize
// must have set _parent first.
LineRenderer& LineRendererPool::CreateNewObject() {
    auto& o = _parent->GetScene().CreateObject("Line", _parent);
    auto& line = o.AddComponent<LineRenderer>();
    SetupSettings(line);
    o.SetActive(false);
    ++_created;
    return line;
}

void LineRendererPool::SetupSettings(LineRenderer& line) { line.SetWidth(Width); }

LineRenderer& LineRendererPool::GetLineRendererFromPool() {
    // The two points of a segment arrive in separate calls, so a line with 0 or 1 points is handed
    // out again before another is taken. For points A, B, B, C the first line gets A-B and, being
    // full at 2, leaves B-C to a second line.
    for (auto* l : _usingObjects)
        if (l->GetPositionCount() < 2) return *l;
    LineRenderer* line = nullptr;
    // An exhausted pool grows by one object, so poolSize is a starting stock and not a limit.
    if (_availableObjects.empty()) {
        line = &CreateNewObject();
    } else {
        line = _availableObjects.front();
        _availableObjects.pop_front();
    }
    line->GetSceneObject().SetActive(true);
    SetupSettings(*line);
    _usingObjects.push_back(line);
    return *line;
}

void LineRendererPool::ReturnLineRenderersToPool() {
    for (auto* l : _usingObjects) {
        SetupSettings(*l);
        // Points are appended at the current count, so a line returned with 2 points would
        // continue its old segment when used again.
        l->SetPositionCount(0);
        l->GetSceneObject().SetActive(false);
        _availableObjects.push_back(l);
    }
    _usingObjects.clear();
}

void LineRendererManager::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    if (auto it = f.find("poolParent"); it != f.end() && it->is_string())
        poolParent = ctx.GetObject(it->get<std::string>());
    if (auto it = f.find("poolSize"); it != f.end() && it->is_number_integer()) poolSize = it->get<int>();
    if (auto it = f.find("tutorialLineRenderer"); it != f.end() && it->is_string())
        tutorialLineRenderer = ctx.GetComponent<LineRenderer>(it->get<std::string>());
}

void LineRendererManager::OnEnable() {
    if (!_signalBus) return;
    auto clearTutorial = [this] {
        if (tutorialLineRenderer) {
            tutorialLineRenderer->SetPositionCount(0);
            tutorialLineRenderer->SetWidth(0.1f);
        }
    };
    _subscriptions.push_back(_signalBus->Subscribe<sig::LineRendererSignal::Clear>([this] {
        _pool.ReturnLineRenderersToPool();
        _lineRenderers.clear();
    }));
    _subscriptions.push_back(_signalBus->Subscribe<sig::LineRendererSignal::ClearTutorialLines>(clearTutorial));
    _subscriptions.push_back(
        _signalBus->Subscribe<sig::LineRendererSignal::SetColor>([this](const sig::LineRendererSignal::SetColor& s) {
            for (auto* l : _lineRenderers) l->SetColor({s.Color.r, s.Color.g, s.Color.b, s.Color.a});
        }));
    _subscriptions.push_back(_signalBus->Subscribe<sig::LineRendererSignal::SetParameters>(
        [this](const sig::LineRendererSignal::SetParameters& s) {
            auto& line = _pool.GetLineRendererFromPool();
            // One entry per point, so a full line is listed twice; SetColor then just sets the
            // same colour on it again.
            _lineRenderers.push_back(&line);
            const int n = line.GetPositionCount() + 1;
            line.SetPositionCount(n);
            line.SetPosition(n - 1, {s.Point.x, s.Point.y, 0});
        }));
    _subscriptions.push_back(_signalBus->Subscribe<sig::LineRendererSignal::SetParametersTutorial>(
        [this](const sig::LineRendererSignal::SetParametersTutorial& s) {
            if (!tutorialLineRenderer) return;
            const int n = tutorialLineRenderer->GetPositionCount() + 1;
            tutorialLineRenderer->SetPositionCount(n);
            tutorialLineRenderer->SetPosition(n - 1, {s.Point.x, s.Point.y, 0});
        }));
    _subscriptions.push_back(_signalBus->Subscribe<sig::TutorialSignals::StepCompleted>(clearTutorial));
    // The pool outlives a disable, so enabling again only renews the subscriptions; a second
    // Initialize would add another poolSize objects.
    if (!_poolReady) {
        _pool.Initialize(poolSize, poolParent ? *poolParent : GetSceneObject());
        _poolReady = true;
    }
}

void LineRendererManager::OnDisable() { _subscriptions.clear(); }

}  // namespace tessaline::game
