#pragma once
// ScreensInstaller: the screens layer in the running game. The player profile, the screen components'
// registration (made at start), the like and rate-us flow, the update check (none is offered), the gameplay
// screen's play clocks and the popup chain after a level (it shows nothing yet).
#include "engine/di/installer.hpp"

namespace tessaline::screens::wiring {

class ScreensInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace tessaline::screens::wiring
