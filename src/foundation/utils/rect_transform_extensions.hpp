#pragma once
// Rectangles of UI elements in world and screen space, and the toggles of a group.
#include <vector>

#include "engine/scene/math_types.hpp"
#include "foundation/utils/geometry_extensions.hpp"

namespace tessaline::engine::scene {
class RectTransform;
}
namespace tessaline::engine::ui {
class Camera;
class Toggle;
class ToggleGroup;
}  // namespace tessaline::engine::ui

namespace tessaline::foundation::utils {

struct RectTransformExtensions {
    // Spanned by the first and third world corners: position = their smaller coordinates, size =
    // |difference|.
    static engine::scene::Rect GetWorldRect(const engine::scene::RectTransform& rectTransform);
    // The world rectangle's corners projected by the camera, as a RectInt (halves to even).
    static RectInt GetScreenRect(const engine::scene::RectTransform& rectTransform, const engine::ui::Camera& camera);
    // The toggles registered with the group, in registration order.
    static std::vector<engine::ui::Toggle*> GetToggles(const engine::ui::ToggleGroup& toggleGroup);
    // The camera's screen point of a world point.
    static engine::scene::Vector3 OnScreen(engine::scene::Vector3 world, const engine::ui::Camera& camera);
};

}  // namespace tessaline::foundation::utils
