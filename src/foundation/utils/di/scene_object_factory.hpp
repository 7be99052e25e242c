#pragma once
// Creates scene objects from object templates through the container, so every new component is injected
// before the call returns. Templates asked for by addressable name are loaded synchronously once per name and
// kept for the factory's life, a failed load included (later creations with that name fail the same way
// without a reload). Only the typed by-name creations give the new object the template's name; the others
// keep the name the instantiation gives (the template root's). Main thread only.
#include <map>
#include <memory>
#include <string>

#include "engine/di/container.hpp"
#include "engine/scene/math_types.hpp"
#include "engine/scene/object_template.hpp"
#include "engine/scene/scene_object.hpp"
#include "foundation/utils/di/template_instantiation.hpp"

namespace tessaline::foundation::utils::di {

using TemplatePtr = std::shared_ptr<const engine::scene::ObjectTemplate>;

class SceneObjectFactory {
public:
    using Dependencies = engine::di::Deps<engine::di::Container>;
    explicit SceneObjectFactory(std::shared_ptr<engine::di::Container> container);

    engine::scene::SceneObject& Create(const TemplatePtr& prototype);
    engine::scene::SceneObject& Create(const TemplatePtr& prototype, engine::scene::SceneObject* parent);
    engine::scene::SceneObject& Create(const TemplatePtr& prototype, engine::scene::Vector3 position, float rotationZ,
                                       engine::scene::SceneObject* parent);

    template <class TComponent>
    TComponent& Create(const TemplatePtr& prototype, engine::scene::SceneObject* parent = nullptr) {
        return RequireComponent<TComponent>(Create(prototype, parent), *prototype);
    }
    template <class TComponent>
    TComponent& Create(const TemplatePtr& prototype, engine::scene::Vector3 position, float rotationZ,
                       engine::scene::SceneObject* parent) {
        return RequireComponent<TComponent>(Create(prototype, position, rotationZ, parent), *prototype);
    }

    engine::scene::SceneObject& Create(const std::string& addressableName);
    engine::scene::SceneObject& Create(const std::string& addressableName, engine::scene::SceneObject* parent);
    engine::scene::SceneObject& Create(const std::string& addressableName, engine::scene::Vector3 position,
                                       float rotationZ, engine::scene::SceneObject* parent);

    template <class TComponent>
    TComponent& Create(const std::string& addressableName, engine::scene::SceneObject* parent = nullptr) {
        return Named<TComponent>(Create(addressableName, parent), addressableName);
    }
    template <class TComponent>
    TComponent& Create(const std::string& addressableName, engine::scene::Vector3 position, float rotationZ,
                       engine::scene::SceneObject* parent) {
        return Named<TComponent>(Create(addressableName, position, rotationZ, parent), addressableName);
    }

    // The template for the name (loaded and cached on first use); null when it could not be loaded.
    TemplatePtr operator[](const std::string& addressableName);

private:
    template <class TComponent>
    TComponent& Named(engine::scene::SceneObject& instance, const std::string& addressableName) {
        // The template was cached by the creation that made the instance.
        const auto& prototype = *_cached_templates.at(addressableName);
        TComponent& c = RequireComponent<TComponent>(instance, prototype);
        instance.SetName(prototype.GetName());
        return c;
    }
    // Throws when the template is missing (nothing is instantiated).
    const TemplatePtr& Require(const TemplatePtr& prototype, const std::string& what) const;

    std::shared_ptr<engine::di::Container> _container;
    std::map<std::string, TemplatePtr> _cached_templates;
};

}  // namespace tessaline::foundation::utils::di
