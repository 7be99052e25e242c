#pragma once
// A modal error box for what a window player must read before the game ends (no window of the game is needed).
#include <string>

namespace tessaline::engine::loop {

// Shows the box and waits for the player to close it; false when no box could be shown (no display).
bool ShowErrorMessageBox(const std::string& title, const std::string& text);

}  // namespace tessaline::engine::loop
