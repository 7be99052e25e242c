/*
 * Collects declarations from installers and replays them onto a bus in the order they were added;
 * once a replay has begun, the list is closed.
 */
#include "engine/signals/signal_declarations.hpp"

#include <algorithm>

#include "engine/core/exceptions.hpp"

namespace tessaline::engine::signals {

void SignalDeclarations::AddOne(Declaration declaration) {
    if (sealed_)
        throw InvalidOperationException("Signal " + declaration.name + " is declared by " + declaration.installer +
                                        " after the signal bus was made");
    // Matched by type, not by name; the earlier entry supplies the first installer in the message.
    auto it = std::find_if(declarations_.begin(), declarations_.end(),
                           [&](const Declaration& d) { return d.type == declaration.type; });
    if (it != declarations_.end())
        throw InvalidOperationException("Signal " + declaration.name + " is declared by " + it->installer +
                                        " and again by " + declaration.installer);
    declarations_.push_back(std::move(declaration));
}

void SignalDeclarations::DeclareInto(SignalBus& bus) {
    // Sealed before the loop, so no declaration can grow the vector while it is being iterated.
    sealed_ = true;
    for (const auto& d : declarations_) d.declare(bus);
}

}  // namespace tessaline::engine::signals
