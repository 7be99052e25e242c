/*
 * Supplies the log names of the enumerations, the case-blind ordering of network names, and the
 * step from an optional ad unit configuration to ready runtime values.
 */
#include "services/ads/ads_core/ads_types.hpp"

#include <algorithm>
#include <cctype>

namespace tessaline::services::ads {

const char* ToString(AdElementType type) {
    switch (type) {
        case AdElementType::Banner:
            return "Banner";
        case AdElementType::Interstitial:
            return "Interstitial";
        case AdElementType::Rewarded:
            return "Rewarded";
    }
    // Reached by a number cast to the enumeration that matches no enumerator.
    return "Unknown";
}

const char* ToString(AdsStates state) {
    switch (state) {
        case AdsStates::InitializingSDK:
            return "InitializingSDK";
        case AdsStates::Initializing:
            return "Initializing";
        case AdsStates::Loading:
            return "Loading";
        case AdsStates::LoadingFloorHigh:
            return "LoadingFloorHigh";
        case AdsStates::LoadingFloorMid:
            return "LoadingFloorMid";
        case AdsStates::LoadingFloorNo:
            return "LoadingFloorNo";
        case AdsStates::LoadedSuccess:
            return "LoadedSuccess";
        case AdsStates::LoadedFailed:
            return "LoadedFailed";
    }
    return "Unknown";
}

// Two names are equal to the set when neither sorts before the other, as with "Meta" and "META".
// The characters are taken as unsigned char because tolower is undefined for negative values other
// than EOF.
bool CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) < std::tolower(y);
    });
}

NetworkSet ExcludedNetworksWith(const std::vector<std::string>& extra) {
    NetworkSet set{"Facebook", "Meta"};
    // A name differing only in case from one already present is not added, and the first spelling
    // stays.
    for (const auto& name : extra) set.insert(name);
    return set;
}

// Without a configuration this gives the two built-in networks, a multiplier of 100, a threshold
// of 2 and no delays. A configured multiplier of 0.25 becomes 250.
DynamicAdUnitConfigRuntime::DynamicAdUnitConfigRuntime(const std::optional<DynamicAdUnitConfig>& config)
    : ExcludedNetworks(ExcludedNetworksWith(config ? config->excludedNetworks : std::vector<std::string>{})) {
    const float multiplier = config ? config->revenueMultiplier : 0.1f;
    // In single precision, as the configured value is: 0.1 becomes exactly 100.
    EcmpRevenueMultiplier = multiplier * 1000.0f;
    ImpTryThreshold = config ? config->impTryThreshold : 2;
    if (config) ExponentialDelays = config->exponentialDelays;
}

}  // namespace tessaline::services::ads
