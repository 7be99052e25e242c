#pragma once
// Game data: configuration assets, event resources and the other data services.
#include "app/bootstrap/run_game.hpp"
#include "engine/di/installer.hpp"

namespace tessaline::composition {

class DataInstaller : public engine::di::Installer {
public:
    explicit DataInstaller(app::bootstrap::GameEnvironment environment) : _environment(std::move(environment)) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    app::bootstrap::GameEnvironment _environment;
};

}  // namespace tessaline::composition
