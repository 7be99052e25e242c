// The tessaline executable: window or headless driver around one frame loop.
#include <SDL.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "engine/loop/frame_clock.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/loop/sdl_event_source.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_level.hpp"
#include "foundation/logging/log_manager.hpp"
#include "platform/files/data_folder.hpp"
#include "platform/storage/sqlite_key_value_store.hpp"

namespace {

using namespace tessaline;

struct Options {
    bool headless = false;
    std::string dataDir;
    long long frames = 0;
    std::string logLevel = "info";
};

// The SDL window of window mode; closed when destroyed.
class Window {
public:
    bool Open() {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            std::fprintf(stderr, "SDL video init failed: %s\n", SDL_GetError());
            return false;
        }
        window_ = SDL_CreateWindow("Tessaline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540, 960,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            std::fprintf(stderr, "SDL window failed: %s\n", SDL_GetError());
            return false;
        }
        return true;
    }
    ~Window() {
        if (window_) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    SDL_Window* Get() const { return window_; }

private:
    SDL_Window* window_ = nullptr;
};

int Run(const Options& options) {
    using namespace foundation::logging;

    std::optional<std::filesystem::path> dataDir;
    if (!options.dataDir.empty()) dataDir = options.dataDir;
    auto folder = platform::files::DataFolder::Create(dataDir);
    if (!folder) {
        std::fprintf(stderr, "cannot use the data folder %s\n",
                     platform::files::DataFolder::Resolve(dataDir).c_str());
        return 1;
    }

    auto level = foundation::logging::ParseLogLevel(options.logLevel);
    if (!level) {
        std::fprintf(stderr, "unknown log level '%s'\n", options.logLevel.c_str());
        return 2;
    }
    LogManager::Initialize(*folder);
    LogManager::SetMinimumLevel(*level);
    auto log = LogManager::GetLogger("Tessaline");
    LogInformation(log, "Tessaline starting ({0}), data folder {1}",
                        options.headless ? "headless" : "window", folder->Root().string());

    auto store = std::make_shared<platform::storage::SqliteKeyValueStore>(folder->PathOf("prefs.sqlite"));

    std::unique_ptr<engine::loop::IFrameClock> clock;
    if (options.headless) {
        clock = std::make_unique<engine::loop::ManualFrameClock>();
    } else {
        clock = std::make_unique<engine::loop::RealFrameClock>();
    }
    engine::loop::FrameLoop loop(std::move(clock));
    LogManager::AttachToQuitNotice(loop.Notices());

    std::unique_ptr<Window> window;
    if (!options.headless) {
        window = std::make_unique<Window>();
        if (!window->Open()) {
            LogError(log, "No window could be opened; run with --headless");
            LogManager::Close();
            return 1;
        }
        loop.SetEventSource(std::make_shared<engine::loop::SdlEventSource>());
    }

    engine::loop::FrameLoop::RunOptions run;
    run.maxFrames = options.frames > 0 ? options.frames : 0;
    run.targetFrameRate = options.headless ? 0 : 60;
    loop.Run(run);

    LogInformation(log, "Tessaline stopped after {0} frames", loop.GetTime().frameCount());
    store->Flush();
    LogManager::Close();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Tessaline, a word-association puzzle game"};
    Options options;
    cli.add_flag("--headless", options.headless, "Run without a window (fixed 1/60 s frames, as fast as possible)");
    cli.add_option("--data-dir", options.dataDir, "Persistent data folder");
    cli.add_option("--frames", options.frames, "Stop after N frames");
    cli.add_option("--log-level", options.logLevel, "trace, debug, info, warning, error, critical, off");
    CLI11_PARSE(cli, argc, argv);
    return Run(options);
}
