/*
 * Stands in for the real console and keeps what was printed, in call order, as pairs of kind and
 * text. The four output methods funnel into one locked append, and readers get a copy taken under
 * the same lock, so threads may log while a test looks.
 */
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "foundation/logging/console_log_sink.hpp"

namespace tessaline::foundation::logging::testing {

struct ConsoleEntry {
    std::string kind;  // "info", "warning", "error", "exception"
    std::string text;
    // Lets a test compare a whole vector of entries with one EXPECT_EQ.
    bool operator==(const ConsoleEntry&) const = default;
};

class RecordingConsole : public IConsole {
public:
    void Info(std::string_view text) override { Add("info", text); }
    void Warning(std::string_view text) override { Add("warning", text); }
    void Error(std::string_view text) override { Add("error", text); }
    void Exception(std::string_view text) override { Add("exception", text); }

    std::vector<ConsoleEntry> Entries() const {
        std::lock_guard lock(_mutex);
        return _entries;
    }

private:
    void Add(const char* kind, std::string_view text) {
        std::lock_guard lock(_mutex);
        // Copies the text, because a string_view may not outlive the call.
        _entries.push_back({kind, std::string(text)});
    }
    mutable std::mutex _mutex;
    std::vector<ConsoleEntry> _entries;
};

}  // namespace tessaline::foundation::logging::testing
