#pragma once
// The per-level logging operations:
//   LogDebug(logger, "plain text");                                 // written verbatim, braces included
//   LogWarning(logger, "{0} Load failed: {1}", LogTag, reason);     // template, up to eight arguments
// Each builds the state, passes the empty event id, no error and the default formatter, and calls Log; it
// does not ask IsEnabled first. `logger` may be an ILogger& or any pointer-like holder of one (shared_ptr,
// ...). LogErrorException attaches an error: its text follows the message on the next lines.
#include <exception>
#include <string_view>
#include <type_traits>

#include "foundation/logging/i_logger.hpp"

namespace tessaline::foundation::logging {

namespace detail {
inline ILogger& Deref(ILogger& logger) { return logger; }
template <class P>
requires(!std::is_base_of_v<ILogger, std::remove_cvref_t<P>>) ILogger& Deref(const P& pointer) { return *pointer; }
}  // namespace detail

template <class L, class... A>
void LogWithLevel(L&& logger, LogLevel level, std::string_view text, const A&... args) {
    detail::Deref(logger).Log(level, EventId{}, MakeLogState(text, args...), nullptr, &DefaultLogFormatter);
}

template <class L, class... A>
void LogTrace(L&& logger, std::string_view text, const A&... args) {
    LogWithLevel(logger, LogLevel::Trace, text, args...);
}
template <class L, class... A>
void LogDebug(L&& logger, std::string_view text, const A&... args) {
    LogWithLevel(logger, LogLevel::Debug, text, args...);
}
template <class L, class... A>
void LogInformation(L&& logger, std::string_view text, const A&... args) {
    LogWithLevel(logger, LogLevel::Information, text, args...);
}
template <class L, class... A>
void LogWarning(L&& logger, std::string_view text, const A&... args) {
    LogWithLevel(logger, LogLevel::Warning, text, args...);
}
template <class L, class... A>
void LogError(L&& logger, std::string_view text, const A&... args) {
    LogWithLevel(logger, LogLevel::Error, text, args...);
}
template <class L, class... A>
void LogCritical(L&& logger, std::string_view text, const A&... args) {
    LogWithLevel(logger, LogLevel::Critical, text, args...);
}
template <class L, class... A>
void LogErrorException(L&& logger, std::exception_ptr error, std::string_view text, const A&... args) {
    detail::Deref(logger).Log(LogLevel::Error, EventId{}, MakeLogState(text, args...), std::move(error),
                              &DefaultLogFormatter);
}

}  // namespace tessaline::foundation::logging
