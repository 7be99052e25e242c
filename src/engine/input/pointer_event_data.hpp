#pragma once
// What a pointer handler is told. Positions are screen points (window pixels, origin bottom-left, y up).
#include "engine/scene/math_types.hpp"
#include "engine/scene/object_ptr.hpp"

namespace tessaline::engine::scene {
class SceneObject;
}

namespace tessaline::engine::input {

struct PointerEventData {
    scene::Vector2 position;
    scene::Vector2 pressPosition;
    scene::Vector2 delta;
    scene::ObjectPtr<scene::SceneObject> pointerPressRaycast;    // topmost element under the press
    scene::ObjectPtr<scene::SceneObject> pointerCurrentRaycast;  // topmost element under the pointer now
    bool dragging = false;
    bool used = false;
    void Use() { used = true; }
};

}  // namespace tessaline::engine::input
