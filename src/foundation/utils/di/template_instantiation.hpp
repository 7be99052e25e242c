#pragma once
// Instantiating an object template through a container: the objects are built, every injectable component is
// injected from `container` (ComponentInjectors), and only then is the root placed under `parent` (nullptr:
// the scene's root), so Awake sees its collaborators. The container must serve scene::Scene,
// scene::ComponentRegistry and ComponentInjectors. An injection error destroys the partial instance and
// propagates. Main thread.
#include "engine/content/asset.hpp"
#include "engine/di/container.hpp"
#include "engine/scene/object_template.hpp"
#include "engine/scene/scene_object.hpp"

namespace tessaline::foundation::utils::di {

engine::scene::SceneObject& InstantiateTemplate(engine::di::Container& container,
                                                const engine::scene::ObjectTemplate& prototype,
                                                engine::scene::SceneObject* parent = nullptr);

// The first component of the instance root that is a T; InvalidCastException (the instance destroyed) when none.
template <class T>
T& RequireComponent(engine::scene::SceneObject& instance, const engine::scene::ObjectTemplate& prototype);

// The object template in a loaded JSON asset; the template takes the root node's name (the asset's name when
// the root has none). Template content gives the template built at its load; other JSON is built from its
// document. nullptr (logged) when the asset is null or not a valid template.
std::shared_ptr<const engine::scene::ObjectTemplate> TemplateFromAsset(const engine::content::JsonAsset* asset);

}  // namespace tessaline::foundation::utils::di

#include "engine/core/exceptions.hpp"
#include "engine/scene/scene.hpp"

template <class T>
T& tessaline::foundation::utils::di::RequireComponent(engine::scene::SceneObject& instance,
                                                      const engine::scene::ObjectTemplate& prototype) {
    if (auto* c = instance.GetComponent<T>()) return *c;
    instance.GetScene().DestroyImmediate(instance);
    throw engine::InvalidCastException("The template \"" + prototype.GetName() + "\" has no " +
                                       engine::FullTypeName<T>() + " on its root object");
}
