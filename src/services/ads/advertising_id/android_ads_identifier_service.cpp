/*
 * Keeps the last advertising id and enabled flag, refreshed by one shared asynchronous read. Both
 * IsEnabled and Initialize go through UpdateIdentifierStatus, where callers arriving during a read
 * join it through _reading.
 */
#include "services/ads/advertising_id/android_ads_identifier_service.hpp"

#include "engine/tasks/with_cancellation.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::services::ads {

namespace {
auto Log() { return foundation::logging::LogManager::GetLogger<AndroidAdsIdentifierService>(); }

// At most the first four characters of the id.
std::string Masked(const std::string& id) { return id.empty() ? std::string("(none)") : id.substr(0, 4) + "..."; }
}  // namespace

AndroidAdsIdentifierService::AndroidAdsIdentifierService(
    std::shared_ptr<platform::sdk::advertising_id::AdvertisingIdSdk> sdk)
    : _sdk(std::move(sdk)) {}

AndroidAdsIdentifierService::~AndroidAdsIdentifierService() {
    *_alive = false;
    // Releases anyone still awaiting the read, which can no longer complete.
    if (_reading) _reading->TrySetCanceled();
}

bool AndroidAdsIdentifierService::IsEnabled() {
    UpdateIdentifierStatus().Forget();
    return _isEnabled;
}

engine::tasks::Task<void> AndroidAdsIdentifierService::Initialize(engine::tasks::CancellationToken token) {
    // The token covers only this caller's wait; the shared read is not given it.
    engine::tasks::Task<void> read = engine::tasks::WithCancellation(UpdateIdentifierStatus(), token);
    co_await read;
}

engine::tasks::Task<void> AndroidAdsIdentifierService::UpdateIdentifierStatus() {
    if (_reading) return _reading->GetTask();
    _reading.emplace();
    // Taken before the client is called, because the callback resets _reading.
    auto task = _reading->GetTask();
    std::weak_ptr<bool> alive = _alive;
    _sdk->GetAdvertisingIdInfo([this, alive](platform::sdk::advertising_id::AdvertisingIdInfo info, std::string error) {
        // The weak pointer expires with this object, so a late answer touches no members.
        if (alive.expired()) return;
        bool enabled = false;
        std::string id;
        // An error stores an empty id and false, replacing earlier values, and still completes the
        // read normally.
        if (error.empty()) {
            id = std::move(info.id);
            enabled = !info.isLimitAdTrackingEnabled;
        } else {
            foundation::logging::LogWarning(Log(), "Unable to get Android Advertising ID: {0}", error);
        }
        _isEnabled = enabled;
        SetAdsId(id);
        foundation::logging::LogDebug(Log(), "Retrieved next adsId: {0}, isEnabled: {1}", Masked(id), enabled);
        // _reading is emptied before completion so that a continuation can start a new read.
        auto reading = std::move(*_reading);
        _reading.reset();
        reading.TrySetResult();
    });
    return task;
}

}  // namespace tessaline::services::ads
