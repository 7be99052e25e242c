/*
 * Holds the bus's non-template failure paths: a throw and a warning. The action text completes the
 * sentence, as in "Tried to fire undeclared signal 'X'."
 */
#include "engine/signals/signal_bus.hpp"

#include <spdlog/spdlog.h>

#include "engine/core/exceptions.hpp"

namespace tessaline::engine::signals {

void SignalBus::ThrowUndeclared(const char* action, const std::string& type) {
    throw InvalidOperationException(std::string("Tried to ") + action + " undeclared signal '" + type + "'.");
}

void SignalBus::WarnNotSubscribed(const std::string& type) {
    spdlog::warn("Unsubscribe: the handler is not subscribed to signal '{}'.", type);
}

}  // namespace tessaline::engine::signals
