#pragma once
// The audio service over the engine's audio system, the system language and the language service behind
// ILocalizationService and the start-up language port.
#include "app/bootstrap/run_game.hpp"
#include "engine/di/installer.hpp"

namespace tessaline::composition {

class DeviceInstaller : public engine::di::Installer {
public:
    explicit DeviceInstaller(app::bootstrap::GameEnvironment environment)
        : _environment(std::move(environment)) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    app::bootstrap::GameEnvironment _environment;
};

}  // namespace tessaline::composition
