#pragma once
// The game's entry: data folder, log manager, key-value store, frame loop, the application context, then the
// frames. Returns the process exit code.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/bootstrap/application_context.hpp"
#include "engine/di/container.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/scene/scene.hpp"

namespace tessaline::app::bootstrap {

// Runs instead of the plain frame run once the context started; its result is the exit code.
using GameDriver = std::function<int(engine::di::Container&, engine::loop::FrameLoop&, engine::scene::Scene&)>;

struct GameOptions {
    std::string dataDir;  // empty: the default persistent folder
    bool headless = false;
    long long frames = 0;  // > 0: stop after this many frames
    // Empty: the file takes every level (Trace) and the console shows Information and above; a level: both
    // start at that level.
    std::string logLevel;
    std::filesystem::path contentRoot;  // empty: <source>/content
    bool stats = false;                 // print the time to the main menu and the per-frame figures
    bool debugTools = false;            // switch the debug tools on in a release build
    std::string screenshot;             // headless: write the last frame to this PNG
    std::string backendUrl;             // non-empty: the backend's server URL instead of the settings' one
    std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
    // Window mode: the platform event source (SDL); null headless.
    std::shared_ptr<engine::loop::IPlatformEventSource> eventSource;
    ApplicationContextFactory context;  // the composition root; required
    GameDriver driver;                  // none: frames until --frames or quit
};

int RunGame(const GameOptions& options);

}  // namespace tessaline::app::bootstrap
