/*
 * Measures UI rectangles in world and screen coordinates, and passes the toggle and point queries
 * straight to the engine. The screen rectangle builds on the world one by projecting two opposite
 * corners through the camera.
 */
#include "foundation/utils/rect_transform_extensions.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/rect_transform.hpp"
#include "engine/ui/camera.hpp"
#include "engine/ui/toggle_group.hpp"

namespace tessaline::foundation::utils {
using engine::scene::Rect;
using engine::scene::Vector3;

Rect RectTransformExtensions::GetWorldRect(const engine::scene::RectTransform& rectTransform) {
    const auto corners = rectTransform.GetWorldCorners();
    const Vector3 a = corners[0];
    const Vector3 b = corners[2];
    // Smaller coordinate and absolute difference keep the size from going negative when an element
    // is mirrored: corners (4, 1) and (1, 3) give position (1, 1) and size 3 by 2.
    return Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

RectInt RectTransformExtensions::GetScreenRect(const engine::scene::RectTransform& rectTransform,
                                               const engine::ui::Camera& camera) {
    const Rect world = GetWorldRect(rectTransform);
    // Both corners are projected at depth 0, because the world rectangle carries no z.
    const Vector3 bottomLeft = camera.WorldToScreenPoint(Vector3{world.x, world.y, 0});
    const Vector3 topRight = camera.WorldToScreenPoint(Vector3{world.x + world.width, world.y + world.height, 0});
    return GeometryExtensions::ToRectInt(
        Rect{bottomLeft.x, bottomLeft.y, topRight.x - bottomLeft.x, topRight.y - bottomLeft.y});
}

std::vector<engine::ui::Toggle*> RectTransformExtensions::GetToggles(const engine::ui::ToggleGroup& toggleGroup) {
    return toggleGroup.GetToggles();
}

Vector3 RectTransformExtensions::OnScreen(Vector3 world, const engine::ui::Camera& camera) {
    return camera.WorldToScreenPoint(world);
}

}  // namespace tessaline::foundation::utils
