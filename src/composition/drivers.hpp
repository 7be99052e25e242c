#pragma once
// Runs of the desktop executable other than the plain frame run.
#include <iosfwd>
#include <optional>

#include "app/bootstrap/run_game.hpp"
#include "platform/time/date_time.hpp"

namespace tessaline::composition {

// Plays `levels` levels with no player through the pointer path and prints a line per level; exit code 0
// when every level was won. With maxFrames > 0 the run stops as a quit would once that many frames ran. With a
// daily day it plays that day through the calendar instead; that needs the debug tools.
app::bootstrap::GameDriver AutoplayDriver(int levels, std::ostream& out, int maxFrames = 0,
                                          std::optional<platform::time::DateTime> daily = std::nullopt);

}  // namespace tessaline::composition
