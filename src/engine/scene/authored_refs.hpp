#pragma once
// Reading authored references of a component: a field of its template JSON holds the path of an object of the
// same template instance (see TemplateContext). A missing field, or one that is not a text, reads as nullptr
// silently; a path that names no object reads as nullptr with the context's warning. List fields leave out
// entries that are not texts or name nothing.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/scene_object.hpp"
#include "engine/scene/template_context.hpp"

namespace tessaline::engine::scene {

inline SceneObject* ObjectAt(const nlohmann::json& fields, const char* key, const TemplateContext& ctx) {
    auto it = fields.find(key);
    return it != fields.end() && it->is_string() ? ctx.GetObject(it->get<std::string>()) : nullptr;
}

template <class T>
T* ComponentAt(const nlohmann::json& fields, const char* key, const TemplateContext& ctx) {
    auto* object = ObjectAt(fields, key, ctx);
    return object ? object->GetComponent<T>() : nullptr;
}

inline std::vector<SceneObject*> ObjectsAt(const nlohmann::json& fields, const char* key, const TemplateContext& ctx) {
    std::vector<SceneObject*> out;
    auto it = fields.find(key);
    if (it == fields.end() || !it->is_array()) return out;
    for (const auto& path : *it)
        if (path.is_string())
            if (auto* object = ctx.GetObject(path.get<std::string>())) out.push_back(object);
    return out;
}

template <class T>
std::vector<T*> ComponentsAt(const nlohmann::json& fields, const char* key, const TemplateContext& ctx) {
    std::vector<T*> out;
    for (auto* object : ObjectsAt(fields, key, ctx))
        if (auto* component = object->GetComponent<T>()) out.push_back(component);
    return out;
}

}  // namespace tessaline::engine::scene
