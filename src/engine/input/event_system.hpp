#pragma once
// Routes the frame's pointer events to UI handlers. The target is the topmost graphic under the pointer
// (reverse draw order) that is a raycast target, in an active object, inside its clip rectangles and not
// under a canvas group that stops blocking raycasts; each event then goes to the nearest object from that
// target up its parents with an active, enabled handler of the event's kind (all such components of that
// object receive it).
//   down: IPointerDownHandler;  up: IPointerUpHandler of the pressed object;
//   click: IPointerClickHandler, when the release is over the same click handler as the press;
//   drag: after the pointer moves dragThreshold pixels while pressed, IBeginDragHandler / IDragHandler /
//         IEndDragHandler of the drag handler found at the press; a drag taken by another object than the
//         pressed one cancels the press (up is sent, no click).
// Interactable is left to the widgets: a non-interactable element still blocks the pointer.
#include <vector>

#include "engine/input/pointer_event_data.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/scene/object_ptr.hpp"

namespace tessaline::engine::scene {
class Scene;
class SceneObject;
}  // namespace tessaline::engine::scene

namespace tessaline::engine::input {

class EventSystem {
public:
    static EventSystem& For(scene::Scene& scene);

    float dragThreshold = 10.f;

    // While off, the frame's pointer events are dropped; turning it off ends a press in progress without a click.
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }

    void Process(scene::Scene& scene, const PointerInput& input);
    // Topmost pointer target under a screen point (nullptr: nothing).
    static scene::SceneObject* RaycastTopmost(scene::Scene& scene, scene::Vector2 screenPoint);
    // All pointer targets under the point, topmost first.
    static std::vector<scene::SceneObject*> RaycastAll(scene::Scene& scene, scene::Vector2 screenPoint);
    // True while the last press started over a UI target.
    bool IsPressOverUi() const { return pressOverUi_; }
    scene::SceneObject* GetPressedObject() const { return press_.Get(); }

private:
    void Down(scene::Scene& scene, scene::Vector2 p);
    void MoveTo(scene::Vector2 p);
    void Up(scene::Scene& scene, scene::Vector2 p);

    PointerEventData data_;
    scene::ObjectPtr<scene::SceneObject> press_, click_, drag_;
    bool pressed_ = false, eligibleForClick_ = false, pressOverUi_ = false;
    bool enabled_ = true;
};

}  // namespace tessaline::engine::input
