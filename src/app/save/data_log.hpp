#pragma once

// Log lines of the game-data code (player save, settings, content records).

#include <string>

namespace tessaline::app::save {

enum class DataLogLevel { Debug, Information, Warning, Error };

// Writes one line under the given category (the writing class's name).
void DataLog(DataLogLevel level, const std::string& category, const std::string& message);

inline void DataLogWarning(const std::string& category, const std::string& message) {
    DataLog(DataLogLevel::Warning, category, message);
}
inline void DataLogError(const std::string& category, const std::string& message) {
    DataLog(DataLogLevel::Error, category, message);
}

}  // namespace tessaline::app::save
