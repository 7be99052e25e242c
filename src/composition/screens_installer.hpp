#pragma once
// The screens and level-play services: gameplay screen, main menu, results, player profile.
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
