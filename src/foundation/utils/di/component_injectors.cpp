/*
 * Looks up a component's injector by its runtime class and runs it, for one component or a whole
 * object tree. An object's own components are injected before those of its children.
 */
#include "foundation/utils/di/component_injectors.hpp"

namespace tessaline::foundation::utils::di {

bool ComponentInjectors::Inject(engine::scene::Component& component, engine::di::Container& container) const {
    // Component is polymorphic, so typeid yields the object's actual class; a class derived from a
    // registered one is not found.
    auto it = injectors_.find(typeid(component));
    if (it == injectors_.end()) return false;
    it->second(component, container);
    return true;
}

void ComponentInjectors::InjectTree(engine::scene::SceneObject& root, engine::di::Container& container) const {
    // Snapshot first: an Inject method may add components or children.
    std::vector<engine::scene::Component*> components;
    for (const auto& c : root.GetAllComponents()) components.push_back(c.get());
    for (auto* c : components) Inject(*c, container);
    for (auto* child : root.GetChildren()) InjectTree(*child, container);
}

}  // namespace tessaline::foundation::utils::di
