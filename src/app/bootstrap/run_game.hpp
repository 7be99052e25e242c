#pragma once
// The game's entry: data folder, log manager, key-value store, frame loop, the application context, then the
// frames. Returns the process exit code.
#include <signal.h>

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
    // Debug tools only: the game's clock starts at this ISO 8601 instant (a reading without offset is local
    // time in the zone) and runs in this IANA zone.
    std::string now;
    std::string timeZone;
    std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
    // Window mode: the platform event source (SDL); null headless.
    std::shared_ptr<engine::loop::IPlatformEventSource> eventSource;
    ApplicationContextFactory context;  // the composition root; required
    GameDriver driver;                  // none: frames until --frames or quit
};

// For its lifetime: SIGTERM, SIGINT and SIGHUP ask the run to quit (the frame loop quits as the window's close
// does; a second one ends the process at once), and SIGPIPE is ignored. The previous dispositions come back at the
// end. main() holds one from its first line and RunGame one of its own; a request is kept until the outermost ends.
class StopSignals {
public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal received, or 0.
    static int Received();

private:
    struct sigaction _old[3]{};
    struct sigaction _oldPipe {};
};

// Exit codes besides 0 (a normal end) and 1 (a failed start or run).
inline constexpr int kExitUnknownLogLevel = 2;
inline constexpr int kExitDataFolderInUse = 3;  // another game runs on the data folder; nothing was written

int RunGame(const GameOptions& options);

}  // namespace tessaline::app::bootstrap
