#include "app/bootstrap/run_game.hpp"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/states/app_state_machine.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/save/user_save_schedule.hpp"
#include "app/states/menu_states.hpp"
#include "app/wiring/presentation.hpp"
#include "engine/content/content_system.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/loop/frame_clock.hpp"
#include "engine/loop/frame_stats.hpp"
#include "engine/loop/message_box.hpp"
#include "engine/loop/sdl_event_source.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_level.hpp"
#include "foundation/logging/log_manager.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "platform/files/data_folder.hpp"
#include "platform/storage/sqlite_key_value_store.hpp"
#include "platform/time/shifted_clock.hpp"
#include "platform/time/system_clock.hpp"
#include "tessaline_source_dir.hpp"

namespace tessaline::app::bootstrap {

namespace {

// Megabytes of native heap the entry reserves; the desktop build has no reservation facility.
constexpr int kReservedMemory = 10;

struct ApplicationEntryPoint {};

// A termination request only sets a flag here; the frame loop reads it and quits the way the window's close does.
// A second request while quitting ends the process at once.
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void OnStopSignal(int signal) {
    if (g_stopSignal != 0) {
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    g_stopSignal = signal;
}

constexpr int kStopSignals[] = {SIGTERM, SIGINT, SIGHUP};
int g_stopSignalsHeld = 0;  // StopSignals alive (main thread)

void PrintFrameStats(const engine::loop::FrameStats& stats, const save::UserSaveSchedule* saves) {
    std::string out = stats.Report();
    if (saves) {
        const auto& t = saves->WriteTimes();
        const auto& cpu = saves->WriteCpuTimes();
        out += fmt::format(
            "Player save on the main thread: {} writes, wall p50 {:.3f} ms, p99 {:.3f} ms, slowest {:.3f} ms; CPU p50 "
            "{:.3f} ms, p99 {:.3f} ms, slowest {:.3f} ms\n",
            t.Count(), t.PercentileMilliseconds(50), t.PercentileMilliseconds(99), t.MaxMilliseconds(),
            cpu.PercentileMilliseconds(50), cpu.PercentileMilliseconds(99), cpu.MaxMilliseconds());
    }
    std::fputs(out.c_str(), stdout);
    std::fflush(stdout);
}

// Marks the first frame that shows each new screen (an instance not shown the frame before) as "first frame of
// <its object's name>". Runs at the end of the frame, after its drawing.
class ScreenFirstFrames {
public:
    ScreenFirstFrames(engine::loop::FrameLoop& loop, engine::loop::FrameStats& stats,
                      std::shared_ptr<foundation::ui_core::ICommonUIService> ui)
        : _stats(stats), _ui(std::move(ui)) {
        if (_ui) _watch = loop.AddPhaseHandler(engine::loop::Phase::DeferredDestruction, [this] { Check(); });
    }

private:
    void Check() {
        std::vector<engine::scene::ObjectPtr<foundation::ui_core::UIScreen>> now;
        for (const auto& [type, ptr] : _ui->ShownScreens()) {
            auto* screen = ptr.Get();
            if (!screen) continue;
            now.push_back(ptr);
            const bool known =
                std::any_of(_shown.begin(), _shown.end(), [&](const auto& seen) { return seen.Get() == screen; });
            if (!known && screen->TryGetSceneObject())
                _stats.MarkFrame("first frame of " + screen->GetSceneObject().GetName());
        }
        _shown = std::move(now);
    }

    engine::loop::FrameStats& _stats;
    std::shared_ptr<foundation::ui_core::ICommonUIService> _ui;
    std::vector<engine::scene::ObjectPtr<foundation::ui_core::UIScreen>> _shown;
    engine::loop::PhaseHandle _watch;
};

}  // namespace

StopSignals::StopSignals() {
    ++g_stopSignalsHeld;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigset_t unblock;
    sigemptyset(&unblock);
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) {
        ::sigaction(kStopSignals[i], &action, &_old[i]);
        sigaddset(&unblock, kStopSignals[i]);
    }
    // A write to a closed pipe (the console piped into a program that ended) fails instead of ending the game.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &_oldPipe);
    // A request that came while a launcher kept them blocked is delivered now.
    ::pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
}

StopSignals::~StopSignals() {
    for (std::size_t i = 0; i < std::size(kStopSignals); ++i) ::sigaction(kStopSignals[i], &_old[i], nullptr);
    ::sigaction(SIGPIPE, &_oldPipe, nullptr);
    if (--g_stopSignalsHeld == 0) g_stopSignal = 0;
}

int StopSignals::Received() { return g_stopSignal; }

namespace {

using foundation::logging::ILogger;

long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
    return static_cast<long long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

// The game's clock: the system's, or with the debug tools one started at --now in --time-zone.
std::shared_ptr<platform::time::IClock> GameClock(const GameOptions& options, const std::shared_ptr<ILogger>& log) {
    using namespace foundation::logging;
    auto system = std::make_shared<platform::time::SystemClock>();
    if (options.now.empty() && options.timeZone.empty()) return system;
    if (!(options.debugTools || kDebugBuild)) {
        LogWarning(log, "--now and --time-zone need the debug tools; the system clock is used");
        return system;
    }
    const auto zone = options.timeZone.empty() ? platform::time::TimeZone::System()
                                               : platform::time::TimeZone::FromName(options.timeZone);
    auto start = options.now.empty() ? std::optional<platform::time::DateTime>(system->UtcNow())
                                     : platform::time::DateTime::ParseIso(options.now, zone);
    if (!start) {
        LogError(log, "--now {0} is not an ISO 8601 date and time; the system clock is used", options.now);
        return system;
    }
    LogInformation(log, "The game's clock starts at {0} in {1}", start->ToIsoString(zone), zone.Name());
    return std::make_shared<platform::time::ShiftedClock>(*start, zone);
}

// The content system of the content folder; an unusable catalog gives one without content, whose loads then fail
// with a logged error, and the game still starts.
std::shared_ptr<engine::content::ContentSystem> LoadContent(const std::filesystem::path& contentRoot,
                                                            const std::shared_ptr<ILogger>& log) {
    try {
        return std::make_shared<engine::content::ContentSystem>(contentRoot);
    } catch (const std::exception& e) {
        foundation::logging::LogError(log, "Content catalog unusable ({0}); starting without content", e.what());
        return std::make_shared<engine::content::ContentSystem>(contentRoot, engine::content::ContentCatalog{});
    }
}

// One start of the game over the run's loop and store: its presentation, its application context and its frames.
// A restart request ends the pass and the run begins the next one.
class GamePass {
public:
    GamePass(const GameOptions& options, engine::loop::FrameLoop& loop, std::shared_ptr<ILogger> log,
             const std::filesystem::path& contentRoot)
        : _options(options), _loop(loop), _log(std::move(log)), _presentation(loop, contentRoot) {}

