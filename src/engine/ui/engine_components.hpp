#pragma once
// Registers the engine's own components (UI, camera, colliders) for templates.
namespace tessaline::engine::scene {
class ComponentRegistry;
}

namespace tessaline::engine::ui {

void RegisterEngineComponents(scene::ComponentRegistry& registry);

}  // namespace tessaline::engine::ui
