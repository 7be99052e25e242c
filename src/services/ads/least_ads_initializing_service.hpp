#pragma once
#include "app/ports/ads/ads_initializing_service.hpp"

namespace tessaline::services::ads {

// Least form until the ads core exists.
class LeastAdsInitializingService : public app::ports::ads::AdsInitializingService {
public:
    void Init() override { initialized = true; }
    bool initialized = false;
};

}  // namespace tessaline::services::ads
