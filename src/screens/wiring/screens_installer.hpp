#pragma once
// ScreensInstaller: the screens layer in the running game. The player profile, the screen components'
// registration (made at start), the like and rate-us flow, the update check (none is offered), the gameplay
// screen's play clocks and the popup chain after a level (it shows nothing yet).
#include <string_view>

#include "engine/di/installer.hpp"

namespace tessaline::engine::signals {
class SignalDeclarations;
}  // namespace tessaline::engine::signals

namespace tessaline::screens::wiring {

class ScreensInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
    // The signals this layer owns, under `installer` (InstallBindings declares them into the container's
    // registry; a context built without the installer declares them itself).
    static void DeclareSignals(engine::signals::SignalDeclarations& declarations, std::string_view installer);
};

}  // namespace tessaline::screens::wiring
