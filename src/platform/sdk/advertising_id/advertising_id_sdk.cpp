/*
 * Reads its answers from settings at construction, then serves each request from the public
 * fields. The result is fixed and recorded at the call, but delivered a frame later.
 */
#include "platform/sdk/advertising_id/advertising_id_sdk.hpp"

#include "engine/tasks/scheduler.hpp"

namespace tessaline::platform::sdk::advertising_id {

namespace {
engine::tasks::Task<void> Answer(std::function<void()> done) {
    co_await engine::tasks::NextFrame();
    done();
}
}  // namespace

AdvertisingIdSdk::AdvertisingIdSdk(const SdkPaths& paths) : SdkStandIn("advertising_id", paths) {
    advertisingId = Setting<std::string>("advertising_id", "00000000-0000-0000-0000-000000000000");
    trackingAllowed = Setting("tracking_allowed", false);
    servicesAvailable = Setting("services_available", true);
}

void AdvertisingIdSdk::GetAdvertisingIdInfo(std::function<void(AdvertisingIdInfo, std::string)> done) {
    AdvertisingIdInfo info;
    std::string error;
    if (servicesAvailable) {
        info.id = advertisingId;
        // The setting says what is allowed and the answer what is limited, hence the negation. On
        // failure the default stays: an empty id with tracking limited.
        info.isLimitAdTrackingEnabled = !trackingAllowed;
    } else {
        error = "the platform's services are not available";
    }
    Record(
        "GetAdvertisingIdInfo",
        {{"id_preview", info.id.substr(0, 4)}, {"limit_ad_tracking", info.isLimitAdTrackingEnabled}, {"error", error}});
    // The moves must follow Record, which still reads info and error. An empty callback is
    // tolerated.
    Answer([info = std::move(info), error = std::move(error), done = std::move(done)] {
        if (done) done(info, error);
    }).Forget();
}

}  // namespace tessaline::platform::sdk::advertising_id
