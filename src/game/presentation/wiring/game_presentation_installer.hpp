#pragma once
// GamePresentationInstaller: the game's presentation in the running game. The in-level components are
// registered with the presentation's registry before any screen is built (start-up initialisable); the
// tutorial services; the booster buttons' broom over the running game's field.
#include "engine/di/installer.hpp"

namespace tessaline::game::presentation::wiring {

class GamePresentationInstaller : public engine::di::Installer {
public:
    void InstallBindings(engine::di::Container& container) override;
};

}  // namespace tessaline::game::presentation::wiring
