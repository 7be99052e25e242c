/*
 * Keeps named actions in registration order and runs them by name or position. The lookup by name
 * only finds the position; the logging and catching happen in the indexed Run.
 */
#include "debug/console/debug_console.hpp"

#include <exception>

#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::debug {

using foundation::logging::LogError;
using foundation::logging::LogInformation;

DebugConsole::DebugConsole() : _logger(foundation::logging::LogManager::GetLogger("DebugConsole")) {}

bool DebugConsole::RegisterAction(std::string name, std::function<void()> action) {
    for (const auto& a : _actions) {
        if (a.name == name) {
            LogError(_logger, "A console action named \"{0}\" is registered already; the second one is dropped", name);
            return false;
        }
    }
    _actions.push_back({std::move(name), std::move(action)});
    return true;
}

std::vector<std::string> DebugConsole::Names() const {
    std::vector<std::string> names;
    names.reserve(_actions.size());
    for (const auto& a : _actions) names.push_back(a.name);
    return names;
}

// RegisterAction keeps names unique, so the first match is the only one.
bool DebugConsole::Run(std::string_view name) {
    for (std::size_t i = 0; i < _actions.size(); ++i)
        if (_actions[i].name == name) return Run(i);
    return false;
}

bool DebugConsole::Run(std::size_t index) {
    if (index >= _actions.size()) return false;
    // A copy: the action may register further actions.
    const Action action = _actions[index];
    LogInformation(_logger, "Console action \"{0}\"", action.name);
    try {
        if (action.run) action.run();
    } catch (const std::exception& e) {
        LogError(_logger, "Console action \"{0}\" failed: {1}", action.name, e.what());
    }
    // True means the action was found, not that it succeeded: one that threw or holds an empty
    // function also gets here.
    return true;
}

}  // namespace tessaline::debug
