#pragma once
// Reading authored references of the gameplay presentation's components: paths relative to the template root.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/authored_refs.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/template_context.hpp"

namespace tessaline::game::presentation::fields {

using engine::scene::ComponentAt;
using engine::scene::ComponentsAt;
using engine::scene::ObjectAt;
using engine::scene::ObjectsAt;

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
