#pragma once
// Component factories by type name, for templates. A type registers under its full name
// ("tessaline.engine.ui.Image") and, while no other type claims it, its short name ("Image").
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/type_name.hpp"
#include "engine/scene/component.hpp"

namespace tessaline::engine::scene {

class ComponentRegistry {
public:
    using Factory = std::function<std::unique_ptr<Component>()>;

    ComponentRegistry();
    ComponentRegistry(const ComponentRegistry& other);
    ComponentRegistry(ComponentRegistry&& other) noexcept;
    ComponentRegistry& operator=(const ComponentRegistry& other);
    ComponentRegistry& operator=(ComponentRegistry&& other) noexcept;

    template <class T>
    void Register() {
        Register(FullTypeName<T>(), ShortTypeName<T>(), [] { return std::make_unique<T>(); });
    }
    template <class T>
    void Register(std::string name) {
        Register(std::move(name), {}, [] { return std::make_unique<T>(); });
    }
    void Register(std::string fullName, std::string shortName, Factory factory);

    bool Contains(std::string_view name) const;
    // nullptr when no type has that name (or a short name is shared by several types).
    std::unique_ptr<Component> Create(std::string_view name) const;
    // The factory Create would use for a name, nullptr when none. The pointer holds while Version() is unchanged.
    const Factory* Find(std::string_view name) const;
    // Changes on every Register (and copy or move) and is never shared by two registries, so a Find result
    // kept together with it can be reused while the two match. Never 0.
    std::uint64_t Version() const { return version_; }

private:
    std::map<std::string, Factory, std::less<>> byName_;
    std::map<std::string, std::string, std::less<>> shortNames_;  // short -> full, "" when ambiguous
    std::uint64_t version_;
};

}  // namespace tessaline::engine::scene
