#pragma once
// Built-in object templates ("CustomIAPListener", "Game"), instantiated with their components injected.
// Served by the composition root (composition/game_object_templates).
#include <string>

namespace tessaline::app::ports::startup {

class IObjectTemplates {
public:
    virtual ~IObjectTemplates() = default;
    virtual void Instantiate(const std::string& resourcePath) = 0;
};

}  // namespace tessaline::app::ports::startup
