/*
 * Exercises the logging stack from text rendering up to the static LogManager. Template and
 * exception rendering are checked as plain functions; the factory tests then send messages through
 * loggers to a recording console and a real file, and compare both. File writing is queued, so
 * tests call Dispose or Close before reading the file back, while console entries can be compared
 * at once. Later tests cover rotation, a symbolic link at the log path, spdlog routing, the quit
 * notice and previews of secrets.
 */
#include <gtest/gtest.h>
#include <spdlog/logger.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/core/exceptions.hpp"
#include "engine/loop/application_notices.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "foundation/logging/logger_factory.hpp"
#include "foundation/logging/recording_console.hpp"
#include "foundation/logging/secret_preview.hpp"
#include "platform/crypto/uuid.hpp"
#include "platform/time/date_time.hpp"
#include "foundation/logging/temp_folder.hpp"

namespace tessaline::foundation::logging {
namespace {

using foundation::testing::TempFolder;
using testing::ConsoleEntry;
using testing::RecordingConsole;

enum class Color { Red = 3 };
struct Tagged {
    std::string ToString() const { return "tagged"; }
};

// A message without arguments is copied untouched, braces included. Once there is an argument,
// doubled braces collapse to single ones, while an index with no argument, a format suffix or an
// unclosed brace stays in the text as written: with "a" alone, {0} becomes a but {3} and {0:X2}
// survive.
TEST(LogStateTest, RendersPlainTextsVerbatimAndFillsTemplates) {
    struct Case {
        LogState state;
        std::string expected;
    };
    const Case cases[] = {
        {MakeLogState("plain {0} and {x}"), "plain {0} and {x}"},
        {MakeLogState("{0} Authorization success. Token updated", "[LoginService]"),
         "[LoginService] Authorization success. Token updated"},
        {MakeLogState("{1}-{0}-{1}", 1, "b"), "b-1-b"},
        {MakeLogState("{{0}} is {0}", 5), "{0} is 5"},
        {MakeLogState("{0} {3} {0:X2} {", "a"), "a {3} {0:X2} {"},
        {MakeLogState("{0} response:\n{1}", "[Http]", "line1\nline2"), "[Http] response:\nline1\nline2"},
        {MakeLogState("{0}{1}{2}{3}{4}{5}{6}{7}", 0, 1, 2, 3, 4, 5, 6, 7), "01234567"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.state.Render(), c.expected) << c.state.Format();
}

TEST(LogStateTest, ArgumentTexts) {
    EXPECT_EQ(LogArgText(true), "True");
    EXPECT_EQ(LogArgText(false), "False");
    EXPECT_EQ(LogArgText(-12), "-12");
    EXPECT_EQ(LogArgText(0.5), "0.5");
    // An enum is rendered as its underlying number, not its name.
    EXPECT_EQ(LogArgText(Color::Red), "3");
    EXPECT_EQ(LogArgText(Tagged{}), "tagged");
    // Month comes before day: 3 February gives 02/03.
    EXPECT_EQ(LogArgText(platform::time::DateTime(2026, 2, 3, 4, 5, 6)), "02/03/2026 04:05:06");
    EXPECT_EQ(LogArgText(platform::crypto::Uuid::NamespaceDns()), "6ba7b810-9dad-11d1-80b4-00c04fd430c8");
    // A null C string must be accepted, since building a std::string from it would be undefined
    // behaviour.
    EXPECT_EQ(LogArgText(static_cast<const char*>(nullptr)), "");
    EXPECT_EQ(LogArgText(engine::InvalidOperationException("bad")), "System.InvalidOperationException: bad");
}

TEST(ExceptionTextTest, NestsInnerErrors) {
    std::exception_ptr error;
    try {
        try {
            throw engine::FormatException("inner");
        } catch (...) {
            // throw_with_nested captures the exception being handled, so it has to run inside the
            // catch block for the inner error to be attached.
            std::throw_with_nested(engine::InvalidOperationException("outer"));
        }
    } catch (...) {
        error = std::current_exception();
    }
    // The outer error comes first, then the inner one behind an arrow, then a closing marker line.
    EXPECT_EQ(ExceptionText(error),
              "System.InvalidOperationException: outer\n"
              " ---> System.FormatException: inner\n"
              "   --- End of inner exception stack trace ---");
    // Standard exceptions get the same dotted type name, with the C++ scope marks replaced.
    EXPECT_EQ(ExceptionText(std::make_exception_ptr(std::runtime_error("x"))), "std.runtime_error: x");
    EXPECT_EQ(ExceptionText(std::exception_ptr{}), "");
}

class LoggerFactoryTest : public ::testing::Test {
protected:
    // Shared with the factories through their options, so entries remain readable after a factory
    // is disposed and accumulate if a test makes two.
    std::shared_ptr<RecordingConsole> console = std::make_shared<RecordingConsole>();
    TempFolder folder;
    // The fixture does not create the logs folder, so OpenFile has to cope with a missing parent.
    std::filesystem::path logPath = folder.Path() / "logs" / "Current.log";

    // Opens the file before returning, so tests that use this helper log to both the console and
    // logPath. Tests that need a size cap or a failing path build their own factory.
    std::unique_ptr<LoggerFactory> MakeFactory(LogLevel minimum = LogLevel::Trace) {
        LoggerFactoryOptions options;
        options.console = console;
        options.minimumLevel = minimum;
        auto factory = std::make_unique<LoggerFactory>(options);
        EXPECT_TRUE(factory->OpenFile(logPath));
        return factory;
    }
    std::string FileText() const { return TempFolder::ReadAll(logPath); }
};

// Six levels collapse into three console kinds: trace, debug and information all show as info, and
// critical shows as a warning, not an error. The file keeps the bare texts with no level mark.
TEST_F(LoggerFactoryTest, ConsoleEntryPerLevel) {
    auto factory = MakeFactory();
    auto logger = factory->CreateLogger("Test");
    LogTrace(logger, "t");
    LogDebug(logger, "d");
    LogInformation(logger, "i");
    LogWarning(logger, "w");
    LogError(logger, "e");
    LogCritical(logger, "c");
    // Level None must reach neither sink, even when passed straight to Log, past the level
    // helpers.
    logger->Log(LogLevel::None, {}, LogState::Text("n"), nullptr, &DefaultLogFormatter);
    const std::vector<ConsoleEntry> expected = {{"info", "t"},    {"info", "d"},  {"info", "i"},
                                                {"warning", "w"}, {"error", "e"}, {"warning", "c"}};
    EXPECT_EQ(console->Entries(), expected);
    // Waits for the queued lines to be written; reading the file earlier could miss some.
    factory->Dispose();
    EXPECT_EQ(FileText(), "t\nd\ni\nw\ne\nc\n");
}

TEST_F(LoggerFactoryTest, ErrorWithExceptionShowsOnlyTheExceptionOnTheConsoleAndBothInTheFile) {
    auto factory = MakeFactory();
    auto logger = factory->CreateLogger("Test");
    // The message goes to the file with the exception on the following line, while the console
    // gets a single entry of kind exception without the "[Loader] failed" text.
    LogErrorException(logger, std::make_exception_ptr(engine::ArgumentException("no name")), "{0} failed", "[Loader]");
    const std::vector<ConsoleEntry> expected = {{"exception", "System.ArgumentException: no name"}};
    EXPECT_EQ(console->Entries(), expected);
    factory->Dispose();
    EXPECT_EQ(FileText(), "[Loader] failed\nSystem.ArgumentException: no name\n");
}

TEST_F(LoggerFactoryTest, SameCategoryGivesSameLogger) {
    auto factory = MakeFactory();
    // Compares shared pointers, so this demands the same object and not merely an equal name.
    EXPECT_EQ(factory->CreateLogger("AndroidHttpLogger"), factory->CreateLogger("AndroidHttpLogger"));
    EXPECT_NE(factory->CreateLogger("AndroidHttpLogger"), factory->CreateLogger("Other"));
}

TEST_F(LoggerFactoryTest, MinimumLevelFiltersAndIsEnabledFollowsIt) {
    auto factory = MakeFactory(LogLevel::Warning);
    auto logger = factory->CreateLogger("Test");
    EXPECT_FALSE(logger->IsEnabled(LogLevel::Information));
    EXPECT_TRUE(logger->IsEnabled(LogLevel::Warning));
    EXPECT_FALSE(logger->IsEnabled(LogLevel::None));
    LogInformation(logger, "hidden");
    LogWarning(logger, "shown");
    // Lowering the minimum affects the logger created earlier, so a logger must not keep the level
    // it was born with. None stays disabled even at the lowest setting.
    factory->SetMinimumLevel(LogLevel::Trace);
    EXPECT_TRUE(logger->IsEnabled(LogLevel::Trace));
    EXPECT_FALSE(logger->IsEnabled(LogLevel::None));
    LogDebug(logger, "now shown");
    factory->Dispose();
    EXPECT_EQ(FileText(), "shown\nnow shown\n");
}

TEST_F(LoggerFactoryTest, SecondRunAppendsToTheFile) {
    {
        // The first factory is never disposed by hand; leaving the block destroys it, and that
        // alone has to get its line into the file before the second one opens it.
        auto first = MakeFactory();
        LogInformation(first->CreateLogger("A"), "first run");
    }
    auto second = MakeFactory();
    LogInformation(second->CreateLogger("A"), "second run");
    second->Dispose();
    EXPECT_EQ(FileText(), "first run\nsecond run\n");
    struct stat st {};
    ASSERT_EQ(::stat(logPath.c_str(), &st), 0);
    // Only the owner may read or write the log. The mask strips the file type bits from st_mode
    // before comparing.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Four threads queue 2000 lines each, 8000 in total, and all of them must be in the file once
// Dispose returns.
TEST_F(LoggerFactoryTest, EverythingQueuedFromManyThreadsIsInTheFileAfterDispose) {
    auto factory = MakeFactory();
    auto logger = factory->CreateLogger("Test");
    constexpr int threads = 4;
    constexpr int perThread = 2000;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        // The thread number is captured by value because the loop changes it and ends while
        // workers may still be running.
        workers.emplace_back([&, t] {
            for (int i = 0; i < perThread; ++i) LogDebug(logger, "{0} {1}", t, i);
        });
    }
    // Joining first guarantees that the final message is queued after all the workers' lines.
    for (auto& w : workers) w.join();
    LogInformation(logger, "last before quit");
    factory->Dispose();

    std::istringstream lines(FileText());
    // Holds the number expected next from each thread. Threads may interleave freely, but each
    // one's lines must stay in order: "2 0", "0 0", "2 1" passes, while "2 1" ahead of "2 0"
    // fails.
    std::vector<int> next(threads, 0);
    std::string line, last;
    int count = 0;
    while (std::getline(lines, line)) {
        last = line;
        if (line == "last before quit") continue;
        int t = 0, i = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%d %d", &t, &i), 2) << line;
        EXPECT_EQ(i, next[t]) << "thread " << t << " out of order";
        next[t] = i + 1;
        ++count;
    }
    EXPECT_EQ(count, threads * perThread);
    EXPECT_EQ(last, "last before quit");
}

TEST_F(LoggerFactoryTest, LargeMessagesAndMultiLineTemplatesKeepOneTerminator) {
    auto factory = MakeFactory();
    auto logger = factory->CreateLogger("Test");
    // Longer than two write buffers, so the text cannot fit in a single one and must still arrive
    // whole, followed by exactly one newline. Newlines inside a message add no extra terminator.
    std::string big(FileLogSink::BufferSize * 2 + 17, 'x');
    LogInformation(logger, "{0} dump:\n{1}", "[Http]", "a\nb");
    LogInformation(logger, big);
    LogInformation(logger, "after");
    factory->Dispose();
    EXPECT_EQ(FileText(), "[Http] dump:\na\nb\n" + big + "\nafter\n");
}

TEST_F(LoggerFactoryTest, AfterDisposeConsoleStillWorksAndFileMessagesAreDropped) {
    auto factory = MakeFactory();
    auto old = factory->CreateLogger("Old");
    LogInformation(old, "before");
    // From here on the old logger and one created later both still reach the console, but nothing
    // more is added to the file.
    factory->Dispose();
    EXPECT_TRUE(factory->IsDisposed());
    LogInformation(old, "after");
    std::shared_ptr<ILogger> fresh;
    EXPECT_NO_THROW(fresh = factory->CreateLogger("New"));
    LogWarning(fresh, "late");
    EXPECT_EQ(FileText(), "before\n");
    const std::vector<ConsoleEntry> expected = {{"info", "before"}, {"info", "after"}, {"warning", "late"}};
    EXPECT_EQ(console->Entries(), expected);
}

TEST_F(LoggerFactoryTest, UnopenableFileFallsBackToTheConsole) {
    LoggerFactoryOptions options;
    options.console = console;
    LoggerFactory factory(options);
    // A path under a regular file cannot be created.
    std::ofstream(folder.Path() / "blocker") << "x";
    // Failure is reported through the return value, not an exception, and the factory goes on
    // serving the console.
    EXPECT_FALSE(factory.OpenFile(folder.Path() / "blocker" / "Current.log"));
    EXPECT_FALSE(factory.HasFile());
    LogInformation(factory.CreateLogger("A"), "still logged");
    EXPECT_EQ(console->Entries(), (std::vector<ConsoleEntry>{{"info", "still logged"}}));
}

TEST_F(LoggerFactoryTest, OversizedFileIsMovedAsideAtOpening) {
    std::filesystem::create_directories(logPath.parent_path());
    std::ofstream(logPath) << std::string(100, 'o') << "\n";
    LoggerFactoryOptions options;
    options.console = console;
    // The existing file holds 101 bytes, 100 letters and a newline, so it is over this cap when
    // opened and gets renamed to Current.log.1.
    options.rotateAboveBytes = 50;
    LoggerFactory factory(options);
    ASSERT_TRUE(factory.OpenFile(logPath));
    LogInformation(factory.CreateLogger("A"), "fresh");
    factory.Dispose();
    EXPECT_EQ(FileText(), "fresh\n");
    auto old = logPath;
    old += ".1";
    EXPECT_EQ(TempFolder::ReadAll(old), std::string(100, 'o') + "\n");
}

// A long run keeps the log under its cap too: Current.log plus one older Current.log.1, no line lost
// across the switch and none cut in two.
TEST_F(LoggerFactoryTest, FileGrowingPastTheCapWhileRunningIsMovedAside) {
    LoggerFactoryOptions options;
    options.console = std::make_shared<RecordingConsole>();
    // The 3000 lines take 7 to 10 bytes each, 28890 in total, about seven times the cap. The file
    // is therefore switched repeatedly, and with one older file kept, the earliest lines are gone
    // by the end.
    options.rotateAboveBytes = 4096;
    LoggerFactory factory(options);
    ASSERT_TRUE(factory.OpenFile(logPath));
    auto logger = factory.CreateLogger("A");
    constexpr int kLines = 3000;
    for (int i = 0; i < kLines; ++i) {
        LogInformation(logger, "line {0}", i);
        if (i % 100 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // let the writer drain
    }
    factory.Dispose();
    auto old = logPath;
    old += ".1";
    const std::string current = FileText();
    const std::string previous = TempFolder::ReadAll(old);
    // Each file stays near the cap: at most one drained batch past it.
    EXPECT_LE(previous.size(), 4096u + FileLogSink::BufferSize);
    EXPECT_LE(current.size(), 4096u + FileLogSink::BufferSize);
    // The two files hold the last lines in order, whole.
    std::istringstream lines(previous + current);
    std::string line;
    // Negative means no line has been read yet. The first surviving line sets the starting point,
    // since its number depends on timing; from there numbers must rise by one. If 2400 comes
    // first, 2401 must follow, and the last line, 2999, leaves 3000 here.
    int expected = -1;
    while (std::getline(lines, line)) {
        int n = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "line %d", &n), 1) << line;
        if (expected >= 0) EXPECT_EQ(n, expected) << "a line was lost";
        expected = n + 1;
    }
    EXPECT_EQ(expected, kLines);
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(logPath.parent_path())) {
        ++files;
        EXPECT_TRUE(entry.path() == logPath || entry.path() == old) << entry.path();
    }
    // Earlier switches must overwrite the same .1 file instead of leaving numbered leftovers.
    EXPECT_EQ(files, 2);
}

// A symbolic link planted at Current.log is never written through: it is moved aside, the log starts a
// new owner-only file and says so.
TEST_F(LoggerFactoryTest, LinkAtTheLogPathIsMovedAsideNotFollowed) {
    std::filesystem::create_directories(logPath.parent_path());
    const auto victim = folder.Path() / "victim";
    std::ofstream(victim) << "keep";
    std::filesystem::create_symlink(victim, logPath);
    auto factory = MakeFactory();
    LogInformation(factory->CreateLogger("A"), "after");
    factory->Dispose();
    EXPECT_EQ(TempFolder::ReadAll(victim), "keep");
    // Checked apart from the mode below, because stat follows links and would describe the target
    // instead.
    EXPECT_FALSE(std::filesystem::is_symlink(logPath));
    const std::string text = FileText();
    // The notice about the link shares the file with the logged line, so the test searches for
    // both pieces instead of comparing the whole text.
    EXPECT_NE(text.find("was a symbolic link"), std::string::npos) << text;
    EXPECT_NE(text.find("after\n"), std::string::npos) << text;
    auto aside = logPath;
    aside += ".symlink";
    EXPECT_TRUE(std::filesystem::is_symlink(aside));
    struct stat st {};
    ASSERT_EQ(::stat(logPath.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LoggerFactoryTest, SpdlogMessagesReachTheSameSinks) {
    auto factory = MakeFactory();
    spdlog::logger routed("engine", factory->MakeSpdlogSink());
    // A spdlog logger starts at info, and lower levels would be stopped there before reaching the
    // factory's sink.
    routed.set_level(spdlog::level::trace);
    routed.warn("frame {} took {} ms", 7, 40);
    // With no arguments spdlog passes the text through unformatted, and the factory must not treat
    // {0} as a placeholder either.
    routed.info("plain {0}");
    factory->Dispose();
    EXPECT_EQ(FileText(), "frame 7 took 40 ms\nplain {0}\n");
    const std::vector<ConsoleEntry> expected = {{"warning", "frame 7 took 40 ms"}, {"info", "plain {0}"}};
    EXPECT_EQ(console->Entries(), expected);
}

TEST(LogCategoryTest, TypeCategories) {
    EXPECT_EQ(CategoryFromTypeName("bootstrap.ApplicationEntryPoint"), "bootstrap.ApplicationEntryPoint");
    // The cut has to match nested angle brackets; stopping at the first closing one would leave a
    // stray bracket before ".Item".
    EXPECT_EQ(CategoryFromTypeName("a.Pool<int, std.vector<int>>.Item"), "a.Pool.Item");
    EXPECT_EQ(LogCategoryOf<LoggerFactory>(), "tessaline.foundation.logging.LoggerFactory");
}

// LogManager is static, so the test must close it itself. The cycle runs twice on one folder to
// show that it can be initialized again after Close and that the second run appends.
TEST(LogManagerTest, WritesCurrentLogInTheDataFolderAndFlushesOnClose) {
    TempFolder folder;
    LogManager::Initialize(folder.Path());
    EXPECT_TRUE(LogManager::IsOpen());
    EXPECT_EQ(LogManager::PathToLogs(), folder.Path() / "Current.log");
    auto logger = LogManager::GetLogger("AndroidHttpLogger");
    EXPECT_EQ(logger, LogManager::GetLogger("AndroidHttpLogger"));
    EXPECT_EQ(LogManager::GetLogger<LoggerFactory>(), LogManager::GetLogger(LogCategoryOf<LoggerFactory>()));
    ASSERT_NE(LogManager::Logger(), nullptr);
    LogInformation(logger, "{0} hello", "[Test]");
    // Goes through spdlog's default logger, which Initialize must have routed into the same file.
    spdlog::warn("from the engine {}", 1);
    LogManager::Close();
    EXPECT_FALSE(LogManager::IsOpen());
    // After Close a logger can still be requested and used; its line is absent from the file
    // compared at the end.
    EXPECT_NO_THROW(LogInformation(LogManager::GetLogger("Late"), "console only"));

    LogManager::Initialize(folder.Path());
    LogInformation(LogManager::GetLogger("AndroidHttpLogger"), "second run");
    LogManager::Close();
    EXPECT_EQ(TempFolder::ReadAll(folder.Path() / "Current.log"), "[Test] hello\nfrom the engine 1\nsecond run\n");
}

}  // namespace
}  // namespace tessaline::foundation::logging

namespace tessaline::foundation::logging {
namespace {

TEST(LogManagerTest, QuitNoticeFlushesAfterTheOtherQuitListeners) {
    foundation::testing::TempFolder folder;
    engine::loop::ApplicationNotices notices;
    LogManager::Initialize(folder.Path());
    // Attached before the listener below subscribes, yet closing must happen after that listener
    // has run, or its "saving on quit" line would miss the file. Plain subscription order would
    // not be enough.
    LogManager::AttachToQuitNotice(notices);
    auto logger = LogManager::GetLogger("Quitter");
    auto sub = notices.OnQuit([&] { LogInformation(logger, "saving on quit"); });
    LogInformation(logger, "running");
    notices.RaiseQuit();
    // The results are checked only once the pending notices have been delivered.
    notices.DeliverPending();
    EXPECT_FALSE(LogManager::IsOpen());
    EXPECT_EQ(foundation::testing::TempFolder::ReadAll(folder.Path() / "Current.log"), "running\nsaving on quit\n");
}

}  // namespace
}  // namespace tessaline::foundation::logging

namespace tessaline::foundation::logging {
namespace {

// The results fit showing half the length, capped at four characters: 4 characters show 2, a
// single one shows none, and a long text shows 4. The fixed three stars do not reveal the real
// length.
TEST(SecretPreviewTest, ShowsAtMostFourCharactersAndNeverTheWholeSecret) {
    EXPECT_EQ(SecretPreview("eyJhbGciOiJIUzI1NiJ9.payload"), "eyJh***");
    EXPECT_EQ(SecretPreview("abcd"), "ab***");
    EXPECT_EQ(SecretPreview("a"), "***");
    EXPECT_EQ(SecretPreview(""), "");
}

}  // namespace
}  // namespace tessaline::foundation::logging
