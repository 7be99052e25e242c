/*
 * Turns a template, or an addressable name resolved through operator[], into a live scene object
 * by passing it to InstantiateTemplate with the factory's container. The overloads without a
 * parent forward nullptr, and those with a pose create the object first and then move it. Require
 * stands before each instantiation, so a missing template throws with nothing created. The by-name
 * paths share the map that operator[] fills.
 */
#include "foundation/utils/di/scene_object_factory.hpp"

#include "engine/core/exceptions.hpp"
#include "engine/scene/rect_transform.hpp"
#include "foundation/assets/asset_provider.hpp"

namespace tessaline::foundation::utils::di {

using engine::scene::SceneObject;

SceneObjectFactory::SceneObjectFactory(std::shared_ptr<engine::di::Container> container)
    : _container(std::move(container)) {
    if (!_container) throw engine::ArgumentNullException("container");
}

// Hands back the very reference it received, so the caller's pointer must outlive the use of the
// result; `what` only ends up in the exception text.
const TemplatePtr& SceneObjectFactory::Require(const TemplatePtr& prototype, const std::string& what) const {
    if (!prototype) throw engine::ArgumentNullException("No object template to instantiate (" + what + ")");
    return prototype;
}

SceneObject& SceneObjectFactory::Create(const TemplatePtr& prototype) { return Create(prototype, nullptr); }

SceneObject& SceneObjectFactory::Create(const TemplatePtr& prototype, SceneObject* parent) {
    return InstantiateTemplate(*_container, *Require(prototype, "prototype"), parent);
}

SceneObject& SceneObjectFactory::Create(const TemplatePtr& prototype, engine::scene::Vector3 position, float rotationZ,
                                        SceneObject* parent) {
    SceneObject& o = Create(prototype, parent);
    auto& t = o.GetTransform();
    t.SetPosition(position);
    const SceneObject* p = o.GetParent();
    // The parent's rotation is subtracted to get the local angle: 90 asked for under a parent at
    // 30 is set as 60, and without a parent it stays 90.
    t.SetLocalRotationZ(rotationZ - (p ? p->GetTransform().GetRotationZ() : 0.f));
    return o;
}

SceneObject& SceneObjectFactory::Create(const std::string& addressableName) { return Create(addressableName, nullptr); }

SceneObject& SceneObjectFactory::Create(const std::string& addressableName, SceneObject* parent) {
    TemplatePtr prototype = (*this)[addressableName];
    return InstantiateTemplate(*_container, *Require(prototype, "\"" + addressableName + "\""), parent);
}

SceneObject& SceneObjectFactory::Create(const std::string& addressableName, engine::scene::Vector3 position,
                                        float rotationZ, SceneObject* parent) {
    TemplatePtr prototype = (*this)[addressableName];
    return Create(Require(prototype, "\"" + addressableName + "\""), position, rotationZ, parent);
}

TemplatePtr SceneObjectFactory::operator[](const std::string& addressableName) {
    if (auto it = _cached_templates.find(addressableName); it != _cached_templates.end()) return it->second;
    auto asset = assets::AssetProvider::LoadAddressableAsset<engine::content::JsonAsset>(addressableName);
    TemplatePtr prototype = TemplateFromAsset(asset.get());
    // The entry has to exist before this returns, since Named reads it back with at(), which
    // throws for an absent key.
    _cached_templates.emplace(addressableName, prototype);
    return prototype;
}

}  // namespace tessaline::foundation::utils::di
