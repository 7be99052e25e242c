#pragma once
// The play field and the rules of play: field services, score, combo, lives, plus button, boosters.
#include "app/bootstrap/run_game.hpp"
#include "engine/di/installer.hpp"

namespace tessaline::composition {

class GameplayInstaller : public engine::di::Installer {
public:
    explicit GameplayInstaller(app::bootstrap::GameEnvironment environment) : _environment(std::move(environment)) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    app::bootstrap::GameEnvironment _environment;
};

}  // namespace tessaline::composition
