#pragma once
// Later subsystems the app wires before they are built in full: tutorials, daily challenge, bonus levels, rating.
#include "app/bootstrap/run_game.hpp"
#include "engine/di/installer.hpp"

namespace tessaline::composition {

class FeaturesInstaller : public engine::di::Installer {
public:
    explicit FeaturesInstaller(app::bootstrap::GameEnvironment environment) : _environment(std::move(environment)) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    app::bootstrap::GameEnvironment _environment;
};

}  // namespace tessaline::composition
