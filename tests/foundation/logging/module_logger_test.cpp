/*
 * Checks the logger wrappers and how loggers are injected. A module logger forwards messages to a
 * wrapped logger only while its settings object says so, which the tests observe through a
 * recording logger. The installer test resolves two nested classes from a container and compares
 * their loggers with those of LogManager. The last test covers colored messages, which go to a
 * console set through a static call.
 */
#include <gtest/gtest.h>

#include "engine/di/container.hpp"
#include "foundation/logging/colored_logger.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "foundation/logging/logger_installer.hpp"
#include "foundation/logging/module_logger.hpp"
#include "foundation/logging/recording_console.hpp"
#include "foundation/logging/recording_logger.hpp"

namespace tessaline::foundation::logging {
namespace {

using testing::RecordingLogger;

struct DebugSettings {
    bool isDebugging = false;
};

class SwitchedLogger : public ModuleLogger<DebugSettings> {
public:
    using ModuleLogger::ModuleLogger;

protected:
    // Reads the shared settings object each time, so flipping the flag takes effect on the next
    // message without rebuilding the logger.
    bool IsVerbose() const override { return _settings->isDebugging; }
};

TEST(ModuleLoggerTest, SwitchIsReadOnEveryCall) {
    auto wrapped = std::make_shared<RecordingLogger>();
    auto settings = std::make_shared<DebugSettings>();
    SwitchedLogger logger(wrapped, settings);

    LogDebug(logger, "dropped");
    // The switch ignores severity: errors are dropped as well while it is off.
    LogError(logger, "dropped too");
    EXPECT_TRUE(wrapped->Entries().empty());

    settings->isDebugging = true;
    LogWarning(logger, "{0} passes", "[Appsflyer]");
    LogErrorException(logger, std::make_exception_ptr(std::runtime_error("x")), "with error");
    // Only the two messages logged between the switches may have reached the wrapped logger.
    settings->isDebugging = false;
    LogInformation(logger, "dropped again");

    auto entries = wrapped->Entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].level, LogLevel::Warning);
    EXPECT_EQ(entries[0].text, "[Appsflyer] passes");
    EXPECT_EQ(entries[1].level, LogLevel::Error);
    EXPECT_TRUE(entries[1].hasException);
}

TEST(ModuleLoggerTest, SilentLoggerStillAnswersIsEnabledAndForwardsScopes) {
    auto wrapped = std::make_shared<RecordingLogger>();
    SwitchedLogger logger(wrapped, std::make_shared<DebugSettings>());
    // IsEnabled does not reflect the switch: it answers true for Debug while messages are being
    // dropped. Scopes reach the wrapped logger even in that state.
    EXPECT_TRUE(logger.IsEnabled(LogLevel::Debug));
    EXPECT_FALSE(logger.IsEnabled(LogLevel::None));
    auto scope = logger.BeginScope(LogState::Text("scope"));
    EXPECT_EQ(wrapped->Scopes(), std::vector<std::string>{"scope"});
}

// Injected loggers carry the simple name of the class being constructed.
class Inner {
public:
    using Dependencies = engine::di::Deps<ILogger>;
    explicit Inner(std::shared_ptr<ILogger> logger) : logger(std::move(logger)) {}
    std::shared_ptr<ILogger> logger;
};

// Takes a logger of its own and an Inner that needs another, so one Resolve has to supply two
// different loggers.
class Outer {
public:
    using Dependencies = engine::di::Deps<ILogger, Inner>;
    Outer(std::shared_ptr<ILogger> logger, std::shared_ptr<Inner> inner)
        : logger(std::move(logger)), inner(std::move(inner)) {}
    std::shared_ptr<ILogger> logger;
    std::shared_ptr<Inner> inner;
};

TEST(LoggerInstallerTest, EachClassReceivesTheLoggerOfItsOwnSimpleName) {
    engine::di::Container container;
    ScriptableLoggerInstaller installer;
    container.Install(installer);
    container.Bind<Inner>().ToSelf();
    container.Bind<Outer>().ToSelf();

    auto outer = container.Resolve<Outer>();
    // Pointer comparison: the container must hand out the very logger LogManager keeps under that
    // name, without the namespace. Inner gets its own name although it is built on behalf of
    // Outer.
    EXPECT_EQ(outer->logger, LogManager::GetLogger("Outer"));
    EXPECT_EQ(outer->inner->logger, LogManager::GetLogger("Inner"));
    EXPECT_EQ(container.Resolve<Outer>()->logger, outer->logger);
}

TEST(ColoredLoggerTest, ColorizesWithUpperCaseHexAndBypassesTheLogFile) {
    EXPECT_EQ(ColoredLogger::ColorizeMessage("x", {1, 0, 0, 0.2f}), "<color=#FF0000>x</color>");
    // Channels are clamped to 0..1 and scaled to 255 with rounding: 0.5 gives 127.5, so 128 or 80
    // in hex, 1.5 becomes FF and -1 becomes 00. Alpha is left out of the tag.
    EXPECT_EQ(ColoredLogger::ColorizeMessage("y", {0.5f, 1.5f, -1, 1}), "<color=#80FF00>y</color>");

    auto console = std::make_shared<testing::RecordingConsole>();
    ColoredLogger::SetConsole(console);
    ColoredLogger::Log("x", {1, 0, 0, 1});
    ColoredLogger::LogWarning("w", {0, 0, 1, 1});
    ColoredLogger::LogError("e", {0, 1, 0, 1});
    // The console is static state, so it is reset before later tests run; the local pointer keeps
    // the recorder readable.
    ColoredLogger::SetConsole(nullptr);
    const std::vector<testing::ConsoleEntry> expected = {{"info", "<color=#FF0000>x</color>"},
                                                         {"warning", "<color=#0000FF>w</color>"},
                                                         {"error", "<color=#00FF00>e</color>"}};
    EXPECT_EQ(console->Entries(), expected);
}

}  // namespace
}  // namespace tessaline::foundation::logging
