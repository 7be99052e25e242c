/*
 * Turns the mediation SDK's ad info into an AdElementInfo and builds the JSON text that goes with
 * a show; neither function keeps state.
 */
#include "services/ads/mediation/ad_element_info_factory.hpp"

#include <nlohmann/json.hpp>

namespace tessaline::services::ads::mediation {

AdElementInfo AdElementInfoFactory::Create(const std::string& adUnitId, const platform::sdk::mediation::AdInfo& info,
                                           const std::string& adUnitName) {
    return AdElementInfo(info.NetworkName, info.Placement, info.AdFormat, ADPlatform, adUnitId, UsdCurrencyId,
                         info.Waterfall.Name, info.Revenue, info.Waterfall.TestName, adUnitName,
                         info.CreativeIdentifier, info.LatencyMillis, "", "");
}

std::string CreateCustomData(const AdsShowPayload& payload, std::int32_t eventId, const AdElementInfo* info) {
    // ordered_json keeps the keys as inserted; plain json would sort them by name.
    nlohmann::ordered_json j;
    j["level_type"] = payload.LevelType;
    j["level_order"] = payload.LevelOrder;
    j["level_id"] = payload.LevelId;
    j["placement"] = payload.Placement;
    j["ad_display_id"] = eventId;
    j["ad_placement_type"] = payload.AdPlacementType;
    // info may be null; the key is still written, with an empty text here and 0 for the latency,
    // so the set of keys stays the same.
    j["creative_identifier"] = info ? info->CreativeIdentifier : std::string();
    j["latency"] = info ? info->LatencyMillis : std::int64_t{0};
    // Gives one line without indentation, leaves non-ASCII text unescaped, and replaces invalid
    // UTF-8 with U+FFFD where the default handler would throw.
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace tessaline::services::ads::mediation
