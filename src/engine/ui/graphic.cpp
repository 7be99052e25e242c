/*
 * Tests pointer hits in the object's local space, so a rotated or scaled rectangle is matched
 * exactly.
 */
#include "engine/ui/graphic.hpp"

#include "engine/scene/json_fields.hpp"
#include "engine/scene/rect_transform.hpp"

namespace tessaline::engine::ui {

bool Graphic::Raycast(Vector2 screenPoint, const Matrix2D& worldToScreen) const {
    const Matrix2D m = worldToScreen * GetTransform().GetLocalToWorld();
    // An object scaled to zero has no inverse mapping, so it can't be hit.
    if (std::fabs(m.Determinant()) < 1e-12f) return false;
    return GetTransform().GetRect().Contains(m.Inverse().Apply(screenPoint));
}

void Graphic::Deserialize(const nlohmann::json& f, const scene::TemplateContext&) {
    scene::ReadField(f, "color", color);
    scene::ReadField(f, "raycastTarget", raycastTarget);
}

}  // namespace tessaline::engine::ui
