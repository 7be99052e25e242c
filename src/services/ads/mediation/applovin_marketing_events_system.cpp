/*
 * Fans one paid impression out into the differently keyed parameter sets that the analytics,
 * Facebook, tracker and attribution destinations take, and queues them as a single RevenueInfo.
 * Init subscribes one handler for each of four ad formats, and each handler forwards to
 * OnAdRevenuePaid, which builds the record and passes it to the base through AddNewPaidInfo.
 * LogAdRevenue is the other end of the path and sends the attribution part of a record on. Dispose
 * undoes the subscriptions, and Init can then be called again.
 */
#include "services/ads/mediation/applovin_marketing_events_system.hpp"

#include "foundation/logging/log_extensions.hpp"
#include "services/ads/ads_core/ads_logger.hpp"

namespace tessaline::services::ads::mediation {

namespace sdk = platform::sdk::mediation;

ApplovinMarketingEventsSystem::ApplovinMarketingEventsSystem(
    std::shared_ptr<AdsAnalyticsTracker> tracker, std::shared_ptr<AdsSettings> settings,
    std::shared_ptr<sdk::MediationSdk> sdk, std::shared_ptr<platform::sdk::attribution::AttributionSdk> attribution)
    : BaseMarketingEventsSystem(std::move(tracker), AdsLogger::For("ApplovinMarketingEventsSystem", *settings)),
      _sdk(std::move(sdk)),
      _attribution(std::move(attribution)) {}

// The handlers capture a raw this, so they must be unsubscribed before the object goes. After an
// earlier Dispose the id list is empty and the unsubscribe loop does nothing.
ApplovinMarketingEventsSystem::~ApplovinMarketingEventsSystem() { ApplovinMarketingEventsSystem::Dispose(); }

void ApplovinMarketingEventsSystem::Init() {
    BaseMarketingEventsSystem::Init();
    // A second Init without a Dispose between would otherwise subscribe each format twice and
    // count every impression's revenue double.
    if (!_subscriptions.empty()) return;
    // Read once, before the first subscription, so that a handler never sees it unset. A country
    // code that changes later is picked up only by an Init that follows a Dispose.
    _countryCode = _sdk->CountryCode();
    for (auto format : {sdk::AdFormatKind::Interstitial, sdk::AdFormatKind::Rewarded, sdk::AdFormatKind::Banner,
                        sdk::AdFormatKind::MRec})
        _subscriptions.push_back(
            _sdk->SubscribeRevenuePaid(format, [this](sdk::AdFormatKind, const std::string& unit,
                                                      const sdk::AdInfo& info) { OnAdRevenuePaid(unit, &info); }));
}

void ApplovinMarketingEventsSystem::Dispose() {
    BaseMarketingEventsSystem::Dispose();
    for (int id : _subscriptions) _sdk->UnsubscribeRevenuePaid(id);
    _subscriptions.clear();
}

void ApplovinMarketingEventsSystem::OnAdRevenuePaid(const std::string& adUnitId, const sdk::AdInfo* info) {
    // The subscribed handlers pass the address of a reference and cannot reach this branch; it
    // serves direct callers, and nothing is queued for them.
    if (!info) {
        foundation::logging::LogDebug(Logger, "Ad info is null");
        return;
    }
    AdParams paid = AdParams::object();
    paid["ad_platform"] = "AppLovin";
    // This set and the attribution parameters below name the unit by the id the event came with,
    // while the impression and tracker sets use the identifier inside the ad info.
    paid["ad_unit_name"] = adUnitId;
    paid["ad_format"] = info->AdFormat;
    paid["ad_source"] = info->NetworkName;
    paid["value"] = info->Revenue;
    paid["currency"] = "USD";
    // The same amount goes under two keys: a revenue of 0.02 gives both value and af_revenue 0.02.
    paid["af_revenue"] = info->Revenue;
    AdParams facebook = AdParams::object();
    facebook["fb_currency"] = "USD";
    facebook["value"] = info->Revenue;
    AdParams impression = AdParams::object();
    impression["ad_platform"] = "AppLovin";
    impression["ad_source"] = info->NetworkName;
    impression["ad_unit_name"] = info->AdUnitIdentifier;
    impression["ad_format"] = info->AdFormat;
    impression["value"] = info->Revenue;
    impression["currency"] = "USD";
    AdParams trackers = AdParams::object();
    trackers["ad_full_info"] = AdParams{{"ad_unit_id", info->AdUnitIdentifier},
                                        {"ad_format", info->AdFormat},
                                        {"network_name", info->NetworkName},
                                        {"placement", info->Placement},
                                        {"revenue", info->Revenue}};
    std::vector<std::pair<std::string, std::string>> appsflyer{
        {"country", _countryCode}, {"ad_unit", adUnitId}, {"ad_type", info->AdFormat}, {"placement", info->Placement}};
    // The mediation network by the attribution SDK's own name for it.
    LogRevenueAppsflyer record{info->NetworkName, "ApplovinMax", "USD", info->Revenue};
    // The sets are passed by position, and several share the AdParams type, so swapping two of
    // them would still compile. Everything is copied out of info before this call, so the record
    // does not depend on the SDK's object.
    AddNewPaidInfo(RevenueInfo("AdImpression", std::move(paid), std::move(impression), std::move(facebook),
                               info->Revenue, std::move(trackers), std::move(record), std::move(appsflyer)));
}

void ApplovinMarketingEventsSystem::LogAdRevenue(const RevenueInfo& info) {
    const auto& record = info.LogRevenueAppsflyerRecord;
    // Filled by position from the record built in OnAdRevenuePaid: network, mediation name,
    // currency, amount.
    platform::sdk::attribution::AdRevenueData data{record.monetizationNetwork, record.mediationNetwork, record.currency,
                                                   record.revenue};
    _attribution->LogAdRevenue(data, info.AdParamRevenueAppsflyer);
}

}  // namespace tessaline::services::ads::mediation
