#pragma once
// The level loader over the shipped level content, the generators and the player save.
#include "app/bootstrap/run_game.hpp"
#include "engine/di/installer.hpp"

namespace tessaline::composition {

class LevelsInstaller : public engine::di::Installer {
public:
    explicit LevelsInstaller(app::bootstrap::GameEnvironment environment) : _environment(std::move(environment)) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    app::bootstrap::GameEnvironment _environment;
};

}  // namespace tessaline::composition
