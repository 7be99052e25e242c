#pragma once
// The game's entry: data folder, log manager, key-value store, frame loop, the application context, then the
// frames. Returns the process exit code.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/loop/frame_loop.hpp"

namespace tessaline::app::bootstrap {

struct GameOptions {
    std::string dataDir;                 // empty: the default persistent folder
    bool headless = false;
    long long frames = 0;                // > 0: stop after this many frames
    std::string logLevel = "info";
    std::filesystem::path contentRoot;   // empty: <source>/content
    bool stats = false;                  // print the time from process start to the main menu
    std::string screenshot;              // headless: write the last frame to this PNG
    std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
    // Window mode: the platform event source (SDL); null headless.
    std::shared_ptr<engine::loop::IPlatformEventSource> eventSource;
};

int RunGame(const GameOptions& options);

}  // namespace tessaline::app::bootstrap
