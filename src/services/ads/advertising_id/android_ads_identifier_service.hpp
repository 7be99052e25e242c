#pragma once
// The advertising id and the ad-personalisation flag over the platform's advertising-id client. A read of
// IsEnabled answers the last value read and asks the client again (the client answers on a later frame, never
// blocking the main thread); Initialize completes once a read answered. The id is logged masked. Main thread
// only.
#include <memory>
#include <optional>
#include <vector>

#include "app/ports/ads/ads_identifier_service.hpp"
#include "engine/di/deps.hpp"
#include "engine/tasks/task_completion_source.hpp"
#include "platform/sdk/advertising_id/advertising_id_sdk.hpp"

namespace tessaline::services::ads {

class AndroidAdsIdentifierService final : public app::ports::ads::AdsIdentifierService {
public:
    using Dependencies = engine::di::Deps<platform::sdk::advertising_id::AdvertisingIdSdk>;
    explicit AndroidAdsIdentifierService(std::shared_ptr<platform::sdk::advertising_id::AdvertisingIdSdk> sdk);
    ~AndroidAdsIdentifierService() override;

    bool IsEnabled() override;
    engine::tasks::Task<void> Initialize(engine::tasks::CancellationToken token) override;

private:
    // Starts a read unless one runs; the returned task completes when it answered.
    engine::tasks::Task<void> UpdateIdentifierStatus();

    std::shared_ptr<platform::sdk::advertising_id::AdvertisingIdSdk> _sdk;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    bool _isEnabled = false;
    std::optional<engine::tasks::TaskCompletionSource<void>> _reading;
};

}  // namespace tessaline::services::ads
