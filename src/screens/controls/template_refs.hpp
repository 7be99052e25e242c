#pragma once
// Reading authored references of a screen: a field holds the path of an object of the template.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/authored_refs.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/template_context.hpp"

namespace tessaline::screens {

// The screens' names for the engine's reader (engine/scene/authored_refs.hpp).
inline engine::scene::SceneObject* RefObject(const nlohmann::json& fields, const char* key,
                                             const engine::scene::TemplateContext& ctx) {
    return engine::scene::ObjectAt(fields, key, ctx);
}

template <class T>
T* RefComponent(const nlohmann::json& fields, const char* key, const engine::scene::TemplateContext& ctx) {
    return engine::scene::ComponentAt<T>(fields, key, ctx);
}

inline std::vector<engine::scene::ObjectPtr<engine::scene::SceneObject>> RefObjects(
    const nlohmann::json& fields, const char* key, const engine::scene::TemplateContext& ctx) {
    const auto objects = engine::scene::ObjectsAt(fields, key, ctx);
    return {objects.begin(), objects.end()};
}

inline void SetActive(const engine::scene::ObjectPtr<engine::scene::SceneObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}

}  // namespace tessaline::screens
