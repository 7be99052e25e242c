/*
 * Starts one endless tween that spins the object's rectangle, with the direction and duration
 * worked out from `speed` in Start; changing `speed` afterwards does not affect the running tween.
 */
#include "game/core/views/rotate_forever.hpp"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/scene/json_fields.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/tween/tween_manager.hpp"

namespace tessaline::game::views {

void RotateForever::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext&) {
    engine::scene::ReadField(f, "speed", speed);
}

void RotateForever::Start() {
    // Also keeps the duration below from dividing by zero; `_spin` then stays null.
    if (speed == 0) return;
    auto* rect = &GetTransform();
    const float start = rect->GetLocalRotationZ();
    const float turn = speed > 0 ? -360.f : 360.f;
    // Speed 30 turns by -360 in 360 / 30 = 12 s. A whole turn ends at the starting angle, so the
    // restart does not show.
    _spin = engine::tween::TweenManager::Current().FromTo<float>([rect](const float& z) { rect->SetLocalRotationZ(z); },
                                                                 start, start + turn, 360.f / std::fabs(speed));
    // The setter holds a raw pointer to the rectangle, so the tween must not outlive the object.
    _spin->SetEase(engine::tween::Ease::Linear)
        .SetLoops(-1, engine::tween::LoopType::Restart)
        .SetLink(std::weak_ptr<const void>(GetLifeToken()));
}

}  // namespace tessaline::game::views
