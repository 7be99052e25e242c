#pragma once
// Reading authored references of the gameplay presentation's components: paths relative to the template root.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/scene_object.hpp"
#include "engine/scene/template_context.hpp"

namespace tessaline::game::presentation::fields {

inline engine::scene::SceneObject* ObjectAt(const nlohmann::json& f, const char* key,
                                            const engine::scene::TemplateContext& ctx) {
    auto it = f.find(key);
    return it != f.end() && it->is_string() ? ctx.GetObject(it->get<std::string>()) : nullptr;
}

template <class T>
T* ComponentAt(const nlohmann::json& f, const char* key, const engine::scene::TemplateContext& ctx) {
    auto it = f.find(key);
    return it != f.end() && it->is_string() ? ctx.GetComponent<T>(it->get<std::string>()) : nullptr;
}

// A list of paths; entries that name no such component are left out.
template <class T>
std::vector<T*> ComponentsAt(const nlohmann::json& f, const char* key, const engine::scene::TemplateContext& ctx) {
    std::vector<T*> out;
    auto it = f.find(key);
    if (it == f.end() || !it->is_array()) return out;
    for (const auto& p : *it)
        if (p.is_string())
            if (auto* c = ctx.GetComponent<T>(p.get<std::string>())) out.push_back(c);
    return out;
}

inline std::vector<engine::scene::SceneObject*> ObjectsAt(const nlohmann::json& f, const char* key,
                                                          const engine::scene::TemplateContext& ctx) {
    std::vector<engine::scene::SceneObject*> out;
    auto it = f.find(key);
    if (it == f.end() || !it->is_array()) return out;
    for (const auto& p : *it)
        if (p.is_string())
            if (auto* o = ctx.GetObject(p.get<std::string>())) out.push_back(o);
    return out;
}

template <class T>
void Read(const nlohmann::json& f, const char* key, T& out) {
    auto it = f.find(key);
    if (it == f.end()) return;
    try {
        out = it->get<T>();
    } catch (const nlohmann::json::exception&) {
    }
}

inline void SetActive(engine::scene::SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}

}  // namespace tessaline::game::presentation::fields