    // Window mode: false when no window could be opened.
    bool OpenWindow() {
        if (_options.headless) return true;
        auto sdlEvents = std::dynamic_pointer_cast<engine::loop::SdlEventSource>(_options.eventSource);
        if (!sdlEvents || !_presentation.OpenWindow(*sdlEvents)) return false;
        // The bare window's cost, the floor under the start-up figure below.
        if (_options.stats)
            std::printf("Window and renderer open: %lld ms after process start\n",
                        MillisecondsSince(_options.processStart));
        return true;
    }

    std::optional<PresentationInstances> Instances() const { return _presentation.Instances(); }

    // Builds and starts the application context; false (logged) when it did not start.
    bool Start(ContextInstances instances) {
        try {
            if (!_options.context) throw engine::InvalidOperationException("no application context factory");
            _context = _options.context(std::move(instances));
            _tick = _loop.AddPhaseHandler(engine::loop::Phase::Update, [this] { _context->Tick(); });
            _context->Start();
            _machine = _context->Container().Resolve<states::AppStateMachine>();
            return true;
        } catch (const std::exception& e) {
            foundation::logging::LogCritical(_log, "The application context did not start: {0}", e.what());
            return false;
        }
    }

    // The frames of the pass (the driver's, or until quit, --frames or a restart request); the exit code.
    int Run(AppRestart& restart) {
        WatchStartUp();
        int exitCode = 0;
        engine::loop::FrameStats frameStats;
        engine::signals::Subscription levelStarts;
        std::optional<ScreenFirstFrames> screenFirstFrames;
        if (_options.stats) {
            frameStats.Attach(_loop);
            screenFirstFrames.emplace(_loop, frameStats,
                                      _context->Container().TryResolve<foundation::ui_core::ICommonUIService>());
            levelStarts = Signals().Subscribe<signals::GameplaySignal::LevelLoaded>(
                [&frameStats] { frameStats.MarkFrame("level start"); });
        }
        // A driver runs frames one by one: in a window they keep the frame rate all the same, once the start-up is
        // done.
        _loop.SetHoldFrameRate(false);
        if (_options.driver) {
            try {
                exitCode = _options.driver(_context->Container(), _loop, _presentation.Scene());
            } catch (const std::exception& e) {
                foundation::logging::LogCritical(_log, "The run failed: {0}", e.what());
                exitCode = 1;
            }
        } else {
            if (!_options.headless) _loop.SetTargetFrameRate(60);
            while (!_loop.Notices().IsQuitDelivered() && !restart.IsRestartRequested()) {
                if (_options.frames > 0 && _loop.GetTime().frameCount() >= _options.frames) break;
                _loop.RunFrame();
            }
        }
        _startUpEnd.Unsubscribe();
        if (_options.stats) {
            levelStarts.Unsubscribe();
            screenFirstFrames.reset();
            frameStats.Detach();
            PrintFrameStats(frameStats, _context->Container().TryResolve<save::UserSaveSchedule>().get());
        }
        return exitCode;
    }

