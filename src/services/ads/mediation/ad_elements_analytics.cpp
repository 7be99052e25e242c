/*
 * Reports ad revenue and ad failures to the analytics tracker. LogAdsLoaded passes the revenue of
 * a valid load to the caller's callback, then sends the eCPM event if the key-value store has no
 * marker for that format yet. The four Report methods build their parameters through
 * AdFailedEventParamConstructor, which takes the error fields from AddError, and hand them to the
 * matching tracker method.
 */
#include "services/ads/mediation/ad_elements_analytics.hpp"

#include <cctype>

#include "foundation/logging/log_extensions.hpp"
#include "services/ads/ads_core/ads_logger.hpp"

namespace tessaline::services::ads::mediation {

namespace log = foundation::logging;
namespace {
constexpr const char* Tag = "[AdElementsAnalytics]";

void AddError(AdParams& p, const sdk::ErrorInfo& e) {
    p["error_code"] = e.Code;
    p["error_message"] = e.Message;
    p["mediated_network_error_code"] = e.MediatedNetworkErrorCode;
    p["mediated_network_error_message"] = e.MediatedNetworkErrorMessage;
    p["ad_load_failure_info"] = e.AdLoadFailureInfo;
    // The value under this key is an object with the waterfall's name and its test name, not a
    // plain text.
    p["waterfall_name"] = AdParams{{"name", e.Waterfall.Name}, {"test_name", e.Waterfall.TestName}};
    p["latency_millis"] = e.LatencyMillis;
}

// True for an empty text too, as the loop then finds nothing. The characters are read as unsigned
// char because std::isspace is undefined for negative values other than EOF.
bool Blank(const std::string& s) {
    for (unsigned char c : s)
        if (!std::isspace(c)) return false;
    return true;
}
}  // namespace

AdParams AdFailedEventParamConstructor::CreateFailedLoadParams(const std::string& adUnitId, std::int32_t eventId,
                                                               const sdk::ErrorInfo* error) {
    AdParams p = AdParams::object();
    p["ad_unit_name"] = adUnitId;
    p["ad_display_id"] = eventId;
    // A null error is allowed: the parameters then hold just the unit id and the event id.
    if (error) AddError(p, *error);
    return p;
}

AdParams AdFailedEventParamConstructor::CreateFailedDisplayParams(const std::string& adUnitId, std::int32_t eventId,
                                                                  const sdk::ErrorInfo* error,
                                                                  const sdk::AdInfo& info) {
    AdParams p = AdParams::object();
    p["placement"] = info.Placement;
    p["ad_source"] = "AppLovin";
    p["ad_unit_name"] = adUnitId;
    p["ad_display_id"] = eventId;
    // Without an error the result stops at the four entries above; the creative, revenue and
    // network details go in only together with the error.
    if (error) {
        AddError(p, *error);
        p["creative_id"] = info.CreativeIdentifier;
        p["revenue"] = 0;
        p["revenue_precision"] = info.RevenuePrecision;
        p["network_placement"] = info.NetworkPlacement;
        p["dsp_name"] = info.DspName;
    }
    return p;
}

// settings serves just to make the logger here and is not kept.
AdElementsAnalytics::AdElementsAnalytics(std::shared_ptr<AdsAnalyticsTracker> tracker,
                                         std::shared_ptr<platform::storage::IKeyValueStore> store,
                                         std::shared_ptr<AdsSettings> settings)
    : _tracker(std::move(tracker)),
      _store(std::move(store)),
      _logger(AdsLogger::For("AdElementsAnalytics", *settings)) {}

void AdElementsAnalytics::LogAdsLoaded(const std::string& format, const sdk::AdInfo* info, AdElementType type,
                                       IAdsInfoUpdateCallback* callback) {
    // The checks come before the callback, so a load without info or with a blank format reaches
    // neither the callback nor the tracker. The marker goes by info->AdFormat; the format argument
    // is used just in this log line.
    if (!info || Blank(info->AdFormat)) {
        log::LogDebug(_logger, "{0} Invalid AdInfo detected for AdFormat: {1}", Tag, format);
        return;
    }
    // Comes before the once-only check, so the callback also gets the revenue of later loads.
    if (callback) callback->OnEcpmReceived(info->Revenue, type, info->NetworkName);
    if (!GetIsFirstEventFlag(info->AdFormat)) {
        log::LogDebug(_logger, "{0} Event already sent for AdFormat: {1}", Tag, info->AdFormat);
        return;
    }
    // Set before the event goes out. For example, the first load of INTER finds 0 under
    // AdECPM_INTER, writes 1 and sends the event; the next one reads 1 and returns above.
    UnsetIsFirstEventFlag(info->AdFormat);
    AdParams p = AdParams::object();
    p["ad_format"] = info->AdFormat;
    p["value"] = info->Revenue;
    _tracker->TrackECPM(p);
    log::LogDebug(_logger, "{0} First ECPM callback invoked: {1} for {2}", Tag, info->Revenue, info->AdFormat);
}

void AdElementsAnalytics::ReportFailedIntLoad(const std::string& adUnitId, std::int32_t eventId,
                                              const sdk::ErrorInfo* error) {
    _tracker->TrackFailedIntLoad(AdFailedEventParamConstructor::CreateFailedLoadParams(adUnitId, eventId, error));
    log::LogDebug(_logger, "{0} Successfully reported failed interstitial load event", Tag);
}
void AdElementsAnalytics::ReportFailedRWLoad(const std::string& adUnitId, std::int32_t eventId,
                                             const sdk::ErrorInfo* error) {
    _tracker->TrackFailedRWLoad(AdFailedEventParamConstructor::CreateFailedLoadParams(adUnitId, eventId, error));
    log::LogDebug(_logger, "{0} Successfully reported failed reward load event", Tag);
}
void AdElementsAnalytics::ReportFailedIntDisplay(const std::string& adUnitId, std::int32_t eventId,
                                                 const sdk::ErrorInfo* error, const sdk::AdInfo& info) {
    _tracker->TrackFailedIntDisplay(
        AdFailedEventParamConstructor::CreateFailedDisplayParams(adUnitId, eventId, error, info));
    log::LogDebug(_logger, "{0} Successfully reported failed interstitial display event", Tag);
}
void AdElementsAnalytics::ReportFailedRWDisplay(const std::string& adUnitId, std::int32_t eventId,
                                                const sdk::ErrorInfo* error, const sdk::AdInfo& info) {
    _tracker->TrackFailedRWDisplay(
        AdFailedEventParamConstructor::CreateFailedDisplayParams(adUnitId, eventId, error, info));
    log::LogDebug(_logger, "{0} Successfully reported failed reward display event", Tag);
}

}  // namespace tessaline::services::ads::mediation
