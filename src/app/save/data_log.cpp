#include "app/save/data_log.hpp"

#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::app::save {

void DataLog(DataLogLevel level, const std::string& category, const std::string& message) {
    namespace logging = foundation::logging;
    // Asked per line: a logger stays valid across a restart of the log manager.
    auto logger = logging::LogManager::GetLogger(category);
    logging::LogLevel to = logging::LogLevel::Information;
    switch (level) {
        case DataLogLevel::Debug:
            to = logging::LogLevel::Debug;
            break;
        case DataLogLevel::Information:
            to = logging::LogLevel::Information;
            break;
        case DataLogLevel::Warning:
            to = logging::LogLevel::Warning;
            break;
        case DataLogLevel::Error:
            to = logging::LogLevel::Error;
            break;
    }
    // No arguments: the message is written verbatim, braces included.
    logging::LogWithLevel(logger, to, message);
}

}  // namespace tessaline::app::save
