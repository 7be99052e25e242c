#include "engine/ui/layout_rebuilder.hpp"

#include <vector>

#include "engine/scene/scene.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/layout_element.hpp"

namespace tessaline::engine::ui {

namespace {
void Collect(scene::SceneObject& o, std::vector<scene::SceneObject*>& out) {
    if (!o.IsActiveSelf() || o.IsDestroyed()) return;
    out.push_back(&o);
    for (auto* ch : o.GetChildren()) Collect(*ch, out);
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
}  // namespace

void LayoutRebuilder::Run(scene::Scene& scene) {
    for (auto* root : scene.GetRootObjects())
        for (auto* c : root->GetComponentsInChildren<Canvas>())
            if (c->IsEnabled()) c->ApplyScreen();
    if (!scene.IsLayoutDirty()) return;
    ForceRebuild(scene);
}

void LayoutRebuilder::ForceRebuild(scene::Scene& scene) {
    std::vector<scene::SceneObject*> objects;
    for (auto* root : scene.GetRootObjects()) Collect(*root, objects);
    Pass(objects, 0);
    Pass(objects, 1);
    scene.ClearLayoutDirty();
}

}  // namespace tessaline::engine::ui
