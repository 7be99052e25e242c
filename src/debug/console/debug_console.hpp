#pragma once
// DebugConsole: the testers' named actions. A tool registers an action under its display name; the console view
// lists the names in registration order and runs the one a tester picks. An action that throws is logged and the
// game goes on. Main thread only.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/logging/i_logger.hpp"

namespace tessaline::debug {

class DebugConsole {
public:
    struct Action {
        std::string name;
        std::function<void()> run;
    };

    DebugConsole();

    // A second action under a name already taken is refused (logged); answers whether it was added.
    bool RegisterAction(std::string name, std::function<void()> action);
    const std::vector<Action>& Actions() const { return _actions; }
    std::vector<std::string> Names() const;
    // Runs the action of that name; false when there is none.
    bool Run(std::string_view name);
    bool Run(std::size_t index);

private:
    std::vector<Action> _actions;
    std::shared_ptr<foundation::logging::ILogger> _logger;
};

}  // namespace tessaline::debug
