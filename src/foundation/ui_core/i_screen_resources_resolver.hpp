#pragma once
// Answers which content key holds the template of a screen class (exact class only).
#include <optional>
#include <string>
#include <typeindex>

namespace tessaline::foundation::ui_core {

class IScreenResourcesResolver {
public:
    virtual ~IScreenResourcesResolver() = default;
    // The key stored for exactly that class; none when the class is in no table.
    virtual std::optional<std::string> GetScreenGuidByType(std::type_index type) const = 0;
};

}  // namespace tessaline::foundation::ui_core
