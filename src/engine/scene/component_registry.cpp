#include "engine/scene/component_registry.hpp"

#include <atomic>

namespace tessaline::engine::scene {

namespace {
std::uint64_t NextVersion() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}
}  // namespace

ComponentRegistry::ComponentRegistry() : version_(NextVersion()) {}
ComponentRegistry::ComponentRegistry(const ComponentRegistry& other)
    : byName_(other.byName_), shortNames_(other.shortNames_), version_(NextVersion()) {}
ComponentRegistry::ComponentRegistry(ComponentRegistry&& other) noexcept
    : byName_(std::move(other.byName_)), shortNames_(std::move(other.shortNames_)), version_(NextVersion()) {
    other.version_ = NextVersion();
}
ComponentRegistry& ComponentRegistry::operator=(const ComponentRegistry& other) {
    if (this != &other) {
        byName_ = other.byName_;
        shortNames_ = other.shortNames_;
        version_ = NextVersion();
    }
    return *this;
}
ComponentRegistry& ComponentRegistry::operator=(ComponentRegistry&& other) noexcept {
    if (this != &other) {
        byName_ = std::move(other.byName_);
        shortNames_ = std::move(other.shortNames_);
        version_ = NextVersion();
        other.version_ = NextVersion();
    }
    return *this;
}

void ComponentRegistry::Register(std::string fullName, std::string shortName, Factory factory) {
    if (!shortName.empty() && shortName != fullName) {
        auto it = shortNames_.find(shortName);
        if (it == shortNames_.end())
            shortNames_.emplace(std::move(shortName), fullName);
        else if (it->second != fullName)
            it->second.clear();
    }
    byName_[std::move(fullName)] = std::move(factory);
    version_ = NextVersion();
}

bool ComponentRegistry::Contains(std::string_view name) const {
    if (byName_.count(name)) return true;
    auto it = shortNames_.find(name);
    return it != shortNames_.end() && !it->second.empty();
}

const ComponentRegistry::Factory* ComponentRegistry::Find(std::string_view name) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) {
        auto s = shortNames_.find(name);
        if (s == shortNames_.end() || s->second.empty()) return nullptr;
        it = byName_.find(s->second);
        if (it == byName_.end()) return nullptr;
    }
    return &it->second;
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) const {
    const Factory* f = Find(name);
    return f ? (*f)() : nullptr;
}

}  // namespace tessaline::engine::scene
