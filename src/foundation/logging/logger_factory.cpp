/*
 * Routes each message that passes the level filter to the console sink and, while one is open, to
 * a file sink. The factory is a thin front over a shared core: loggers and spdlog sinks hold that
 * core by shared pointer, so they keep working after the factory is gone. Levels are atomics read
 * without a lock; the core's lock guards only the file pointer and the closed flag. Closing is
 * final for the file side: a later open is refused.
 */
#include "foundation/logging/logger_factory.hpp"

#include <spdlog/sinks/base_sink.h>

#include <cstdio>

#include "foundation/logging/exception_text.hpp"

namespace tessaline::foundation::logging {

std::string DefaultLogFormatter(const LogState& state, const std::exception_ptr&) { return state.Render(); }

namespace detail {

// What the factory and its loggers share; outlives the factory while loggers exist.
class LogCore {
public:
    explicit LogCore(const LoggerFactoryOptions& options)
        : _console(options.console ? options.console : std::make_shared<StdoutConsole>()),
          _minimumLevel(static_cast<int>(options.minimumLevel)),
          _rotateAboveBytes(options.rotateAboveBytes) {}

    ~LogCore() { Close(); }

    bool OpenFile(const std::filesystem::path& path) {
        std::string error;
        // Opened before the lock is taken, so file system work does not hold up threads that log.
        // On failure a file already in use stays in place.
        auto file = FileLogSink::Open(path, _rotateAboveBytes, &error);
        if (!file) {
            std::string text = "Log file unavailable, logging to the console only: " + error + "\n";
            std::fwrite(text.data(), 1, text.size(), stderr);
            return false;
        }
        std::shared_ptr<FileLogSink> old;
        {
            std::lock_guard lock(_mutex);
            // Close may have run before this call or while the file was being opened. The new sink
            // is closed at once, so a closed core never holds a file.
            if (_closed) {
                file->Close();
                return false;
            }
            old = std::exchange(_file, file);
        }
        // Closed outside the lock: writers can already reach the new file while the old one shuts
        // down.
        if (old) old->Close();
        return true;
    }

    bool HasFile() const {
        std::lock_guard lock(_mutex);
        return _file != nullptr;
    }

    void Close() {
        std::shared_ptr<FileLogSink> file;
        {
            std::lock_guard lock(_mutex);
            _closed = true;
            // Taking the pointer out under the lock means that of two concurrent calls only one
            // gets the sink to close; the other finds null.
            file = std::exchange(_file, nullptr);
        }
        if (file) file->Close();
    }

    bool IsClosed() const {
        std::lock_guard lock(_mutex);
        return _closed;
    }

    bool Passes(LogLevel level) const {
        // None is refused by name, so its numeric value does not matter. With a minimum of
        // Warning, Information is refused and Warning passes.
        return level != LogLevel::None && static_cast<int>(level) >= _minimumLevel.load(std::memory_order_relaxed);
    }
    void SetMinimumLevel(LogLevel level) { _minimumLevel.store(static_cast<int>(level)); }
    LogLevel MinimumLevel() const { return static_cast<LogLevel>(_minimumLevel.load()); }
    void SetConsoleMinimumLevel(LogLevel level) { _consoleMinimumLevel.store(static_cast<int>(level)); }
    LogLevel ConsoleMinimumLevel() const { return static_cast<LogLevel>(_consoleMinimumLevel.load()); }

    void Write(LogLevel level, std::string message, const std::exception_ptr& exception) {
        // FactoryLogger has checked already, but the spdlog sink calls Write with no check of its
        // own.
        if (!Passes(level)) return;
        std::string exceptionText = exception ? ExceptionText(exception) : std::string();
        // This threshold affects the console alone: with a minimum of Debug and a console minimum
        // of Warning, an Information message skips the console and still goes to the file.
        if (static_cast<int>(level) >= _consoleMinimumLevel.load(std::memory_order_relaxed))
            _consoleSink.Write(level, message, exceptionText, exception != nullptr);
        std::shared_ptr<FileLogSink> file;
        {
            std::lock_guard lock(_mutex);
            // The local copy keeps the sink object alive if OpenFile or Close swaps it out
            // meanwhile, and lets Enqueue run without the lock.
            file = _file;
        }
        if (!file) return;
        if (exception) {
            // Message and exception text go to the file in one Enqueue call, so another thread's
            // message cannot be queued between them.
            message += '\n';
            message += exceptionText;
        }
        file->Enqueue(std::move(message));
    }

private:
    std::shared_ptr<IConsole> _console;
    // Must stay declared after _console: members are initialized in declaration order and this one
    // is built from it.
    ConsoleLogSink _consoleSink{_console};
    std::atomic<int> _minimumLevel;
    std::atomic<int> _consoleMinimumLevel{static_cast<int>(LogLevel::Trace)};
    std::uintmax_t _rotateAboveBytes;
    mutable std::mutex _mutex;
    std::shared_ptr<FileLogSink> _file;
    bool _closed = false;
};

namespace {

class FactoryLogger : public ILogger {
public:
    FactoryLogger(std::shared_ptr<LogCore> core, std::string category)
        : _core(std::move(core)), _category(std::move(category)) {}

