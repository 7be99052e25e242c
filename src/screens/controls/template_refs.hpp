#pragma once
// Reading authored references of a screen: a field holds the path of an object of the template.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/object_ptr.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/template_context.hpp"

namespace tessaline::screens {

inline engine::scene::SceneObject* RefObject(const nlohmann::json& fields, const char* key,
                                             const engine::scene::TemplateContext& ctx) {
    auto it = fields.find(key);
    if (it == fields.end() || !it->is_string()) return nullptr;
    return ctx.GetObject(it->get<std::string>());
}

template <class T>
T* RefComponent(const nlohmann::json& fields, const char* key, const engine::scene::TemplateContext& ctx) {
    auto* object = RefObject(fields, key, ctx);
    return object ? object->GetComponent<T>() : nullptr;
}

inline std::vector<engine::scene::ObjectPtr<engine::scene::SceneObject>> RefObjects(
    const nlohmann::json& fields, const char* key, const engine::scene::TemplateContext& ctx) {
    std::vector<engine::scene::ObjectPtr<engine::scene::SceneObject>> out;
    auto it = fields.find(key);
    if (it == fields.end() || !it->is_array()) return out;
    for (const auto& path : *it)
        if (path.is_string())
            if (auto* object = ctx.GetObject(path.get<std::string>())) out.emplace_back(object);
    return out;
}

inline void SetActive(const engine::scene::ObjectPtr<engine::scene::SceneObject>& object, bool active) {
    if (auto* o = object.Get()) o->SetActive(active);
}

}  // namespace tessaline::screens
