#pragma once
#include "app/services/ads/ads_initializing_service.hpp"

namespace tessaline::services::ads {

// Least form until the ads core exists.
class LeastAdsInitializingService : public app::services::ads::AdsInitializingService {
public:
    void Init() override { initialized = true; }
    bool initialized = false;
};

}  // namespace tessaline::services::ads
