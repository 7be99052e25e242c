#pragma once
// Turns the mediation SDK's paid impressions (interstitial, rewarded, banner, medium rectangle) into revenue
// records for the queue, and hands each drained record's revenue to the attribution SDK's ad-revenue log. The
// mediation SDK may report from any thread; the queue is drained on the main thread.
#include <memory>
#include <vector>

#include "engine/di/deps.hpp"
#include "platform/sdk/attribution/attribution_sdk.hpp"
#include "platform/sdk/mediation/mediation_sdk.hpp"
#include "services/ads/ads_core/ads_types.hpp"
#include "services/ads/ads_core/base_marketing_events_system.hpp"

namespace tessaline::services::ads::mediation {

class ApplovinMarketingEventsSystem : public BaseMarketingEventsSystem {
public:
    using Dependencies = engine::di::Deps<AdsAnalyticsTracker, AdsSettings, platform::sdk::mediation::MediationSdk,
                                          platform::sdk::attribution::AttributionSdk>;
    ApplovinMarketingEventsSystem(std::shared_ptr<AdsAnalyticsTracker> tracker, std::shared_ptr<AdsSettings> settings,
                                  std::shared_ptr<platform::sdk::mediation::MediationSdk> sdk,
                                  std::shared_ptr<platform::sdk::attribution::AttributionSdk> attribution);
    ~ApplovinMarketingEventsSystem() override;
    void Init() override;
    void Dispose() override;
    // Any thread.
    void OnAdRevenuePaid(const std::string& adUnitId, const platform::sdk::mediation::AdInfo* info);

protected:
    void LogAdRevenue(const RevenueInfo& info) override;

private:
    std::shared_ptr<platform::sdk::mediation::MediationSdk> _sdk;
    std::shared_ptr<platform::sdk::attribution::AttributionSdk> _attribution;
    std::vector<int> _subscriptions;
    std::string _countryCode;
};

}  // namespace tessaline::services::ads::mediation
