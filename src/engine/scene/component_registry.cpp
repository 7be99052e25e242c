#include "engine/scene/component_registry.hpp"

namespace tessaline::engine::scene {

void ComponentRegistry::Register(std::string fullName, std::string shortName, Factory factory) {
    if (!shortName.empty() && shortName != fullName) {
        auto it = shortNames_.find(shortName);
        if (it == shortNames_.end())
            shortNames_.emplace(std::move(shortName), fullName);
        else if (it->second != fullName)
            it->second.clear();
    }
    byName_[std::move(fullName)] = std::move(factory);
}

bool ComponentRegistry::Contains(std::string_view name) const {
    if (byName_.count(name)) return true;
    auto it = shortNames_.find(name);
    return it != shortNames_.end() && !it->second.empty();
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) {
        auto s = shortNames_.find(name);
        if (s == shortNames_.end() || s->second.empty()) return nullptr;
        it = byName_.find(s->second);
        if (it == byName_.end()) return nullptr;
    }
    return it->second();
}

}  // namespace tessaline::engine::scene
