#pragma once
// The logger factory: one logger per category text (table guarded by a lock), every message going to the
// console sink and, when a log file is open, to the file sink.
//
// - A logger passes a message when its level is not None and not below the factory's minimum level.
// - After Dispose the file is flushed and closed: loggers still write to the console, their file messages are
//   dropped, and CreateLogger still answers (a console-only logger) instead of failing.
// - Thread: every member may be called from any thread.
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/logging/console_log_sink.hpp"
#include "foundation/logging/file_log_sink.hpp"
#include "foundation/logging/i_logger.hpp"

namespace spdlog::sinks {
class sink;
}

namespace tessaline::foundation::logging {

struct LoggerFactoryOptions {
    LogLevel minimumLevel = LogLevel::Trace;
    // nullptr: the process console (StdoutConsole).
    std::shared_ptr<IConsole> console;
    // A log file bigger than this at opening, or growing past it, is moved aside to "<name>.1" (0: never).
    std::uintmax_t rotateAboveBytes = 4 * 1024 * 1024;
};

namespace detail {
class LogCore;
}

class LoggerFactory {
public:
    explicit LoggerFactory(LoggerFactoryOptions options = {});
    ~LoggerFactory();
    LoggerFactory(const LoggerFactory&) = delete;
    LoggerFactory& operator=(const LoggerFactory&) = delete;

    // Opens (or replaces) the log file; loggers made earlier write to it too. When it cannot be opened the
    // reason is reported once on standard error, false is returned, and logging goes on to the console only.
    bool OpenFile(const std::filesystem::path& path);
    bool HasFile() const;

    // The same object for the same category text.
    std::shared_ptr<ILogger> CreateLogger(std::string_view category);

    void SetMinimumLevel(LogLevel level);
    LogLevel MinimumLevel() const;
    // The console's own filter on top of the minimum level (Trace at first: the console shows what passes).
    void SetConsoleMinimumLevel(LogLevel level);
    LogLevel ConsoleMinimumLevel() const;

    // Writes and flushes everything queued for the file, then closes it. Blocks; idempotent.
    void Dispose();
    bool IsDisposed() const;

    // A spdlog sink that routes spdlog messages (category = spdlog logger name) into this factory's sinks.
    std::shared_ptr<spdlog::sinks::sink> MakeSpdlogSink();

private:
    std::shared_ptr<detail::LogCore> _core;
    mutable std::mutex _mutex;
    std::unordered_map<std::string, std::shared_ptr<ILogger>> _loggers;
};

}  // namespace tessaline::foundation::logging
