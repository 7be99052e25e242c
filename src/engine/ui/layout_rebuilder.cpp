/*
 * Runs the layout for whole object trees, one root at a time. Collect flattens a root's active
 * objects into a list, and Pass walks that list twice per axis: backwards to measure, then
 * forwards to place. The second Pass may rely on the widths set by the first.
 */
#include "engine/ui/layout_rebuilder.hpp"

#include <vector>

#include "engine/scene/scene.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/layout_element.hpp"

namespace tessaline::engine::ui {

namespace {
// Parents are added before their children, so the reversed list visits children first. An inactive
// or destroyed object cuts off its whole subtree.
void Collect(scene::SceneObject& o, std::vector<scene::SceneObject*>& out) {
    if (!o.IsActiveSelf() || o.IsDestroyed()) return;
    out.push_back(&o);
    for (auto& ch : o.ChildrenView()) Collect(*ch, out);
}

void Pass(const std::vector<scene::SceneObject*>& objects, int axis) {
    for (auto it = objects.rbegin(); it != objects.rend(); ++it)
        for (auto& c : (*it)->GetAllComponents())
            if (auto* e = AsLayoutElement(*c); e && c->IsEnabled()) {
                if (axis == 0)
                    e->CalculateLayoutInputHorizontal();
                else
                    e->CalculateLayoutInputVertical();
            }
    for (auto* o : objects) {
        // Self controllers go first, so a group on the same object places its children within the
        // size the fitter has just set.
        for (int self = 1; self >= 0; --self)
            for (auto& c : o->GetAllComponents()) {
                auto* ctl = AsLayoutController(*c);
                if (!ctl || !c->IsEnabled() || IsLayoutSelfController(*c) != (self == 1)) continue;
                if (axis == 0)
                    ctl->SetLayoutHorizontal();
                else
                    ctl->SetLayoutVertical();
            }
    }
}

void Rebuild(scene::Scene& scene, bool all) {
    std::vector<scene::SceneObject*> roots;
    for (auto* root : scene.GetRootObjects())
        if (all || scene.IsLayoutDirty(*root)) roots.push_back(root);
    // Roots are laid out one at a time: a layout reads and places only objects under its own root.
    std::vector<scene::SceneObject*> objects;
    for (auto* root : roots) {
        objects.clear();
        Collect(*root, objects);
        Pass(objects, 0);
        Pass(objects, 1);
    }
    scene.ClearLayoutDirty();
}
}  // namespace

void LayoutRebuilder::Run(scene::Scene& scene) {
    auto& canvases = CanvasRegistry::For(scene).canvases;
    // Canvases are placed before the dirty test, so a mark set while placing them is handled in
    // this same run.
    for (size_t i = 0; i < canvases.size(); ++i)
        if (Canvas* c = canvases[i].Get(); c && c->IsEnabled()) c->ApplyScreen();
    if (!scene.IsLayoutDirty()) return;
    Rebuild(scene, false);
}

void LayoutRebuilder::ForceRebuild(scene::Scene& scene) { Rebuild(scene, true); }

}  // namespace tessaline::engine::ui
