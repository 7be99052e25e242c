#pragma once
// Binds the application's one SignalBus (single) and declares every signal, group by group: gameplay, daily
// challenge, booster, shuffle, broom, plus button, line drawing, words, tutorial, purchase, events, combo, settings.
#include <cstddef>

#include "engine/di/container.hpp"
#include "engine/signals/signal_bus.hpp"

namespace tessaline::app::signals {

class SignalBusInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;

    // Declares every signal on `bus`; returns how many were declared.
    static std::size_t DeclareSignals(engine::signals::SignalBus& bus);
};

}  // namespace tessaline::app::signals
