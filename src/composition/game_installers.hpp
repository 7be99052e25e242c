#pragma once
// The game's own installers, one per domain, handed to the application context before the app's installers.
//
//   options.gameInstallers = composition::GameInstallers;   // the executable
//   fixture.gameInstallers = composition::GameInstallers(env); // a test of the full game
#include <memory>
#include <vector>

#include "app/bootstrap/run_game.hpp"
#include "engine/di/installer.hpp"

namespace tessaline::composition {

using app::bootstrap::GameEnvironment;

std::vector<std::shared_ptr<engine::di::Installer>> GameInstallers(const GameEnvironment& environment);

}  // namespace tessaline::composition
