#pragma once
// Which component classes take injection, and how. Templates create components by type name
// (scene::ComponentRegistry); this table lets an instantiation inject each of them through a container
// afterwards. A component class is injectable when it declares `Dependencies` and a matching `Inject` method;
// the lookup is by the component's exact class, and the container sees that class as the requesting type.
#include <functional>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/di/container.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/scene_object.hpp"

namespace tessaline::foundation::utils::di {

class ComponentInjectors {
public:
    using Injector = std::function<void(engine::scene::Component&, engine::di::Container&)>;

    template <class T>
    void Register() {
        if constexpr (engine::di::detail::Injectable<T>()) {
            injectors_[typeid(T)] = [](engine::scene::Component& c, engine::di::Container& container) {
                container.Inject(static_cast<T&>(c));
            };
        }
    }

    // Every injector of `other`.
    void AddAll(const ComponentInjectors& other) {
        injectors_.insert(other.injectors_.begin(), other.injectors_.end());
    }

    bool IsInjectable(const engine::scene::Component& component) const {
        return injectors_.count(typeid(component)) > 0;
    }
    // Injects one component; false when its class takes no injection. Resolve errors propagate.
    bool Inject(engine::scene::Component& component, engine::di::Container& container) const;
    // Every component of the object and its descendants (inactive ones included), depth-first in sibling order.
    void InjectTree(engine::scene::SceneObject& root, engine::di::Container& container) const;

private:
    std::unordered_map<std::type_index, Injector> injectors_;
};

// Registers T for templates (by type name, under the installer given) and for injection.
template <class T>
void RegisterComponent(engine::scene::ComponentRegistry& registry, ComponentInjectors& injectors,
                       std::string_view installer = {}) {
    registry.Register<T>(installer);
    injectors.Register<T>();
}

}  // namespace tessaline::foundation::utils::di