    // The last frame as a PNG (--screenshot); false when it could not be written.
    bool SaveScreenshot() {
        if (!_presentation.SaveScreenshot(_options.screenshot)) return false;
        foundation::logging::LogInformation(_log, "Screenshot written to {0}", _options.screenshot);
        return true;
    }

    // Ends the pending waits while the services they resume into are still alive, then takes the pass down.
    void End(bool restarting) {
        if (restarting)
            _loop.Scheduler().CancelAll();
        else
            _loop.Scheduler().Shutdown();
        _presentation.Stop();
        _tick = {};
        _watch = {};
        if (_context) _context->Dispose();
        _context.reset();
    }

private:
    engine::signals::SignalBus& Signals() { return *_context->Container().Resolve<engine::signals::SignalBus>(); }

    // In a window, the start-up's frames are neither held for the display nor each drawn: its steps run one after
    // another over frames (their loads finish on workers), so a held frame would only wait, and the window is drawn
    // at the display's rate meanwhile. Frames are held, and each drawn, from the main menu (or soon after the end
    // of the steps) on; timed waits and fades keep real time either way. --stats prints when the menu came.
    void WatchStartUp() {
        _startUpEnd = Signals().Subscribe<signals::GameplaySignal::InitializeFinished>(
            [this] { _startUpDoneFrame = _loop.GetTime().frameCount(); });
        if (!_options.headless) _presentation.SetMinimumDrawInterval(std::chrono::nanoseconds(1000000000LL / 60));
        _watch = _loop.AddPhaseHandler(engine::loop::Phase::DeferredDestruction, [this] {
            HoldOnceStarted();
            if (_menuReported || !_machine->IsCurrent<states::MainMenuState>()) return;
            _menuReported = true;
            if (_options.stats)
                std::printf("MainMenuState entered: %lld ms after process start, frame %lld\n",
                            MillisecondsSince(_options.processStart),
                            static_cast<long long>(_loop.GetTime().frameCount()));
        });
    }

