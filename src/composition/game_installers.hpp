#pragma once
// The game's own installers, one per domain, installed by the composition root before the app's installers.
#include <memory>
#include <vector>

#include "app/bootstrap/run_game.hpp"
#include "engine/di/installer.hpp"

namespace tessaline::composition {

using app::bootstrap::GameEnvironment;

std::vector<std::shared_ptr<engine::di::Installer>> GameInstallers(const GameEnvironment& environment);

}  // namespace tessaline::composition
