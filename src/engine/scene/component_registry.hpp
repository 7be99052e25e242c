#pragma once
// Component factories by type name, for templates. A type registers under its full name
// ("tessaline.engine.ui.Image") and, while no other type claims it, its short name ("Image").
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

private:
    std::map<std::string, Factory, std::less<>> byName_;
    std::map<std::string, std::string, std::less<>> shortNames_;  // short -> full, "" when ambiguous
};

}  // namespace tessaline::engine::scene
