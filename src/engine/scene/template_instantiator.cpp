/*
 * Turns a template tree into scene objects in two passes joined by a pending list. A recursion
 * first creates the objects under the staging parent and notes each attached component with its
 * template data. A walk over that list then reads the fields, which is why a reference to an
 * object built later in the tree still resolves. The finished root goes through the caller's hook
 * and on to its real parent.
 */
#include "engine/scene/template_instantiator.hpp"

#include <spdlog/spdlog.h>

#include "engine/core/exceptions.hpp"
#include "engine/scene/json_fields.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/template_context.hpp"

namespace tessaline::engine::scene {

namespace {
// Both pointers are borrowed: source points into the template, which must stay in place until
// Instantiate has read the fields.
struct Pending {
    Component* component;
    const TemplateComponent* source;
};

void ApplyPrepared(const PreparedRect& p, RectTransform& t) {
    if (p.anchorMin) t.SetAnchorMin(*p.anchorMin);
    if (p.anchorMax) t.SetAnchorMax(*p.anchorMax);
    if (p.pivot) t.SetPivot(*p.pivot);
    if (p.anchoredPosition) t.SetAnchoredPosition(*p.anchoredPosition);
    if (p.sizeDelta) t.SetSizeDelta(*p.sizeDelta);
    // Offsets are applied on top of the position and size set above. With only one given, the
    // other is taken from the transform as those lines left it.
    if (p.offsetMin || p.offsetMax)
        t.SetOffsets(p.offsetMin.value_or(t.GetOffsetMin()), p.offsetMax.value_or(t.GetOffsetMax()));
    // With scaleKeepsZ the prepared z is ignored: (2, 3, 0) on a transform whose z is 1 gives (2,
    // 3, 1).
    if (p.scale) t.SetLocalScale(p.scaleKeepsZ ? Vector3{p.scale->x, p.scale->y, t.GetLocalScale().z} : *p.scale);
    if (p.rotation) t.SetLocalRotationZ(*p.rotation);
    if (p.z) t.SetLocalZ(*p.z);
}

SceneObject& Build(const TemplateNode& node, Scene& scene, SceneObject& parent, const ComponentRegistry& reg,
                   const std::string& tmplName, std::vector<Pending>& pending) {
    SceneObject& o = scene.CreateObject(node.name, &parent);
    if (node.preparedRect.exact)
        ApplyPrepared(node.preparedRect, o.GetTransform());
    else
        TemplateInstantiator::ApplyRect(node.rect, o.GetTransform());
    if (!node.active) o.SetActive(false);
    for (const auto& tc : node.components) {
        // The factory is cached on the template's component and looked up again when the
        // registry's version differs. A failed lookup is cached too, so an unknown type stays
        // unknown until the version changes.
        if (tc.factoryVersion != reg.Version()) {
            tc.factory = reg.Find(tc.type);
            tc.factoryVersion = reg.Version();
        }
        auto c = tc.factory ? (*tc.factory)() : nullptr;
        if (!c) {
            spdlog::error("template '{}': unknown component type '{}' on '{}'", tmplName, tc.type, o.GetPath());
            continue;
        }
        Component& ref = o.AttachComponent(std::move(c));
        if (!tc.enabled) ref.SetEnabled(false);
        pending.push_back({&ref, &tc});
    }
    // Depth-first, so a parent's components precede its children's in pending and have their
    // fields read first.
    for (const auto& child : node.children) Build(child, scene, o, reg, tmplName, pending);
    return o;
}
}  // namespace

void TemplateInstantiator::ApplyRect(const nlohmann::json& r, RectTransform& t) {
    Vector2 v;
    if (v = t.GetAnchorMin(); ReadField(r, "anchorMin", v)) t.SetAnchorMin(v);
    if (v = t.GetAnchorMax(); ReadField(r, "anchorMax", v)) t.SetAnchorMax(v);
    if (v = t.GetPivot(); ReadField(r, "pivot", v)) t.SetPivot(v);
    if (v = t.GetAnchoredPosition(); ReadField(r, "anchoredPosition", v)) t.SetAnchoredPosition(v);
    if (v = t.GetSizeDelta(); ReadField(r, "sizeDelta", v)) t.SetSizeDelta(v);
    Vector2 omin = t.GetOffsetMin(), omax = t.GetOffsetMax();
    // Both reads run whatever the first returns; joining them in one || test would skip offsetMax
    // whenever offsetMin is present.
    const bool hasMin = ReadField(r, "offsetMin", omin), hasMax = ReadField(r, "offsetMax", omax);
    if (hasMin || hasMax) t.SetOffsets(omin, omax);
    Vector3 s = t.GetLocalScale();
    if (ReadField(r, "scale", s)) t.SetLocalScale(s);
    float f = t.GetLocalRotationZ();
    if (ReadField(r, "rotation", f)) t.SetLocalRotationZ(f);
    f = t.GetLocalZ();
    if (ReadField(r, "z", f)) t.SetLocalZ(f);
}

SceneObject& TemplateInstantiator::Instantiate(const ObjectTemplate& tmpl, Scene& scene, SceneObject* parent,
                                               const std::function<void(SceneObject&)>& beforeActivate) const {
    std::vector<Pending> pending;
    SceneObject& root = Build(tmpl.GetRoot(), scene, scene.Staging(), *registry_, tmpl.GetName(), pending);
    const TemplateContext ctx(root);
    for (const auto& p : pending) {
        if (p.source->fields.empty()) continue;
        // Caught per component, so one with bad fields does not keep the rest from being
        // deserialized.
        try {
            p.component->Deserialize(p.source->fields, ctx);
        } catch (const std::exception& e) {
            spdlog::error("template '{}': fields of '{}' on '{}' could not be read: {}", tmpl.GetName(), p.source->type,
                          p.component->GetSceneObject().GetPath(), DescribeException(e));
        }
    }
    if (beforeActivate) {
        try {
            beforeActivate(root);
        } catch (...) {
            scene.DestroyImmediate(root);
            throw;
        }
    }
    root.SetParent(parent);
    return root;
}

}  // namespace tessaline::engine::scene
