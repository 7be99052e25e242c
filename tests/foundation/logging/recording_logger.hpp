/*
 * A logger for tests that stores messages and scopes in memory in place of printing them. Each
 * message is rendered on arrival and appended under a mutex, and the readers return copies, so a
 * test can inspect them while other threads still log.
 */
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "foundation/logging/i_logger.hpp"

namespace tessaline::foundation::logging::testing {

// Records every call it receives.
class RecordingLogger : public ILogger {
public:
    struct Entry {
        LogLevel level;
        std::string text;
        bool hasException;
    };

    void Log(LogLevel level, const EventId&, const LogState& state, std::exception_ptr exception,
             LogFormatter) override {
        std::lock_guard lock(_mutex);
        // Keeps only whether an exception was present, not its text; the event id and formatter
        // are ignored.
        _entries.push_back({level, state.Render(), exception != nullptr});
    }
    bool IsEnabled(LogLevel level) const override { return level != LogLevel::None; }
    LogScope BeginScope(const LogState& state) override {
        std::lock_guard lock(_mutex);
        _scopes.push_back(state.Render());
        // The scope does nothing when it ends, so only its opening is recorded.
        return LogScope([] {});
    }

    std::vector<Entry> Entries() const {
        std::lock_guard lock(_mutex);
        return _entries;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        // Works on the copy from Entries, which does the locking. Taking the mutex here as well
        // would lock it twice, as it is not recursive.
        for (const auto& e : Entries()) out.push_back(e.text);
        return out;
    }
    std::vector<std::string> Scopes() const {
        std::lock_guard lock(_mutex);
        return _scopes;
    }

private:
    mutable std::mutex _mutex;
    std::vector<Entry> _entries;
    std::vector<std::string> _scopes;
};

}  // namespace tessaline::foundation::logging::testing
