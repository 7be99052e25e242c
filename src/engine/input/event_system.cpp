/*
 * Turns raw pointer events into handler calls on scene objects. Process feeds each event to Down,
 * MoveTo or Up, which share one gesture's state: data_ and the press_, click_ and drag_ targets
 * chosen at the press. Later events reuse those targets, so a drag keeps going to its object after
 * the pointer leaves it. Raycasts pick the object under the point, FindHandler climbs to a parent
 * that can respond, and Execute makes the calls.
 */
#include "engine/input/event_system.hpp"

#include <spdlog/spdlog.h>
#include "engine/input/pointer_handlers.hpp"

#include "engine/scene/scene.hpp"
#include "engine/ui/draw_order.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/input_field.hpp"

namespace tessaline::engine::input {

using scene::SceneObject;
using scene::Vector2;

namespace {

// Starts at the object itself. A disabled handler is passed over, so a parent's handler can take
// the event; null in gives null out.
template <class H>
SceneObject* FindHandler(SceneObject* o) {
    for (; o; o = o->GetParent())
        for (auto& c : o->GetAllComponents())
            if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) return o;
    return nullptr;
}

template <class H, class F>
void Execute(SceneObject* o, F&& call) {
    if (!o) return;
    // Targets are gathered before the first call because a handler may change the component list;
    // each is checked again just before its turn.
    std::vector<scene::ObjectPtr<scene::Component>> targets;
    for (auto& c : o->GetAllComponents())
        if (dynamic_cast<H*>(c.get()) && c->IsActiveAndEnabled()) targets.emplace_back(c.get());
    for (auto& t : targets)
        if (auto* c = t.Get(); c && c->IsActiveAndEnabled()) {
            // One failing handler is logged and the remaining ones still run.
            try {
                call(*dynamic_cast<H*>(c));
            } catch (const std::exception& e) {
                spdlog::error("pointer handler on '{}' failed: {}", c->GetSceneObject().GetName(), e.what());
            }
        }
}

bool Hit(const ui::DrawEntry& e, Vector2 p) {
    if (e.kind != ui::DrawEntry::Kind::Graphic || !e.graphic->raycastTarget || !e.blocksRaycasts) return false;
    if (!e.graphic->IsActiveAndEnabled()) return false;
    if (e.clipped && !e.clip.Contains(p)) return false;
    return e.graphic->Raycast(p, e.worldToScreen);
}

}  // namespace

EventSystem& EventSystem::For(scene::Scene& scene) { return scene.Extension<EventSystem>(); }

SceneObject* EventSystem::RaycastTopmost(scene::Scene& scene, Vector2 p) {
    const auto entries = ui::DrawOrder::Collect(scene);
    // Entries are in draw order, so the last one drawn is on top and is tested first.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (Hit(*it, p)) return &it->graphic->GetSceneObject();
    return nullptr;
}

std::vector<SceneObject*> EventSystem::RaycastAll(scene::Scene& scene, Vector2 p) {
    std::vector<SceneObject*> out;
    const auto entries = ui::DrawOrder::Collect(scene);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (Hit(*it, p)) out.push_back(&it->graphic->GetSceneObject());
    return out;
}

void EventSystem::Process(scene::Scene& scene, const PointerInput& input) {
    if (!enabled_) {
        // SetEnabled only flips the flag, so an open press is closed here, on the next Process. Up
        // and end-drag handlers still run.
        if (pressed_) {
            eligibleForClick_ = false;
            Up(scene, data_.position);
        }
        return;
    }
    for (const auto& e : input.GetFrameEvents()) {
        switch (e.kind) {
            case RawPointerEvent::Kind::Down:
                if (pressed_) Up(scene, data_.position);  // a lost release
                Down(scene, e.position);
                break;
            case RawPointerEvent::Kind::Move:
                MoveTo(e.position);
                break;
            case RawPointerEvent::Kind::Up:
                if (pressed_) Up(scene, e.position);
                break;
        }
    }
}

void EventSystem::Down(scene::Scene& scene, Vector2 p) {
    SceneObject* hit = RaycastTopmost(scene, p);
    data_ = {};
    data_.position = data_.pressPosition = p;
    data_.pointerPressRaycast = hit;
    data_.pointerCurrentRaycast = hit;
    pressed_ = true;
    // Not cleared on release; it holds until the next press.
    pressOverUi_ = hit != nullptr;
    eligibleForClick_ = true;
    SceneObject* down = FindHandler<IPointerDownHandler>(hit);
    click_ = FindHandler<IPointerClickHandler>(hit);
    drag_ = FindHandler<IDragHandler>(hit);
    // An object with only a click handler still counts as pressed.
    press_ = down ? down : click_.Get();
    // A press anywhere but on the focused text field ends its edit.
    if (auto* field = ui::InputField::GetFocused(scene); field && click_.Get() != &field->GetSceneObject())
        field->Unfocus();
    Execute<IPointerDownHandler>(down, [&](IPointerDownHandler& h) { h.OnPointerDown(data_); });
}

void EventSystem::MoveTo(Vector2 p) {
    data_.delta = p - data_.position;
    data_.position = p;
    if (!pressed_) return;
    SceneObject* drag = drag_.Get();
    if (!drag) return;
    // Distance is measured from the press point, not the last move. With threshold 10 and a press
    // at (100,100), (106,100) is 6 away and does nothing; (106,108) is 10 away and starts the
    // drag.
    if (!data_.dragging && (p - data_.pressPosition).Length() >= dragThreshold) {
        data_.dragging = true;
        Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(data_); });
        // When one object handles both press and drag, the press stays open and a click can still
        // follow.
        if (SceneObject* press = press_.Get(); press && press != drag) {
            Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
            eligibleForClick_ = false;
            press_ = nullptr;
            click_ = nullptr;
        }
    }
    // The move that starts a drag also sends OnDrag; drag_ is read again because the handlers
    // above may have changed the scene.
    if (data_.dragging)
        if (SceneObject* d = drag_.Get()) Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(data_); });
}

void EventSystem::Up(scene::Scene& scene, Vector2 p) {
    // Brings the drag up to the release point first, which can itself start one.
    if (!(p == data_.position)) MoveTo(p);
    SceneObject* hit = RaycastTopmost(scene, p);
    data_.pointerCurrentRaycast = hit;
    Execute<IPointerUpHandler>(press_.Get(), [&](IPointerUpHandler& h) { h.OnPointerUp(data_); });
    SceneObject* clickNow = FindHandler<IPointerClickHandler>(hit);
    if (eligibleForClick_ && click_.Get() && clickNow == click_.Get())
        Execute<IPointerClickHandler>(clickNow, [&](IPointerClickHandler& h) { h.OnPointerClick(data_); });
    if (data_.dragging)
        if (SceneObject* d = drag_.Get()) Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(data_); });
    // Reset last, so the up, click and end-drag handlers still see dragging as it was.
    data_.dragging = false;
    pressed_ = false;
    eligibleForClick_ = false;
    press_ = click_ = drag_ = nullptr;
}

}  // namespace tessaline::engine::input
