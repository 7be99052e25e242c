#pragma once
// Standard animatable properties of UI objects: "anchoredPosition" (x, y), "sizeDelta" (x, y),
// "localScale" (x, y, z) of a RectTransform and "alpha" of a CanvasGroup. The components must outlive the
// bindings' use (bind the components of the object that owns the Animation).
#include "engine/anim/animation_bindings.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/ui/canvas_group.hpp"

namespace tessaline::engine::anim {

inline void BindRectTransform(AnimationBindings& bindings, scene::RectTransform& rect) {
    scene::RectTransform* r = &rect;
    bindings.BindStruct<scene::Vector2>(
        "anchoredPosition", [r] { return r->GetAnchoredPosition(); },
        [r](scene::Vector2 v) { r->SetAnchoredPosition(v); });
    bindings.BindStruct<scene::Vector2>(
        "sizeDelta", [r] { return r->GetSizeDelta(); }, [r](scene::Vector2 v) { r->SetSizeDelta(v); });
    bindings.BindStruct<scene::Vector3>(
        "localScale", [r] { return r->GetLocalScale(); }, [r](scene::Vector3 v) { r->SetLocalScale(v); });
}

inline void BindCanvasGroup(AnimationBindings& bindings, ui::CanvasGroup& group) {
    ui::CanvasGroup* g = &group;
    bindings.BindFloat(
        "alpha", [g] { return g->alpha; }, [g](float a) { g->alpha = a; });
}

}  // namespace tessaline::engine::anim