    void Log(LogLevel level, const EventId&, const LogState& state, std::exception_ptr exception,
             LogFormatter) override {
        // Filtering comes before Render, so a refused message costs no text building.
        if (!_core->Passes(level)) return;
        _core->Write(level, state.Render(), exception);
    }

    bool IsEnabled(LogLevel level) const override { return _core->Passes(level); }

    LogScope BeginScope(const LogState&) override {
        return LogScope([] {});
    }

private:
    std::shared_ptr<LogCore> _core;
    std::string _category;
};

LogLevel FromSpdlog(spdlog::level::level_enum level) {
    switch (level) {
        case spdlog::level::trace:
            return LogLevel::Trace;
        case spdlog::level::debug:
            return LogLevel::Debug;
        case spdlog::level::info:
            return LogLevel::Information;
        case spdlog::level::warn:
            return LogLevel::Warning;
        case spdlog::level::err:
            return LogLevel::Error;
        case spdlog::level::critical:
            return LogLevel::Critical;
        default:
            // Off and unlisted values become None, which Passes refuses, so such messages are
            // dropped.
            return LogLevel::None;
    }
}

class RoutingSpdlogSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit RoutingSpdlogSink(std::shared_ptr<LogCore> core) : _core(std::move(core)) {}

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // The payload is a view into spdlog's buffer, so it is copied by length into a string that
        // Write can own.
        _core->Write(FromSpdlog(msg.level), std::string(msg.payload.data(), msg.payload.size()), nullptr);
    }
    void flush_() override {}

private:
    std::shared_ptr<LogCore> _core;
};

}  // namespace
}  // namespace detail

LoggerFactory::LoggerFactory(LoggerFactoryOptions options) : _core(std::make_shared<detail::LogCore>(options)) {}

// The core is closed explicitly because loggers held elsewhere may keep it alive, in which case
// its own destructor does not run here.
LoggerFactory::~LoggerFactory() { Dispose(); }

bool LoggerFactory::OpenFile(const std::filesystem::path& path) { return _core->OpenFile(path); }
bool LoggerFactory::HasFile() const { return _core->HasFile(); }

std::shared_ptr<ILogger> LoggerFactory::CreateLogger(std::string_view category) {
    // Lookup and insertion happen under one hold of the lock, so two threads asking for the same
    // new category get the same logger.
    std::lock_guard lock(_mutex);
    auto it = _loggers.find(std::string(category));
    if (it != _loggers.end()) return it->second;
    auto logger = std::make_shared<detail::FactoryLogger>(_core, std::string(category));
    _loggers.emplace(std::string(category), logger);
    return logger;
}

void LoggerFactory::SetMinimumLevel(LogLevel level) { _core->SetMinimumLevel(level); }
LogLevel LoggerFactory::MinimumLevel() const { return _core->MinimumLevel(); }
void LoggerFactory::SetConsoleMinimumLevel(LogLevel level) { _core->SetConsoleMinimumLevel(level); }
LogLevel LoggerFactory::ConsoleMinimumLevel() const { return _core->ConsoleMinimumLevel(); }

void LoggerFactory::Dispose() { _core->Close(); }
bool LoggerFactory::IsDisposed() const { return _core->IsClosed(); }

std::shared_ptr<spdlog::sinks::sink> LoggerFactory::MakeSpdlogSink() {
    return std::make_shared<detail::RoutingSpdlogSink>(_core);
}

}  // namespace tessaline::foundation::logging
