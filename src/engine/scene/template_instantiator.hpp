#pragma once
// Builds scene objects from an ObjectTemplate.
//
// Order: the whole tree is created inactive (no lifecycle calls), rect values applied, components created
// from the registry, then every component's Deserialize runs (references resolve anywhere in the tree), then
// the beforeActivate hook (dependency injection), and only then is the root moved under `parent`, so
// Awake/OnEnable see authored and injected values. Unknown component types and fields that fail to read are
// logged and skipped. If the hook throws, the partial instance is destroyed and the error goes to the caller.
#include <functional>

#include "engine/scene/component_registry.hpp"
#include "engine/scene/object_template.hpp"
#include "engine/scene/scene.hpp"

namespace tessaline::engine::scene {

class TemplateInstantiator {
public:
    explicit TemplateInstantiator(const ComponentRegistry& registry) : registry_(&registry) {}

    SceneObject& Instantiate(const ObjectTemplate& tmpl, Scene& scene, SceneObject* parent = nullptr,
                             const std::function<void(SceneObject& root)>& beforeActivate = {}) const;

    // Applies a "rect" object to a transform.
    static void ApplyRect(const nlohmann::json& rect, class RectTransform& t);

private:
    const ComponentRegistry* registry_;
};

}  // namespace tessaline::engine::scene
