/*
 * Fills the container with the device services and the SDK objects, all of them ready instances
 * that exist once InstallBindings returns. The store and clock given to the constructor are bound
 * as they are and also passed to the SDKs that use them, so both sides work on one object. SDKs
 * that take only the paths go through a shared helper.
 */
#include "platform/wiring/platform_installer.hpp"

#include "engine/di/container.hpp"
#include "platform/net/network_reachability.hpp"
#include "platform/os/url_opener.hpp"
#include "platform/sdk/advertising_id/advertising_id_sdk.hpp"
#include "platform/sdk/app_analytics/app_analytics_sdk.hpp"
#include "platform/sdk/attribution/attribution_sdk.hpp"
#include "platform/sdk/consent/consent_sdk.hpp"
#include "platform/sdk/haptics/haptics_sdk.hpp"
#include "platform/sdk/notifications/notifications_sdk.hpp"
#include "platform/sdk/social/social_sdk.hpp"
#include "platform/sdk/store/store_sdk.hpp"

namespace tessaline::platform::wiring {

namespace {

// Fits only SDK types whose constructor takes just the paths; one that needs a further object is
// bound by hand below.
template <class Sdk>
void BindSdk(engine::di::Container& c, const sdk::SdkPaths& paths) {
    c.Bind<Sdk>().FromInstance(std::make_shared<Sdk>(paths));
}

}  // namespace

void PlatformInstaller::InstallBindings(engine::di::Container& c) {
    c.Bind<storage::IKeyValueStore>().FromInstance(store_);
    c.Bind<time::IClock>().FromInstance(clock_);
    c.Bind<os::IUrlOpener>().FromInstance(std::make_shared<os::UrlOpener>());
    // Kept in a local because StoreSdk takes it too: a second make_shared would give that SDK a
    // different object from the bound one.
    auto reachability = std::make_shared<net::NetworkReachability>();
    c.Bind<net::INetworkReachability>().FromInstance(reachability);
    BindSdk<sdk::social::SocialSdk>(c, sdkPaths_);
    BindSdk<sdk::app_analytics::AppAnalyticsSdk>(c, sdkPaths_);
    BindSdk<sdk::attribution::AttributionSdk>(c, sdkPaths_);
    c.Bind<sdk::consent::ConsentSdk>().FromInstance(std::make_shared<sdk::consent::ConsentSdk>(sdkPaths_, store_));
    c.Bind<sdk::store::StoreSdk>().FromInstance(std::make_shared<sdk::store::StoreSdk>(sdkPaths_, reachability));
    c.Bind<sdk::notifications::NotificationsSdk>().FromInstance(
        std::make_shared<sdk::notifications::NotificationsSdk>(sdkPaths_, clock_));
    BindSdk<sdk::haptics::HapticsSdk>(c, sdkPaths_);
    BindSdk<sdk::advertising_id::AdvertisingIdSdk>(c, sdkPaths_);
}

}  // namespace tessaline::platform::wiring
