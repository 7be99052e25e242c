#pragma once
// Component factories by type name, for templates. A type registers under its full name
// ("tessaline.engine.ui.Image") and, while no other type claims it, its short name ("Image").
//
// Each registration names the installer that made it. The game's registry is owned by the container
// (Container::Registry<ComponentRegistry>()): each layer's or module's installer registers the components it
// owns while it runs, and the composition root hands the finished registry to the presentation (AddAll). A
// second registration of a full name throws InvalidOperationException naming both installers.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

    // One registration: the full name, and the installer that made it (empty outside installers).
    struct Registration {
        std::string name;
        std::string installer;
    };

    template <class T>
    void Register(std::string_view installer = {}) {
        Register(
            FullTypeName<T>(), ShortTypeName<T>(), [] { return std::make_unique<T>(); }, installer);
    }
    // Under the full name only (its short name stays free for another type).
    template <class T>
    void RegisterFullNameOnly(std::string_view installer = {}) {
        Register(
            FullTypeName<T>(), {}, [] { return std::make_unique<T>(); }, installer);
    }
    // Throws InvalidOperationException when the full name is registered already.
    void Register(std::string fullName, std::string shortName, Factory factory, std::string_view installer = {});
    // Every registration of `other`, with its installer (throws as Register does).
    void AddAll(const ComponentRegistry& other);
    // The registrations in full-name order.
    std::vector<Registration> Registrations() const;

    bool Contains(std::string_view name) const;
    // nullptr when no type has that name (or a short name is shared by several types).
    std::unique_ptr<Component> Create(std::string_view name) const;
    // The factory Create would use for a name, nullptr when none. The pointer holds while Version() is unchanged.
    const Factory* Find(std::string_view name) const;
    // Changes on every Register (and copy or move) and is never shared by two registries, so a Find result
    // kept together with it can be reused while the two match. Never 0.
    std::uint64_t Version() const { return version_; }

private:
    struct Entry {
        std::string shortName;
        std::string installer;
    };

    std::map<std::string, Factory, std::less<>> byName_;
    std::map<std::string, Entry, std::less<>> entries_;           // by full name
    std::map<std::string, std::string, std::less<>> shortNames_;  // short -> full, "" when ambiguous
    std::uint64_t version_;
};

}  // namespace tessaline::engine::scene
