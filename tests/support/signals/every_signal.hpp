#pragma once
// Declares on a bus of a test's own the signals of every layer and module, as their installers declare them,
// for tests that build pieces without the composition root.
#include "app/signals/signal_bus_installer.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/signals/signal_declarations.hpp"
#include "features/events/wiring/events_installer.hpp"
#include "game/core/wiring/game_core_installer.hpp"
#include "screens/wiring/screens_installer.hpp"
#include "services/ads/wiring/ads_installer.hpp"

namespace tessaline::testing {

inline void DeclareEverySignal(engine::signals::SignalBus& bus) {
    engine::signals::SignalDeclarations declarations;
    app::signals::SignalBusInstaller::DeclareSignals(declarations, "test");
    game::wiring::GameCoreInstaller::DeclareSignals(declarations, "test");
    screens::wiring::ScreensInstaller::DeclareSignals(declarations, "test");
    features::events::wiring::EventsInstaller::DeclareSignals(declarations, "test");
    services::ads::wiring::AdsInstaller::DeclareSignals(declarations, "test");
    declarations.DeclareInto(bus);
}

}  // namespace tessaline::testing
