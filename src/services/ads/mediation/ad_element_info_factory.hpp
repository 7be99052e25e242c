#pragma once
// The loaded ad's description from the mediation SDK's ad info, and the custom data attached to each show.
#include <cstdint>
#include <string>

#include "platform/sdk/mediation/mediation_sdk.hpp"
#include "services/ads/ads_core/ads_types.hpp"

namespace tessaline::services::ads::mediation {

inline constexpr const char* ADPlatform = "AppLovin";
inline constexpr const char* UsdCurrencyId = "USD";

struct AdElementInfoFactory {
    static AdElementInfo Create(const std::string& adUnitId, const platform::sdk::mediation::AdInfo& info,
                                const std::string& adUnitName);
};

// JSON of {level_type, level_order, level_id, placement, ad_display_id, ad_placement_type, creative_identifier,
// latency}, in that order.
std::string CreateCustomData(const AdsShowPayload& payload, std::int32_t eventId, const AdElementInfo* info);

}  // namespace tessaline::services::ads::mediation
