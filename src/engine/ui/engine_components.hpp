#pragma once
// Registers the engine's own components (UI, camera, colliders) for templates, under the installer given.
#include <string_view>

namespace tessaline::engine::scene {
class ComponentRegistry;
}

namespace tessaline::engine::ui {

void RegisterEngineComponents(scene::ComponentRegistry& registry, std::string_view installer = {});

}  // namespace tessaline::engine::ui
