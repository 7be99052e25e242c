#pragma once
// Where an object appears on screen (window pixels, origin bottom-left, y up): through its root canvas, or
// the main camera for objects outside canvases. Used to aim the pointer at an object (tests, autoplay).
#include "engine/scene/math_types.hpp"

namespace tessaline::engine::scene {
class SceneObject;
}

namespace tessaline::engine::ui {

scene::Matrix2D GetWorldToScreen(const scene::SceneObject& object);
scene::Vector2 WorldToScreen(const scene::SceneObject& object, scene::Vector2 world);
// Centre of the object's rectangle on screen.
scene::Vector2 GetScreenCenter(const scene::SceneObject& object);

}  // namespace tessaline::engine::ui
