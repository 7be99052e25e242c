/*
 * Finds where an object lies on screen by choosing a world-to-screen matrix and sending world
 * points, such as a rectangle's centre, through it.
 */
#include "engine/ui/screen_point.hpp"

#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/camera.hpp"
#include "engine/ui/canvas.hpp"

namespace tessaline::engine::ui {

scene::Matrix2D GetWorldToScreen(const scene::SceneObject& object) {
    // A canvas above the object wins over the camera; with neither, the default matrix is
    // returned.
    if (auto* canvas = object.GetComponentInParent<Canvas>()) return canvas->WorldToScreen();
    if (Camera* cam = Camera::GetMain(object.GetScene())) return cam->WorldToScreenMatrix();
    return {};
}

scene::Vector2 WorldToScreen(const scene::SceneObject& object, scene::Vector2 world) {
    return GetWorldToScreen(object).Apply(world);
}

scene::Vector2 GetScreenCenter(const scene::SceneObject& object) {
    const auto& t = object.GetTransform();
    return WorldToScreen(object, t.TransformPoint(t.GetRect().center()));
}

}  // namespace tessaline::engine::ui
