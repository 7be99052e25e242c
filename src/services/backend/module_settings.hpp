#pragma once
// A backend module's settings asset, read from its JSON file with the record's field names as keys. A missing
// file, a text that is not a JSON object or a member of the wrong type gives the record's defaults, with an
// error naming the file and the reason (never a value of the file). No file named (a composition without
// content): the defaults, silently.
#include <filesystem>
#include <memory>
#include <string>

#include "app/content/presentation_configs.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "platform/files/file_io.hpp"

namespace tessaline::services::backend {

template <class T>
std::shared_ptr<T> LoadModuleSettings(const std::filesystem::path& file) {
    if (file.empty()) return std::make_shared<T>();
    std::string error = "cannot be read";
    if (auto text = platform::files::ReadFile(file)) {
        if (auto value = app::content::ReadConfigAsset<T>(*text, &error)) return std::make_shared<T>(std::move(*value));
    }
    foundation::logging::LogError(foundation::logging::LogManager::GetLogger("ModuleSettings"),
                                  "Settings asset {0} unusable ({1}); its defaults are used", file.string(), error);
    return std::make_shared<T>();
}

}  // namespace tessaline::services::backend
