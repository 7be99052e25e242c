/*
 * Counts frames and sums their unscaled durations until the sum reaches refreshRate, then writes
 * the average rate to the Text and starts over. Start and Update both feed Step; Awake has to come
 * first, as it finds the Text and bounds the interval.
 */
#include "foundation/ui_core/fps_tracker.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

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
    engine::scene::ReadField(fields, "decimals", decimals);
}

std::string FpsTracker::FormatFramerate(double value, int decimals) {
    // Rounded on the decimal value (fmt rounds the binary one, which differs at .x5).
    const double scale = decimals > 0 ? 10.0 : 1.0;
    const double scaled = value * scale;
    double whole = std::floor(scaled);
    const double rest = scaled - whole;
    // The 1e-9 tolerance absorbs binary error around a half. With one decimal, 59.25 scales to
    // 592.5 and stays at the even 592, giving 59.2; 59.35 scales to 593.5 and goes up to 594,
    // giving 59.4.
    if (rest > 0.5 + 1e-9 || (std::fabs(rest - 0.5) <= 1e-9 && std::fmod(whole, 2.0) != 0)) whole += 1;
    if (decimals > 0) return fmt::format("FPS: {:.1f}", whole / scale);
    return fmt::format("FPS: {}", static_cast<long long>(whole));
}

void FpsTracker::Awake() {
    _presenter = GetSceneObject().GetComponent<engine::ui::Text>();
    // With a refreshRate of zero or less, Step would never count a frame and would report 0 each
    // time.
    refreshRate = std::max(refreshRate, std::numeric_limits<float>::min());
}
void FpsTracker::Start() { Step(UnscaledDelta()); }
void FpsTracker::Update() { Step(UnscaledDelta()); }

void FpsTracker::Step(float unscaledDeltaTime) {
    if (_time_cache < refreshRate) {
        ++_frame_cache;
        _time_cache += unscaledDeltaTime;
        return;
    }
    // With refreshRate 0.5 and frames of 0.125 s, four steps are counted and the fifth writes 4 /
    // 0.5 = 8.
    _framerate = _time_cache > 0 ? _frame_cache / static_cast<double>(_time_cache) : 0.0;
    if (auto* text = _presenter.Get()) text->SetText(FormatFramerate(_framerate, decimals));
    _frame_cache = 0;
    _time_cache = 0;
}

}  // namespace tessaline::foundation::ui_core
