#pragma once

namespace tessaline::app::ports::ads {

// The persisted ad-removal flag that ads, screens and analytics read. Served by the ads module
// (services/ads/purchases); RemoveAdsSignal is fired when it is set.
class IAdsEventsProvider {
public:
    virtual ~IAdsEventsProvider() = default;
    // Ads were removed by a completed no-ads purchase (kept across restarts).
    virtual bool IsAdsRemoved() const = 0;
};

}  // namespace tessaline::app::ports::ads
