/*
 * Composes ad unit names from a prefix fixed at construction, the ad type and, for rewarded and
 * interstitial ads, the floor last set.
 */
#include "services/ads/ads_core/ad_unit_name_builder.hpp"

#include "engine/core/exceptions.hpp"

namespace tessaline::services::ads {

AdUnitNameBuilder::AdUnitNameBuilder(const std::string& productName, const std::string& platform) {
    // The match is exact: product "Demo" gives "Demo iOS" for "IPhonePlayer" but "Demo Unknown"
    // for "android".
    const char* shown = platform == "IPhonePlayer" ? "iOS" : platform == "Android" ? "Android" : "Unknown";
    _nameWithPlatform = productName + " " + shown;
}

void AdUnitNameBuilder::SetFloor(std::string& name, int floorIndex) {
    switch (floorIndex) {
        case HighFloorIndex:
            name = HighFloor;
            break;
        case MidFloorIndex:
            name = MidFloor;
            break;
        case NoFloorIndex:
            name = NoFloor;
            break;
        // An index outside 0 to 2 keeps the earlier floor name, which is empty until a valid index
        // arrives.
        default:
            break;
    }
}

std::string AdUnitNameBuilder::BuildAdUnitName(AdElementType type) const {
    std::string part;
    switch (type) {
        case AdElementType::Rewarded:
            part = "Rewarded";
            // Only a floor that was never set is left out; index 2 adds the words "No Floor".
            if (!_rewardFloorName.empty()) part += " " + _rewardFloorName;
            break;
        case AdElementType::Interstitial:
            part = "Interstitial";
            if (!_interFloorName.empty()) part += " " + _interFloorName;
            break;
        case AdElementType::Banner:
            part = "Banner";
            break;
        default:
            throw engine::ArgumentOutOfRangeException("elementType");
    }
    return _nameWithPlatform + " " + part;
}

}  // namespace tessaline::services::ads
