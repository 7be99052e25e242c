#pragma once
// Audio, localisation and the other device-side services of the running game.
//
// Binds, unless an earlier installer bound them: the built-in resources (<content>/resources), the
// localisation tables (<content>/localization) and the system language. Then the audio service over an audio
// system of its own (SDL2_mixer with a window, silent headless or when no device opens; clips from
// <content>/audio), and the language service behind ILocalizationService and the start-up language port. The
// resources and localisation tables in use become the engine's current ones until the container is disposed.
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
