#pragma once
// Audio, localisation and the other device-side services of the running game.
#include "app/bootstrap/run_game.hpp"
#include "engine/di/installer.hpp"

namespace tessaline::composition {

class DeviceInstaller : public engine::di::Installer {
public:
    explicit DeviceInstaller(app::bootstrap::GameEnvironment environment) : _environment(std::move(environment)) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    app::bootstrap::GameEnvironment _environment;
};

}  // namespace tessaline::composition
