#pragma once

namespace tessaline::app::ports::ads {

// The persisted ad-removal flag that ads, screens and analytics read.
class IAdsEventsProvider {
public:
    virtual ~IAdsEventsProvider() = default;
    // Ads were removed by a completed no-ads purchase.
    virtual bool IsAdsRemoved() const = 0;
};

}  // namespace tessaline::app::ports::ads
