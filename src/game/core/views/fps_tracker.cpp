/*
 * Count has two outcomes per call: it adds a frame to the running window, or it publishes the
 * window's average and clears it. Start and Update both feed it, so counting begins with the first
 * call after Awake, which must have run to find the label and bound refreshRate.
 */
#include "game/core/views/fps_tracker.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/loop/frame_loop.hpp"
#include "engine/scene/json_fields.hpp"
#include "engine/scene/scene_object.hpp"

namespace tessaline::game::views {

void FpsTracker::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext&) {
    engine::scene::ReadField(f, "refreshRate", refreshRate);
}

std::string FpsTracker::FormatFramerate(double value) {
    // Tenths rounded half to even on the decimal value (fmt rounds the binary value, which differs at .x5).
    const double tenths = value * 10;
    double whole = std::floor(tenths);
    const double rest = tenths - whole;
    // The tolerance absorbs binary error around a half. 59.25 gives 592.5 tenths, and even 592
    // stays, so "59.2"; 59.35 gives 593.5, and odd 593 goes up, so "59.4".
    if (rest > 0.5 + 1e-9 || (std::fabs(rest - 0.5) <= 1e-9 && std::fmod(whole, 2.0) != 0)) whole += 1;
    return fmt::format("FPS: {:.1f}", whole / 10);
}

void FpsTracker::Awake() {
    presenter = GetSceneObject().GetComponent<engine::ui::Text>();
    // A positive limit sends a call with an empty window to the counting branch, so Count never
    // divides by zero time.
    refreshRate = std::max(refreshRate, std::numeric_limits<float>::min());
}

void FpsTracker::Start() { Count(); }

void FpsTracker::Update() { Count(); }

void FpsTracker::Count() {
    // With refreshRate 0.5 and frames of 0.125 s, four calls gather 0.5 s and the fifth shows 4 /
    // 0.5 = 8.0.
    if (timeCache < refreshRate) {
        ++frameCache;
        auto* loop = engine::loop::FrameLoop::Current();
        timeCache += loop ? loop->GetTime().unscaledDeltaTime() : 0.f;
        return;
    }
    framerate = frameCache / static_cast<double>(timeCache);
    if (presenter) presenter->SetText(FormatFramerate(framerate));
    frameCache = 0;
    timeCache = 0;
}

}  // namespace tessaline::game::views
