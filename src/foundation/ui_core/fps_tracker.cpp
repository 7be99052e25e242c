#include "foundation/ui_core/fps_tracker.hpp"

#include <fmt/format.h>

#include <cfenv>
#include <cmath>

#include "engine/loop/frame_loop.hpp"
#include "engine/scene/json_fields.hpp"
#include "engine/scene/scene_object.hpp"

namespace tessaline::foundation::ui_core {

namespace {
float UnscaledDelta() {
    auto* loop = engine::loop::FrameLoop::Current();
    return loop ? loop->GetTime().unscaledDeltaTime() : 0.f;
}
}  // namespace

void FpsTracker::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext&) {
    engine::scene::ReadField(fields, "refreshRate", refreshRate);
}

void FpsTracker::Awake() { _presenter = GetSceneObject().GetComponent<engine::ui::Text>(); }
void FpsTracker::Start() { Step(UnscaledDelta()); }
void FpsTracker::Update() { Step(UnscaledDelta()); }

void FpsTracker::Step(float unscaledDeltaTime) {
    if (_time_cache < refreshRate) {
        ++_frame_cache;
        _time_cache += unscaledDeltaTime;
        return;
    }
    _framerate = _time_cache > 0 ? _frame_cache / static_cast<double>(_time_cache) : 0.0;
    // nearbyint rounds in the current mode, which is to nearest with halves to even unless changed.
    const int previous = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double whole = std::nearbyint(_framerate);
    std::fesetround(previous);
    if (auto* text = _presenter.Get()) text->SetText(fmt::format("FPS: {}", static_cast<long long>(whole)));
    _frame_cache = 0;
    _time_cache = 0;
}

}  // namespace tessaline::foundation::ui_core
