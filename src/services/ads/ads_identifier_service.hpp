#pragma once
#include <memory>

#include "engine/di/deps.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "platform/sdk/advertising_id/advertising_id_sdk.hpp"

namespace tessaline::services::ads {

// Reads the advertising id and whether ad tracking is allowed. Least form over the advertising-id stand-in.
class AdsIdentifierService {
public:
    using Dependencies = engine::di::Deps<platform::sdk::advertising_id::AdvertisingIdSdk>;
    explicit AdsIdentifierService(std::shared_ptr<platform::sdk::advertising_id::AdvertisingIdSdk> sdk)
        : _sdk(std::move(sdk)) {}
    virtual ~AdsIdentifierService() = default;

    virtual engine::tasks::Task<void> Initialize(engine::tasks::CancellationToken) {
        _sdk->RecordRead();
        TrackingAllowed = _sdk->TrackingAllowed();
        co_return;
    }
    bool TrackingAllowed = false;

private:
    std::shared_ptr<platform::sdk::advertising_id::AdvertisingIdSdk> _sdk;
};

}  // namespace tessaline::services::ads
