#pragma once
// Runs of the desktop executable other than the plain frame run.
#include <iosfwd>

#include "app/bootstrap/run_game.hpp"

namespace tessaline::composition {

// Plays `levels` levels with no player through the pointer path and prints a line per level; exit code 0
// when every level was won. With maxFrames > 0 the run stops as a quit would once that many frames ran.
app::bootstrap::GameDriver AutoplayDriver(int levels, std::ostream& out, int maxFrames = 0);

}  // namespace tessaline::composition
