#pragma once
// The build facts shipped as the built-in resource "BuildInfo" (JSON: {"buildNumber": 12, "platformName":
// "..."}).
#include <memory>
#include <optional>
#include <string>

namespace tessaline::engine::content {
class Resources;
}

namespace tessaline::foundation::utils {

struct BuildInfo {
    int BuildNumber = 0;
    std::string PlatformName;
};

class BuildInfoProvider {
public:
    static constexpr const char* BuildInfoFileName = "BuildInfo";
    // Read anew at every call from the current built-in resources; nothing when missing or unreadable.
    static std::optional<BuildInfo> LoadBuildInfo();
    static std::optional<BuildInfo> LoadBuildInfo(const engine::content::Resources& resources);
};

}  // namespace tessaline::foundation::utils
