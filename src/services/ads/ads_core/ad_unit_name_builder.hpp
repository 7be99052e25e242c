#pragma once
// Display names of the ad units: "<product> <Android|iOS|Unknown> <Rewarded|Interstitial|Banner>[ <floor>]".
#include <string>

#include "services/ads/ads_core/ads_types.hpp"

namespace tessaline::services::ads {

class AdUnitNameBuilder {
public:
    static constexpr const char* HighFloor = "High Floor";
    static constexpr const char* MidFloor = "Mid Floor";
    static constexpr const char* NoFloor = "No Floor";
    static constexpr int HighFloorIndex = 0;
    static constexpr int MidFloorIndex = 1;
    static constexpr int NoFloorIndex = 2;

    // platform: "Android", "IPhonePlayer" or anything else.
    AdUnitNameBuilder(const std::string& productName, const std::string& platform);
    // Throws ArgumentOutOfRange naming "elementType" outside the enumeration.
    std::string BuildAdUnitName(AdElementType type) const;
    void SetRewardFloorName(int floorIndex) { SetFloor(_rewardFloorName, floorIndex); }
    void SetInterFloorName(int floorIndex) { SetFloor(_interFloorName, floorIndex); }

private:
    static void SetFloor(std::string& name, int floorIndex);
    std::string _nameWithPlatform;
    std::string _rewardFloorName;
    std::string _interFloorName;
};

}  // namespace tessaline::services::ads
