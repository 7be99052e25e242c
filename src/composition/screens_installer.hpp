#pragma once
// The gameplay screen and the level-play services: in-level UI, level-play ports, play timers.
#include "app/bootstrap/run_game.hpp"
#include "engine/di/installer.hpp"

namespace tessaline::composition {

class ScreensInstaller : public engine::di::Installer {
public:
    explicit ScreensInstaller(app::bootstrap::GameEnvironment environment) : _environment(std::move(environment)) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    app::bootstrap::GameEnvironment _environment;
};

}  // namespace tessaline::composition
