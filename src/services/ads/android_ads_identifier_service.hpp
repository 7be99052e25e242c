#pragma once
#include "services/ads/ads_identifier_service.hpp"

namespace tessaline::services::ads {

// The device's advertising-id reader, bound behind AdsIdentifierService.
class AndroidAdsIdentifierService : public AdsIdentifierService {
public:
    using AdsIdentifierService::AdsIdentifierService;
};

}  // namespace tessaline::services::ads
