#pragma once
// Log levels in the facade's order and numbering, and the event id every log call carries.
#include <optional>
#include <string>
#include <string_view>

namespace tessaline::foundation::logging {

enum class LogLevel { Trace = 0, Debug = 1, Information = 2, Warning = 3, Error = 4, Critical = 5, None = 6 };

// The system's own calls always pass the empty id (0, no name).
struct EventId {
    int id = 0;
    std::string name;
};

// "trace", "debug", "info"/"information", "warn"/"warning", "error", "critical", "off"/"none" (any case).
std::optional<LogLevel> ParseLogLevel(std::string_view text);
std::string_view LogLevelName(LogLevel level);

}  // namespace tessaline::foundation::logging
