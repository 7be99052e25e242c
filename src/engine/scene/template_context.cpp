/*
 * Looks paths up with the root's Find after answering the empty and "." forms itself, so a null
 * result means a failed lookup.
 */
#include "engine/scene/template_context.hpp"

#include <spdlog/spdlog.h>

namespace tessaline::engine::scene {

SceneObject* TemplateContext::GetObject(std::string_view path) const {
    if (path.empty() || path == ".") return root_;
    SceneObject* o = root_->Find(path);
    if (!o) spdlog::warn("template reference '{}' under '{}' names no object", path, root_->GetName());
    return o;
}

}  // namespace tessaline::engine::scene
