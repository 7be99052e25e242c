#pragma once
// Binds the application's one SignalBus (single), made once every installer has run: it takes every signal the
// installers declared into the container's registry (engine::signals::SignalDeclarations). Declares the signals
// of the application layer: the gameplay signals, and the inventory and daily-word notices the player save
// raises. The other layers and the modules declare their own.
#include <string_view>

#include "engine/di/container.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/signals/signal_declarations.hpp"

namespace tessaline::app::signals {

class SignalBusInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;

    // The signals of the application layer, under `installer`.
    static void DeclareSignals(engine::signals::SignalDeclarations& declarations, std::string_view installer);
};

}  // namespace tessaline::app::signals
