#pragma once
// The console sink: writes each message on the calling thread, with no time stamp, level or category.
//
//   Trace, Debug, Information -> information entry
//   Warning, Critical         -> warning entry
//   Error                     -> error entry; with an attached error, only the error goes to the exception
//   entry None                      -> nothing
#include <memory>
#include <mutex>
#include <string_view>

#include "foundation/logging/log_level.hpp"

namespace spdlog::sinks {
class sink;
}

namespace tessaline::foundation::logging {

// The engine's console entries. Implementations must be safe to call from any thread.
class IConsole {
public:
    virtual ~IConsole() = default;
    virtual void Info(std::string_view text) = 0;
    virtual void Warning(std::string_view text) = 0;
    virtual void Error(std::string_view text) = 0;
    // The exception entry: the error's text.
    virtual void Exception(std::string_view exceptionText) = 0;
};

// The process console through spdlog's colour sink on standard output; warnings and errors are coloured.
class StdoutConsole : public IConsole {
public:
    StdoutConsole();
    void Info(std::string_view text) override;
    void Warning(std::string_view text) override;
    void Error(std::string_view text) override;
    void Exception(std::string_view exceptionText) override;

private:
    std::shared_ptr<spdlog::sinks::sink> _sink;
};

class ConsoleLogSink {
public:
    explicit ConsoleLogSink(std::shared_ptr<IConsole> console) : _console(std::move(console)) {}

    // `message` is the rendered state; `exceptionText` is empty when no error is attached.
    void Write(LogLevel level, std::string_view message, std::string_view exceptionText, bool hasException);

private:
    std::shared_ptr<IConsole> _console;
};

}  // namespace tessaline::foundation::logging
