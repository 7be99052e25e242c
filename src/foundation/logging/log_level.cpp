/*
 * Converts between level names and LogLevel values, accepting several spellings on input but
 * giving one fixed name per level on output.
 */
#include "foundation/logging/log_level.hpp"

#include <algorithm>
#include <cctype>

namespace tessaline::foundation::logging {

std::optional<LogLevel> ParseLogLevel(std::string_view text) {
    std::string s(text);
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF, which a signed char could hold.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    if (s == "trace") return LogLevel::Trace;
    if (s == "debug") return LogLevel::Debug;
    if (s == "info" || s == "information") return LogLevel::Information;
    if (s == "warn" || s == "warning") return LogLevel::Warning;
    if (s == "error") return LogLevel::Error;
    if (s == "critical") return LogLevel::Critical;
    if (s == "off" || s == "none") return LogLevel::None;
    // Spaces are not trimmed, so " info" ends here, as does empty text.
    return std::nullopt;
}

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Trace:
            return "Trace";
        case LogLevel::Debug:
            return "Debug";
        case LogLevel::Information:
            return "Information";
        case LogLevel::Warning:
            return "Warning";
        case LogLevel::Error:
            return "Error";
        case LogLevel::Critical:
            return "Critical";
        case LogLevel::None:
            return "None";
    }
    // Reached only for a value outside the enumerators, such as a cast from 9.
    return "None";
}

}  // namespace tessaline::foundation::logging
