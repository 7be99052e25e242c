#pragma once
// The one log manager every logger of the system comes from.
//
// Start: the executable calls Initialize with the persistent data folder before anything else logs; it opens
// "Current.log" there for appending and routes spdlog's default logger (used by the engine and platform
// layers) into the same sinks. A logger asked for before Initialize logs to the console, and to the file once
// it is open. Quit: Close (the quit notice's handler) blocks until everything queued for the file is written,
// then closes it; loggers keep writing to the console, and GetLogger still answers (console only). Initialize
// after Close starts a new run that appends to the same file. Thread: GetLogger and logging from any thread;
// Initialize and Close on the main thread.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/type_name.hpp"
#include "foundation/logging/i_logger.hpp"
#include "foundation/logging/logger_factory.hpp"

namespace tessaline::platform::files {
class DataFolder;
}
namespace tessaline::engine::loop {
class ApplicationNotices;
}

namespace tessaline::foundation::logging {

// The category of a type: its namespace-qualified name with "." separators, generic arguments left out
// ("tessaline.app.Foo<int>" -> "tessaline.app.Foo"); a nested type is joined to its outer type with ".".
std::string CategoryFromTypeName(std::string_view fullTypeName);

template <class T>
std::string LogCategoryOf() {
    return CategoryFromTypeName(engine::FullTypeName<T>());
}

class LogManager {
public:
    static constexpr std::string_view LogsFile = "Current.log";
    static constexpr std::string_view GlobalCategory = "Global";

    // PathToLogs = dataFolder / "Current.log". The console in `options` is used only when no factory exists yet.
    static void Initialize(const std::filesystem::path& dataFolder, const LoggerFactoryOptions& options = {});
    static void Initialize(const platform::files::DataFolder& dataFolder, const LoggerFactoryOptions& options = {});

    // The same logger object for the same category text.
    static std::shared_ptr<ILogger> GetLogger(std::string_view categoryName);
    template <class T>
    static std::shared_ptr<ILogger> GetLogger() {
        return GetLogger(LogCategoryOf<T>());
    }
    // The "Global" logger.
    static std::shared_ptr<ILogger> Logger();

    // Empty until Initialize.
    static std::filesystem::path PathToLogs();
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
    // What of the passing messages the console shows (the file takes all of them).
    static void SetConsoleMinimumLevel(LogLevel level);

    // The quit handler: flushes and closes the file (blocking). Idempotent.
    static void Close();
    // Registers Close for the application's quit notice, after every other quit listener; the handler removes
    // itself when it runs. A later call replaces the registration. Main thread.
    static void AttachToQuitNotice(engine::loop::ApplicationNotices& notices);
    // True between Initialize and Close.
    static bool IsOpen();
};

}  // namespace tessaline::foundation::logging
