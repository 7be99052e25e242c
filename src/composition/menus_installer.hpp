#pragma once
// Menus, results and popups: main menu, win, fail and no-more-moves screens, notice dialogs, player profile.
#include "app/bootstrap/run_game.hpp"
#include "engine/di/installer.hpp"

namespace tessaline::composition {

class MenusInstaller : public engine::di::Installer {
public:
    explicit MenusInstaller(app::bootstrap::GameEnvironment environment) : _environment(std::move(environment)) {}
    void InstallBindings(engine::di::Container& container) override;

private:
    app::bootstrap::GameEnvironment _environment;
};

}  // namespace tessaline::composition
