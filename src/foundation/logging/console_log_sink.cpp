/*
 * Prints log text to the terminal in two layers. ConsoleLogSink turns a level and an optional
 * exception into one call on its console, and StdoutConsole passes that text to an spdlog colour
 * sink at a matching level.
 */
#include "foundation/logging/console_log_sink.hpp"

#include <spdlog/details/log_msg.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <string>

namespace tessaline::foundation::logging {

namespace {
// Hands the message straight to the sink, with no spdlog logger between. The message only views
// the text, which must therefore stay alive until the call returns.
void WriteTo(spdlog::sinks::sink& sink, spdlog::level::level_enum level, std::string_view text) {
    spdlog::details::log_msg msg(spdlog::string_view_t{}, level, spdlog::string_view_t(text.data(), text.size()));
    sink.log(msg);
}
}  // namespace

StdoutConsole::StdoutConsole() : _sink(std::make_shared<spdlog::sinks::stdout_color_sink_mt>()) {
    // Prints the bare text, coloured by level, with no time or level prefix.
    _sink->set_pattern("%^%v%$");
    _sink->set_level(spdlog::level::trace);
}

void StdoutConsole::Info(std::string_view text) { WriteTo(*_sink, spdlog::level::info, text); }
void StdoutConsole::Warning(std::string_view text) { WriteTo(*_sink, spdlog::level::warn, text); }
void StdoutConsole::Error(std::string_view text) { WriteTo(*_sink, spdlog::level::err, text); }
void StdoutConsole::Exception(std::string_view exceptionText) { WriteTo(*_sink, spdlog::level::err, exceptionText); }

void ConsoleLogSink::Write(LogLevel level, std::string_view message, std::string_view exceptionText,
                           bool hasException) {
    if (!_console) return;
    std::string text;
    switch (level) {
        case LogLevel::Trace:
        case LogLevel::Debug:
        case LogLevel::Information:
        case LogLevel::Warning:
        case LogLevel::Critical:
            text.assign(message);
            // The exception goes on its own line: "Load failed" with "Timeout" becomes two lines
            // in a single console call.
            if (hasException) {
                text += '\n';
                text += exceptionText;
            }
            // Critical is written as a warning, not as an error.
            if (level == LogLevel::Warning || level == LogLevel::Critical) {
                _console->Warning(text);
            } else {
                _console->Info(text);
            }
            break;
        case LogLevel::Error:
            // With an exception, only its text is written here and the message is left out.
            if (hasException) {
                _console->Exception(exceptionText);
            } else {
                _console->Error(message);
            }
            break;
        case LogLevel::None:
            break;
    }
}

}  // namespace tessaline::foundation::logging
