/*
 * Looks up the SDK key and application id by platform name; the overloads without an argument use
 * the name the device layer reports.
 */
#include "services/backend/attribution/appsflyer_module_settings.hpp"

#include <algorithm>

#include "platform/os/device_info.hpp"

namespace tessaline::services::backend::attribution {

namespace {

// The match is exact, case included, and the first of duplicate entries wins. The pointer refers
// into the vector, so it must not be kept across a change to the list.
const PlatformSettings* EntryOf(const std::vector<PlatformSettings>& entries, std::string_view platform) {
    auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.platform == platform; });
    return it == entries.end() ? nullptr : &*it;
}

}  // namespace

std::optional<std::string> AppsflyerModuleSettings::GetKey() const { return GetKey(platform::os::PlatformName()); }

std::optional<std::string> AppsflyerModuleSettings::GetId() const { return GetId(platform::os::PlatformName()); }

std::optional<std::string> AppsflyerModuleSettings::GetKey(std::string_view platform) const {
    // An entry with an empty key gives an empty string, not nullopt, which means that no entry
    // matched.
    if (const auto* entry = EntryOf(platformSettings, platform)) return entry->applicationKey;
    return std::nullopt;
}

std::optional<std::string> AppsflyerModuleSettings::GetId(std::string_view platform) const {
    if (const auto* entry = EntryOf(platformSettings, platform)) return entry->applicationID;
    return std::nullopt;
}

}  // namespace tessaline::services::backend::attribution
