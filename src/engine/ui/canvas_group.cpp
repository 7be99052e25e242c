/*
 * Answers how opaque, clickable and pointer-blocking an object is by walking from the object up
 * through its parents and folding in each enabled group met. The three static queries share one
 * walker and differ only in what they accumulate; an object with no groups gets 1 or true.
 */
#include "engine/ui/canvas_group.hpp"

#include "engine/scene/json_fields.hpp"
#include "engine/scene/scene_object.hpp"

namespace tessaline::engine::ui {

namespace {
template <class F>
void ForGroups(const scene::SceneObject& o, F&& f) {
    for (const scene::SceneObject* p = &o; p; p = p->GetParent())
        for (auto* g : p->GetComponents<CanvasGroup>()) {
            if (!g->IsEnabled()) continue;
            // The group is applied before its ignoreParentGroups is tested, so it still counts
            // itself. Alpha 0.5 beneath 0.8 gives 0.4, but 0.5 if the inner group ignores its
            // parents.
            if (!f(*g) || g->ignoreParentGroups) return;
        }
}
}  // namespace

float CanvasGroup::GetEffectiveAlpha(const scene::SceneObject& o) {
    float a = 1;
    ForGroups(o, [&](const CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::IsInteractable(const scene::SceneObject& o) {
    bool v = true;
    ForGroups(o, [&](const CanvasGroup& g) {
        v = v && g.interactable;
        return v;
    });
    return v;
}

bool CanvasGroup::BlocksRaycasts(const scene::SceneObject& o) {
    bool v = true;
    ForGroups(o, [&](const CanvasGroup& g) {
        v = v && g.blocksRaycasts;
        return v;
    });
    return v;
}

void CanvasGroup::Deserialize(const nlohmann::json& f, const scene::TemplateContext&) {
    scene::ReadField(f, "alpha", alpha);
    scene::ReadField(f, "interactable", interactable);
    scene::ReadField(f, "blocksRaycasts", blocksRaycasts);
    scene::ReadField(f, "ignoreParentGroups", ignoreParentGroups);
}

}  // namespace tessaline::engine::ui
