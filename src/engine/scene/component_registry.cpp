/*
 * Keeps component factories by full name, with an index from short names to full names, and
 * creates components from either. Register fills the three maps together, and lookups go through
 * Find, which tries full names before short ones. Each change of contents takes a new version from
 * a process-wide counter, which tells holders of a Find result to look the name up again.
 */
#include "engine/scene/component_registry.hpp"

#include <atomic>

#include "engine/core/exceptions.hpp"

namespace tessaline::engine::scene {

namespace {
// Incremented before it is returned, so the first version is 1. Being atomic, it gives registries
// built on different threads distinct numbers.
std::uint64_t NextVersion() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}
}  // namespace

ComponentRegistry::ComponentRegistry() : version_(NextVersion()) {}
ComponentRegistry::ComponentRegistry(const ComponentRegistry& other)
    : byName_(other.byName_), entries_(other.entries_), shortNames_(other.shortNames_), version_(NextVersion()) {}
ComponentRegistry::ComponentRegistry(ComponentRegistry&& other) noexcept
    : byName_(std::move(other.byName_)),
      entries_(std::move(other.entries_)),
      shortNames_(std::move(other.shortNames_)),
      version_(NextVersion()) {
    // The source has given up its factories, so a Find result remembered under its old version
    // must no longer match.
    other.version_ = NextVersion();
}
ComponentRegistry& ComponentRegistry::operator=(const ComponentRegistry& other) {
    if (this != &other) {
        byName_ = other.byName_;
        entries_ = other.entries_;
        shortNames_ = other.shortNames_;
        version_ = NextVersion();
    }
    return *this;
}
ComponentRegistry& ComponentRegistry::operator=(ComponentRegistry&& other) noexcept {
    if (this != &other) {
        byName_ = std::move(other.byName_);
        entries_ = std::move(other.entries_);
        shortNames_ = std::move(other.shortNames_);
        version_ = NextVersion();
        other.version_ = NextVersion();
    }
    return *this;
}

void ComponentRegistry::Register(std::string fullName, std::string shortName, Factory factory,
                                 std::string_view installer) {
    // Checked before any map is changed, so a refused registration leaves the registry and its
    // version as they were.
    if (auto it = entries_.find(fullName); it != entries_.end()) {
        auto named = [](const std::string& name) { return name.empty() ? std::string("(no installer)") : name; };
        throw InvalidOperationException("Component " + fullName + " is registered by " + named(it->second.installer) +
                                        " and again by " + named(std::string(installer)));
    }
    // An empty target marks a short name as ambiguous for good: after a.Image and b.Image, "Image"
    // maps to "", and a later c.Image differs from "" and clears it again.
    if (!shortName.empty() && shortName != fullName) {
        auto it = shortNames_.find(shortName);
        if (it == shortNames_.end())
            shortNames_.emplace(shortName, fullName);
        else if (it->second != fullName)
            it->second.clear();
    }
    entries_.emplace(fullName, Entry{std::move(shortName), std::string(installer)});
    // Comes last of the map updates because it moves fullName away, which the lines above still
    // read.
    byName_[std::move(fullName)] = std::move(factory);
    version_ = NextVersion();
}

// Goes through Register one entry at a time, so when a name clashes, the entries before it in name
// order stay added.
void ComponentRegistry::AddAll(const ComponentRegistry& other) {
    for (const auto& [name, entry] : other.entries_)
        Register(name, entry.shortName, other.byName_.at(name), entry.installer);
}

std::vector<ComponentRegistry::Registration> ComponentRegistry::Registrations() const {
    std::vector<Registration> out;
    out.reserve(entries_.size());
    for (const auto& [name, entry] : entries_) out.push_back(Registration{name, entry.installer});
    return out;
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
