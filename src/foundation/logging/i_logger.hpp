#pragma once
// The logger contract of the structured-logging facade.
//
// One log call carries five values: level, event id, state (the message), an optional error, and a formatter.
// The formatter is passed along untouched; the sinks render the state themselves.
// Thread: any thread may log.
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "foundation/logging/log_level.hpp"
#include "foundation/logging/log_state.hpp"

namespace tessaline::foundation::logging {

using LogFormatter = std::string (*)(const LogState& state, const std::exception_ptr& exception);

// The formatter the per-level operations pass: the rendered state.
std::string DefaultLogFormatter(const LogState& state, const std::exception_ptr& exception);

// A scope handle: ends its scope when destroyed or disposed. Scopes leave no trace in the sinks.
class LogScope {
public:
    LogScope() = default;
    explicit LogScope(std::function<void()> onEnd) : _onEnd(std::move(onEnd)) {}
    LogScope(LogScope&& other) noexcept : _onEnd(std::exchange(other._onEnd, nullptr)) {}
    LogScope& operator=(LogScope&& other) noexcept {
        if (this != &other) {
            Dispose();
            _onEnd = std::exchange(other._onEnd, nullptr);
        }
        return *this;
    }
    LogScope(const LogScope&) = delete;
    LogScope& operator=(const LogScope&) = delete;
    ~LogScope() { Dispose(); }

    void Dispose() {
        if (auto f = std::exchange(_onEnd, nullptr)) f();
    }

private:
    std::function<void()> _onEnd;
};

class ILogger {
public:
    virtual ~ILogger() = default;

    virtual void Log(LogLevel level, const EventId& eventId, const LogState& state, std::exception_ptr exception,
                     LogFormatter formatter) = 0;
    virtual bool IsEnabled(LogLevel level) const = 0;
    virtual LogScope BeginScope(const LogState& state) = 0;
};

}  // namespace tessaline::foundation::logging
