#pragma once
// The game's own installers, one per domain, then the least forms of the layers above app, installed by the
// composition root before the app's installers.
#include <memory>
#include <vector>

#include "app/bootstrap/run_game.hpp"
#include "engine/di/installer.hpp"

namespace tessaline::composition {

using app::bootstrap::GameEnvironment;

std::vector<std::shared_ptr<engine::di::Installer>> GameInstallers(const GameEnvironment& environment);

// One installer per layer above app, lowest first, each binding its least forms for the contracts the
// installers before it left unbound.
std::vector<std::shared_ptr<engine::di::Installer>> LeastFormInstallers();

}  // namespace tessaline::composition
