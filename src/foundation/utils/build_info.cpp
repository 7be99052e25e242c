/*
 * Turns the built-in JSON resource into a BuildInfo value. The overload without arguments finds
 * the current resources and hands them to the other, which checks each field's type before reading
 * it, so a wrong type leaves the default in place.
 */
#include "foundation/utils/build_info.hpp"

#include "engine/content/resources.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::foundation::utils {

std::optional<BuildInfo> BuildInfoProvider::LoadBuildInfo() {
    const auto* resources = engine::content::Resources::Current();
    if (!resources) return std::nullopt;
    return LoadBuildInfo(*resources);
}

std::optional<BuildInfo> BuildInfoProvider::LoadBuildInfo(const engine::content::Resources& resources) {
    auto asset = resources.Load<engine::content::JsonAsset>(BuildInfoFileName);
    if (!asset || !asset->Json().is_object()) return std::nullopt;
    const auto& json = asset->Json();
    BuildInfo info;
    // The contains test must come first, since operator[] on a const json object requires the key
    // to exist. Without an integer here, the number stays 0 and the record is still returned.
    if (json.contains("buildNumber") && json["buildNumber"].is_number_integer()) {
        info.BuildNumber = json["buildNumber"].get<int>();
    } else {
        logging::LogWarning(logging::LogManager::GetLogger<BuildInfoProvider>(),
                            "BuildInfo has no integer buildNumber");
    }
    if (json.contains("platformName") && json["platformName"].is_string())
        info.PlatformName = json["platformName"].get<std::string>();
    return info;
}

}  // namespace tessaline::foundation::utils
