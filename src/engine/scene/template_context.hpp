#pragma once
// Resolves references inside one template instance: a path of names relative to the instance root ("" or "."
// is the root itself). Deserialize hooks run after the whole tree exists, so any object of the template resolves.
#include <string_view>

#include "engine/scene/scene_object.hpp"

namespace tessaline::engine::scene {

class TemplateContext {
public:
    explicit TemplateContext(SceneObject& root) : root_(&root) {}
    SceneObject& GetRoot() const { return *root_; }
    // nullptr (with a warning) when the path names no object.
    SceneObject* GetObject(std::string_view path) const;
    template <class T>
    T* GetComponent(std::string_view path) const {
        SceneObject* o = GetObject(path);
        return o ? o->GetComponent<T>() : nullptr;
    }

private:
    SceneObject* root_;
};

}  // namespace tessaline::engine::scene
