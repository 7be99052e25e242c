#pragma once
// The gameplay screen and the level-play services: the in-level components, the level-play ports of the
// play states, the booster buttons' broom port, the play clocks and the player profile.
//
// Ports whose subsystem is not built yet get least forms here: no live event runs, the popup chain shows
// nothing, and the bonus cadence counts finished levels but offers none.
#include "app/bootstrap/run_game.hpp"
#include "app/states/level_play_ports.hpp"
#include "engine/di/installer.hpp"

namespace tessaline::composition {

class ScreensInstaller : public engine::di::Installer {
public:
    explicit ScreensInstaller(app::bootstrap::GameEnvironment environment)
        : _environment(std::move(environment)) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    app::bootstrap::GameEnvironment _environment;
};

}  // namespace tessaline::composition
