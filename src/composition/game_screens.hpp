#pragma once
// Puts the game's real screen classes into the screen table in place of their stand-ins. Call once before a
// presentation is built (the executable at start, a test fixture with real screens); later calls do nothing.
namespace tessaline::composition {

void UseGameScreens();

}  // namespace tessaline::composition
