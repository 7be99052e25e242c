/*
 * Resolves one min, preferred and flexible size per axis for an object that may carry several
 * layout elements. Each size query goes through Combine with a pointer to the getter for the
 * wanted axis, so the selection rule lives in one place. Layout groups and the size fitter read
 * their sizes here, and groups ask IgnoresLayout which children to leave out.
 */
#include "engine/ui/layout_element.hpp"

#include <algorithm>

#include "engine/scene/json_fields.hpp"
#include "engine/scene/scene_object.hpp"

namespace tessaline::engine::ui {

namespace {
float Combine(const scene::RectTransform& rect, float (ILayoutElement::*get)() const, float fallback) {
    int best = -100000;
    float value = fallback;
    for (auto& c : rect.GetSceneObject().GetAllComponents()) {
        auto* e = AsLayoutElement(*c);
        if (!e || !c->IsActiveAndEnabled()) continue;
        const float v = (e->*get)();
        // A negative size is skipped before priorities are compared, so a high-priority element
        // that leaves a size out does not hide a lower one. With priority 1 giving -1 and priority
        // 0 giving 200, the result is 200.
        if (v < 0) continue;
        const int p = e->GetLayoutPriority();
        if (p > best) {
            best = p;
            value = v;
        } else if (p == best) {
            value = std::max(value, v);
        }
    }
    return value;
}
}  // namespace

float LayoutUtility::GetMinSize(const scene::RectTransform& r, int axis) {
    return Combine(r, axis == 0 ? &ILayoutElement::GetMinWidth : &ILayoutElement::GetMinHeight, 0);
}
float LayoutUtility::GetPreferredSize(const scene::RectTransform& r, int axis) {
    const float pref =
        Combine(r, axis == 0 ? &ILayoutElement::GetPreferredWidth : &ILayoutElement::GetPreferredHeight, 0);
    // A min of 80 with a preferred of 50 gives 80.
    return std::max(pref, GetMinSize(r, axis));
}
float LayoutUtility::GetFlexibleSize(const scene::RectTransform& r, int axis) {
    return Combine(r, axis == 0 ? &ILayoutElement::GetFlexibleWidth : &ILayoutElement::GetFlexibleHeight, 0);
}
bool LayoutUtility::IgnoresLayout(const scene::SceneObject& o) {
    for (auto& c : o.GetAllComponents())
        if (auto* e = AsLayoutElement(*c); e && c->IsEnabled())
            if (auto* le = c->CachedCast<LayoutElement, 4>(); le && le->ignoreLayout) return true;
    return false;
}

void LayoutElement::Deserialize(const nlohmann::json& f, const scene::TemplateContext&) {
    scene::ReadField(f, "ignoreLayout", ignoreLayout);
    scene::ReadField(f, "minWidth", minWidth);
    scene::ReadField(f, "minHeight", minHeight);
    scene::ReadField(f, "preferredWidth", preferredWidth);
    scene::ReadField(f, "preferredHeight", preferredHeight);
    scene::ReadField(f, "flexibleWidth", flexibleWidth);
    scene::ReadField(f, "flexibleHeight", flexibleHeight);
    scene::ReadField(f, "layoutPriority", layoutPriority);
}

}  // namespace tessaline::engine::ui
