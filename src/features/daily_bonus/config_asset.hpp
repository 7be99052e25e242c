#pragma once
// Reads one authored configuration asset of the daily and bonus features: a file that is missing or does not
// fit the record is logged and the record's defaults are used.
#include <filesystem>
#include <memory>
#include <string>

#include "app/content/presentation_configs.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "platform/files/file_io.hpp"

namespace tessaline::features::daily_bonus {

template <class T>
std::shared_ptr<T> LoadConfigAsset(const std::filesystem::path& file) {
    std::string error = "cannot be read";
    if (auto text = platform::files::ReadFile(file)) {
        if (auto value = app::content::ReadConfigAsset<T>(*text, &error)) return std::make_shared<T>(std::move(*value));
    }
    foundation::logging::LogError(foundation::logging::LogManager::GetLogger("DailyBonusConfig"),
                                  "Configuration asset {0} unusable ({1}); its defaults are used", file.string(),
                                  error);
    return std::make_shared<T>();
}

}  // namespace tessaline::features::daily_bonus
