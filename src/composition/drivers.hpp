#pragma once
// Runs of the desktop executable other than the plain frame run.
#include <iosfwd>

#include "app/bootstrap/run_game.hpp"

namespace tessaline::composition {

// Plays `levels` levels with no player through the pointer path and prints a line per level; exit code 0
// when every level was won.
app::bootstrap::GameDriver AutoplayDriver(int levels, std::ostream& out);

}  // namespace tessaline::composition