    void HoldOnceStarted() {
        if (_options.headless || _loop.HoldsFrameRate()) return;
        // The menu comes a few frames after the steps end; a first launch shows the tutorial instead.
        constexpr std::int64_t kFramesAfterTheSteps = 10;
        const bool stepsLongDone =
            _startUpDoneFrame >= 0 && _loop.GetTime().frameCount() >= _startUpDoneFrame + kFramesAfterTheSteps;
        if (!stepsLongDone && !_machine->IsCurrent<states::MainMenuState>()) return;
        _loop.SetHoldFrameRate(true);
        _presentation.SetMinimumDrawInterval(std::chrono::nanoseconds(0));
    }

    const GameOptions& _options;
    engine::loop::FrameLoop& _loop;
    std::shared_ptr<ILogger> _log;
    wiring::Presentation _presentation;
    std::unique_ptr<IApplicationContext> _context;
    std::shared_ptr<states::AppStateMachine> _machine;
    engine::loop::PhaseHandle _tick;
    engine::loop::PhaseHandle _watch;
    engine::signals::Subscription _startUpEnd;
    bool _menuReported = false;
    std::int64_t _startUpDoneFrame = -1;
};

// The frame loop of the run: a manual clock headless, real time in a window; a stop signal quits it as the window's
// close does.
std::unique_ptr<engine::loop::FrameLoop> MakeFrameLoop(const GameOptions& options) {
    std::unique_ptr<engine::loop::IFrameClock> clock;
    if (options.headless)
        clock = std::make_unique<engine::loop::ManualFrameClock>();
    else
        clock = std::make_unique<engine::loop::RealFrameClock>();
    auto loop = std::make_unique<engine::loop::FrameLoop>(std::move(clock));
    foundation::logging::LogManager::AttachToQuitNotice(loop->Notices());
    if (options.eventSource) loop->SetEventSource(options.eventSource);
    return loop;
}

}  // namespace

int RunGame(const GameOptions& options) {
    using namespace foundation::logging;
    // First of all, so that a request during the start is kept (and nothing is read or written before it).
    StopSignals stopSignals;

    std::optional<std::filesystem::path> dataDir;
    if (!options.dataDir.empty()) dataDir = options.dataDir;
    auto folder = platform::files::DataFolder::Create(dataDir);
    if (!folder) {
        std::fprintf(stderr, "cannot use the data folder %s\n", platform::files::DataFolder::Resolve(dataDir).c_str());
        return 1;
    }
    const bool levelGiven = !options.logLevel.empty();
    auto level = levelGiven ? ParseLogLevel(options.logLevel) : std::optional<LogLevel>(LogLevel::Trace);
    if (!level) {
        std::fprintf(stderr, "unknown log level '%s'\n", options.logLevel.c_str());
        return kExitUnknownLogLevel;
    }
    // Held to the end of the run; before the log or a store is opened, so that a second game writes nothing.
    platform::files::DataFolderLock folderLock(folder->Root());
    if (folderLock.GetState() == platform::files::DataFolderLock::State::InUse) {
        const std::string text = "Another Tessaline game is running on the data folder " + folder->Root().string() +
                                 "; close it first. This one quits without touching the folder.";
        std::fprintf(stderr, "%s\n", text.c_str());
        if (!options.headless) engine::loop::ShowErrorMessageBox("Tessaline is already running", text);
        return kExitDataFolderInUse;
    }
    LogManager::Initialize(*folder);
    LogManager::SetMinimumLevel(*level);
    LogManager::SetConsoleMinimumLevel(levelGiven ? *level : LogLevel::Information);
    auto log = LogManager::GetLogger("Tessaline");
    LogInformation(log, "Tessaline starting ({0}), data folder {1}", options.headless ? "headless" : "window",
                   folder->Root().string());
    if (folderLock.GetState() != platform::files::DataFolderLock::State::Held)
        LogWarning(log, "The data folder is not locked for this run ({0}); a second game on it would not be stopped",
                   folderLock.Reason());
    folder->SweepStaleTemporaries();

    auto loopOwner = MakeFrameLoop(options);
    engine::loop::FrameLoop& loop = *loopOwner;
    auto stopWatch = loop.AddPhaseHandler(engine::loop::Phase::PlatformEvents, [&loop, &log] {
        if (StopSignals::Received() == 0 || loop.Notices().IsQuitRequested()) return;
        LogInformation(log, "Signal {0} received; quitting", static_cast<int>(StopSignals::Received()));
        loop.RequestQuit();
    });

    const std::filesystem::path contentRoot =
        options.contentRoot.empty() ? std::filesystem::path(TESSALINE_SOURCE_DIR) / "content" : options.contentRoot;

    auto entryLog = LogManager::GetLogger<ApplicationEntryPoint>();
    LogDebug(entryLog, "Additional reserved memory: {0} MB", kReservedMemory);
    LogDebug(entryLog, "Application installing started!");

    auto store = std::shared_ptr<platform::storage::IKeyValueStore>(
        std::make_shared<platform::storage::SqliteKeyValueStore>(folder->PathOf("prefs.sqlite")));
    if (store->IsReadOnly()) {
        LogError(log,
                 "Progress cannot be saved in this run: the data folder {0} cannot be written; the game "
                 "goes on from the progress stored there",
                 folder->Root().string());
    }
    auto restart = std::make_shared<AppRestart>();

    int exitCode = 0;
    for (bool again = true; again;) {
        GamePass pass(options, loop, log, contentRoot);
        if (!pass.OpenWindow()) {
            LogError(log, "No window could be opened; run with --headless");
            LogManager::Close();
            return 1;
        }

        ContextInstances instances;
        instances.store = store;
        instances.clock = GameClock(options, log);
        instances.notices = std::shared_ptr<engine::loop::ApplicationNotices>(std::shared_ptr<void>(), &loop.Notices());
        instances.content = LoadContent(contentRoot, log);
        engine::content::ContentSystem::SetCurrent(instances.content.get());
        // Headless frames take no real time: each waits for the content reads in flight as long as a frame
        // of a 60 fps window would, so loads end after as many frames as a player would see.
        if (options.headless)
            loop.SetBetweenFrames([content = std::weak_ptr(instances.content)] {
                if (auto c = content.lock()) c->WaitForReads(std::chrono::nanoseconds(1000000000LL / 60));
            });
        instances.sdkPaths.dataDir = folder->Root();
        instances.sdkPaths.settingsDir = contentRoot / "platform";
        instances.dataDir = folder->Root();
        instances.contentRoot = contentRoot;
        instances.presentation = pass.Instances();
        instances.headless = options.headless;
        instances.debugTools = options.debugTools || kDebugBuild;
        instances.restart = restart;
        if (!options.backendUrl.empty()) instances.backendUrl = options.backendUrl;

        again = false;
        if (!pass.Start(std::move(instances))) {
            exitCode = 1;
        } else {
            exitCode = pass.Run(*restart);
            again = restart->IsRestartRequested() && !loop.Notices().IsQuitDelivered();
            if (!again && !options.screenshot.empty() && !pass.SaveScreenshot()) exitCode = 1;
        }
        if (again) {
            LogInformation(log, "Restarting the game");
            restart->Clear();
        }
        pass.End(again);
        store->Flush();
        engine::content::ContentSystem::SetCurrent(nullptr);
    }
    LogInformation(log, "Tessaline stopped after {0} frames", loop.GetTime().frameCount());
    store->Flush();
    engine::content::ContentSystem::SetCurrent(nullptr);
    LogManager::Close();
    return exitCode;
}

}  // namespace tessaline::app::bootstrap
