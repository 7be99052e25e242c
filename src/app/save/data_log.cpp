#include "app/save/data_log.hpp"

#include <spdlog/spdlog.h>

namespace tessaline::app::save {

void DataLog(DataLogLevel level, const std::string& category, const std::string& message) {
    switch (level) {
        case DataLogLevel::Debug: spdlog::debug("[{}] {}", category, message); break;
        case DataLogLevel::Information: spdlog::info("[{}] {}", category, message); break;
        case DataLogLevel::Warning: spdlog::warn("[{}] {}", category, message); break;
        case DataLogLevel::Error: spdlog::error("[{}] {}", category, message); break;
    }
}

}  // namespace tessaline::app::save
