#pragma once
// `--level N` (debug, with --headless --screenshot F): once the game has started, hides the screens and lays
// out level N's field in the scene, so the screenshot taken after the run shows that field.
#include <filesystem>

#include "app/bootstrap/run_game.hpp"

namespace tessaline::composition {

// Exit code 1 (logged) when the level or the field's templates cannot be had. `contentRoot` empty: the
// source tree's content folder.
app::bootstrap::GameDriver FieldScreenshotDriver(int levelIndex, std::filesystem::path contentRoot);

}  // namespace tessaline::composition
