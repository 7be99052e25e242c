#pragma once
// Chooses the element to show: the other format when the asked one is not ready (SelectActiveAds), or when both
// are ready and the other pays strictly more (SelectProfitable), unless a network of the exclusion set is
// involved. Reports a swap from rewarded to interstitial when ShowSelectAnalytics is on. Main thread.
#include <memory>

#include "foundation/logging/i_logger.hpp"
#include "services/ads/ads_core/ads_analytics_tracker.hpp"
#include "services/ads/ads_core/i_ads_element.hpp"

namespace tessaline::services::ads {

class AdsElementsComparer {
public:
    AdsElementsComparer(AdsElementsCompareConfig config, std::shared_ptr<AdsAnalyticsTracker> analytics,
                        IAdsElement* interstitial, IAdsElement* rewarded,
                        std::shared_ptr<foundation::logging::ILogger> logger);
    void UpdateConfig(AdsElementsCompareConfig config) { _config = std::move(config); }
    const AdsElementsCompareConfig& Config() const { return _config; }
    IAdsElement* GetActiveAds(IAdsElement* called);

private:
    bool SkipRevenueCompare(IAdsElement* called, IAdsElement* other) const;
    bool IsExcluded(const IAdsElement* element) const;
    void ReportSwap(IAdsElement* called, IAdsElement* chosen, bool profitable);

    AdsElementsCompareConfig _config;
    std::shared_ptr<AdsAnalyticsTracker> _analytics;
    IAdsElement* _interstitial;
    IAdsElement* _rewarded;
    std::shared_ptr<foundation::logging::ILogger> _logger;
};

}  // namespace tessaline::services::ads
