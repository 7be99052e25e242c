#pragma once
// A module's own logger: wraps a logger from the log manager and lets a message through only while the
// module's verbose switch is on. The switch is read on every Log call, so a change takes effect on the next
// message. IsEnabled and BeginScope always answer for the wrapped logger, whatever the switch says. Nothing
// is added to a message that passes.
//
//   class AdsLogger : public logging::ModuleLogger<AdsSettings> {
//   public:
//       using Dependencies = di::Deps<logging::ILogger, AdsSettings>;
//       using ModuleLogger::ModuleLogger;
//   protected:
//       bool IsVerbose() const override { return _settings->IsVerboseLogging(); }
//   };
// Thread: any thread may log, as long as the switch is read without data races.
#include <memory>

#include "foundation/logging/i_logger.hpp"

namespace tessaline::foundation::logging {

class ModuleLoggerBase : public ILogger {
public:
    explicit ModuleLoggerBase(std::shared_ptr<ILogger> logger) : _logger(std::move(logger)) {}

    void Log(LogLevel level, const EventId& eventId, const LogState& state, std::exception_ptr exception,
             LogFormatter formatter) override {
        if (!IsVerbose()) return;
        _logger->Log(level, eventId, state, std::move(exception), formatter);
    }
    bool IsEnabled(LogLevel level) const override { return _logger->IsEnabled(level); }
    LogScope BeginScope(const LogState& state) override { return _logger->BeginScope(state); }

    const std::shared_ptr<ILogger>& WrappedLogger() const { return _logger; }

protected:
    virtual bool IsVerbose() const = 0;

    const std::shared_ptr<ILogger> _logger;
};

// A module logger whose switch lives in the module's settings object.
template <class TSettings>
class ModuleLogger : public ModuleLoggerBase {
public:
    ModuleLogger(std::shared_ptr<ILogger> logger, std::shared_ptr<TSettings> settings)
        : ModuleLoggerBase(std::move(logger)), _settings(std::move(settings)) {}

protected:
    const std::shared_ptr<TSettings> _settings;
};

}  // namespace tessaline::foundation::logging
