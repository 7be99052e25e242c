/*
 * Starts the whole game through RunGame, headless and on a scratch data folder, and judges each
 * run by what it leaves behind: the exit code, the log file and the stored preferences. Where the
 * run must be that of a returning player, a user record is written to the store first. The tests
 * cover the order of the start-up steps, the log level, quitting on a signal and a folder that
 * cannot be written. The last one drives the frame loop itself, to look into the container while
 * the game is running.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "app/bootstrap/run_game.hpp"
#include "app/save/user.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/menu_states.hpp"
#include "composition/project_context.hpp"
#include "platform/files/file_io.hpp"
#include "platform/storage/sqlite_key_value_store.hpp"
#include "support/app/app_context_fixture.hpp"
#include "support/platform/no_file_override.hpp"

namespace tessaline::app::bootstrap {
namespace {

// A file that cannot be opened reads as an empty string, so a search for an expected line then
// fails.
std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RunGame, HeadlessRunLogsTheStepsInOrderSendsAppLoginAndEntersTheMainMenu) {
    testing::ScratchFolder data;
    {
        // The inner scope destroys this store before the game opens the same file.
        platform::storage::SqliteKeyValueStore store(data.Path() / "prefs.sqlite");
        // With the tutorial finished, start-up leads to the main menu, which the log is searched
        // for below.
        store.SetString("user", R"({"tutorial_finished": true})");
        store.Flush();
    }
    GameOptions options;
    options.dataDir = data.Path().string();
    options.headless = true;
    options.frames = 600;
    options.context = composition::ProjectContext::Create;
    ASSERT_EQ(RunGame(options), 0);

    const std::string log = ReadAll(data.Path() / "Current.log");
    // Each search begins where the previous step was found, so the test fails if the steps
    // completed in another order, even with every line present.
    std::size_t at = 0;
    for (const char* step : {"SessionState", "IapInitState", "SetupGameSettingsState", "GdprState",
                             "NotificationsInitState", "ParallelProcessorState", "AnalyticsStep",
                             "BackgroundProcessorState", "AdsInitState", "HapticState", "LevelLoaderState"}) {
        const auto found = log.find(std::string("Start-up step ") + step + " completed", at);
        ASSERT_NE(found, std::string::npos) << step;
        at = found;
    }
    EXPECT_NE(log.find("MainMenuState entered", at), std::string::npos);
    EXPECT_EQ(log.find(" failed: "), std::string::npos);  // no step or part of the road failed
    EXPECT_NE(ReadAll(data.Path() / "sdk" / "attribution.jsonl").find(R"("name":"app_login")"), std::string::npos);
}

// The log file takes every level unless --log-level raises it; the start-up builds the store's listener.
TEST(RunGame, TheLogFileTakesDebugLinesUnlessTheLevelIsRaised) {
    // One row per level: the default keeps debug and info lines, "info" drops the debug line and
    // "warning" drops both. One known debug line and one known info line stand for their levels.
    struct Case {
        std::string logLevel;
        bool debugLines;
        bool infoLines;
    } cases[] = {{"", true, true}, {"info", false, true}, {"warning", false, false}};
    for (const auto& c : cases) {
        // A new folder for each level, so no line from an earlier run can be found in this log.
        testing::ScratchFolder data;
        GameOptions options;
        options.dataDir = data.Path().string();
        options.headless = true;
        options.frames = 120;
        options.logLevel = c.logLevel;
        options.context = composition::ProjectContext::Create;
        ASSERT_EQ(RunGame(options), 0) << c.logLevel;
        const std::string log = ReadAll(data.Path() / "Current.log");
        EXPECT_EQ(log.find("Application installing started!") != std::string::npos, c.debugLines) << c.logLevel;
        EXPECT_EQ(log.find("Tessaline starting") != std::string::npos, c.infoLines) << c.logLevel;
        EXPECT_EQ(log.find("Instantiated built-in template CustomIAPListener"), std::string::npos);
        // The store's listener object is built from its resource.
        EXPECT_EQ(log.find("No built-in template CustomIAPListener"), std::string::npos) << c.logLevel;
        EXPECT_EQ(log.find("CustomIAPListener object cannot be built"), std::string::npos) << c.logLevel;
    }
}

// Sends the given signal to the process when polled for the n-th time (phase 1 of frame n).
class SignalAtFrame : public engine::loop::IPlatformEventSource {
public:
    SignalAtFrame(int frame, int signal) : _frame(frame), _signal(signal) {}
    void Poll(engine::loop::ApplicationNotices&) override {
        // The count goes up before the comparison, so the first poll is frame 1. Testing for
        // equality sends the signal once, not on every later frame.
        if (++_polls == _frame) ::kill(::getpid(), _signal);
    }

private:
    int _frame;
    int _signal;
    int _polls = 0;
};

// A termination request in a headless run quits as the window's close does: the quit notice (which flushes
// and closes the log), the store flushed, and the exit code 0 instead of a death by the signal.
TEST(RunGameDeathTest, TerminationSignalsQuitLikeTheWindow) {
    // In this style the child is a fresh process that runs the test from its top, rather than a
    // fork in the middle of a process that may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death test's child runs this test again from its start: it takes the parent's folder.
    constexpr const char* kFolderVariable = "TESSALINE_SIGNAL_TEST_DATA";
    // Filled in the parent alone, which therefore owns the folder and removes it. A child that
    // made its own would write its log where the parent does not look.
    std::optional<testing::ScratchFolder> scratch;
    std::filesystem::path root;
    if (const char* inherited = std::getenv(kFolderVariable)) {
        root = inherited;
    } else {
        scratch.emplace();
        root = scratch->Path();
        ::setenv(kFolderVariable, root.c_str(), 1);
    }
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        // Each signal gets its own subfolder, which keeps the log and store of the SIGTERM run
        // apart from those of the SIGINT run.
        const auto data = root / std::to_string(signal);
        std::filesystem::create_directories(data);
        {
            platform::storage::SqliteKeyValueStore store(data / "prefs.sqlite");
            store.SetString("user", R"({"tutorial_finished": true})");
            store.Flush();
        }
        // The frame limit of 20000 lies far beyond frame 300, so it is the signal that ends the
        // run. A process killed by the signal would not match ExitedWithCode(0).
        EXPECT_EXIT(
            {
                GameOptions options;
                options.dataDir = data.string();
                options.headless = true;
                options.frames = 20000;
                options.eventSource = std::make_shared<SignalAtFrame>(300, signal);
                options.context = composition::ProjectContext::Create;
                std::exit(RunGame(options));
            },
            ::testing::ExitedWithCode(0), "");
        // Read in the parent after the child has ended, so the line must have reached the disk
        // before the exit.
        const std::string log = ReadAll(data / "Current.log");
        EXPECT_NE(log.find("Signal " + std::to_string(signal) + " received; quitting"), std::string::npos) << log;
        // Opening the store again shows that the quit left a usable file with the user record
        // still in it.
        platform::storage::SqliteKeyValueStore store(data / "prefs.sqlite");
        EXPECT_TRUE(store.IsPersistent());
        EXPECT_NE(store.GetString("user").find("tutorial_finished"), std::string::npos);
    }
    ::unsetenv(kFolderVariable);
}

// A data folder that cannot be written: the game starts from the progress stored there (not as a first
// launch), knows that nothing will be saved, and leaves the stored progress as it was.
TEST(RunGame, AReadOnlyDataFolderPlaysFromTheStoredProgressAndOverwritesNothing) {
    testing::ScratchFolder data;
    {
        platform::storage::SqliteKeyValueStore store(data.Path() / "prefs.sqlite");
        store.SetString("user", R"({"tutorial_finished": true, "current_level_index": 7})");
        store.Flush();
    }
    // The file's bytes are kept for comparison at the end, which catches any write and not just a
    // changed level.
    const auto before = platform::files::ReadFile(data.Path() / "prefs.sqlite");
    ::chmod(data.Path().c_str(), 0500);
    // These start values fail the checks below, so a run that never reaches the driver cannot
    // pass.
    int levelIndex = -1;
    bool readOnly = false;
    bool menu = false;
    int exitCode = -1;
    {
        ::tessaline::testing::NoFileOverride permissions;
        // File modes do not hold back a privileged process. If that cannot be lifted the test is
        // skipped, after write access is given back so the folder can be cleaned up.
        if (!permissions.Active()) {
            ::chmod(data.Path().c_str(), 0700);
            GTEST_SKIP() << "file permissions cannot be made to apply";
        }
        GameOptions options;
        options.dataDir = data.Path().string();
        options.headless = true;
        options.context = composition::ProjectContext::Create;
        // The driver runs the frames itself and reads the container while it is alive; the results
        // go out through the captured variables.
        options.driver = [&](engine::di::Container& container, engine::loop::FrameLoop& loop, engine::scene::Scene&) {
            auto machine = container.Resolve<states::AppStateMachine>();
            // Stops at the menu or after 3000 frames, so a start-up that hangs fails the test
            // instead of blocking it.
            for (int i = 0; i < 3000 && !machine->IsCurrent<states::MainMenuState>(); ++i) loop.RunFrame();
            menu = machine->IsCurrent<states::MainMenuState>();
            auto user = container.Resolve<save::User>();
            levelIndex = user->LevelIndex();
            readOnly = container.Resolve<platform::storage::IKeyValueStore>()->IsReadOnly();
            user->SetLevelIndex(8);  // played on in memory
            // Gives a save of level 8 sixty frames in which it could reach the disk.
            for (int i = 0; i < 60; ++i) loop.RunFrame();
            return 0;
        };
        exitCode = RunGame(options);
    }
    ::chmod(data.Path().c_str(), 0700);
    EXPECT_EQ(exitCode, 0);
    EXPECT_TRUE(menu);
    EXPECT_EQ(levelIndex, 7);
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(platform::files::ReadFile(data.Path() / "prefs.sqlite"), before);
    platform::storage::SqliteKeyValueStore store(data.Path() / "prefs.sqlite");
    // The stored level is still 7: the 8 set during play stayed in memory.
    EXPECT_NE(store.GetString("user").find(R"("current_level_index": 7)"), std::string::npos);
}

}  // namespace
}  // namespace tessaline::app::bootstrap
