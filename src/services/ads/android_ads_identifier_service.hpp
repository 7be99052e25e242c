/*
 * Takes the tracking permission from the SDK once per Initialize call and keeps it in the
 * inherited TrackingAllowed, which does not follow later changes by itself.
 */
#pragma once
#include <memory>

#include "app/ports/ads/ads_identifier_service.hpp"
#include "engine/di/deps.hpp"
#include "platform/sdk/advertising_id/advertising_id_sdk.hpp"

namespace tessaline::services::ads {

// The device's advertising-id reader, bound behind AdsIdentifierService; over the advertising-id stand-in.
class AndroidAdsIdentifierService : public app::ports::ads::AdsIdentifierService {
public:
    using Dependencies = engine::di::Deps<platform::sdk::advertising_id::AdvertisingIdSdk>;
    explicit AndroidAdsIdentifierService(std::shared_ptr<platform::sdk::advertising_id::AdvertisingIdSdk> sdk)
        : _sdk(std::move(sdk)) {}

    // Finishes without suspending, so the token is ignored. RecordRead comes first, so the read is
    // noted before the permission is fetched.
    engine::tasks::Task<void> Initialize(engine::tasks::CancellationToken) override {
        _sdk->RecordRead();
        TrackingAllowed = _sdk->TrackingAllowed();
        co_return;
    }

private:
    std::shared_ptr<platform::sdk::advertising_id::AdvertisingIdSdk> _sdk;
};

}  // namespace tessaline::services::ads
