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

template <class Sdk>
void BindSdk(engine::di::Container& c, const sdk::SdkPaths& paths) {
    c.Bind<Sdk>().FromInstance(std::make_shared<Sdk>(paths));
}

}  // namespace

void PlatformInstaller::InstallBindings(engine::di::Container& c) {
    c.Bind<storage::IKeyValueStore>().FromInstance(_store);
    c.Bind<time::IClock>().FromInstance(_clock);
    c.Bind<os::IUrlOpener>().FromInstance(std::make_shared<os::UrlOpener>());
    c.Bind<net::INetworkReachability>().FromInstance(std::make_shared<net::NetworkReachability>());
    BindSdk<sdk::social::SocialSdk>(c, _sdkPaths);
    BindSdk<sdk::app_analytics::AppAnalyticsSdk>(c, _sdkPaths);
    BindSdk<sdk::attribution::AttributionSdk>(c, _sdkPaths);
    BindSdk<sdk::consent::ConsentSdk>(c, _sdkPaths);
    BindSdk<sdk::store::StoreSdk>(c, _sdkPaths);
    BindSdk<sdk::notifications::NotificationsSdk>(c, _sdkPaths);
    BindSdk<sdk::haptics::HapticsSdk>(c, _sdkPaths);
    BindSdk<sdk::advertising_id::AdvertisingIdSdk>(c, _sdkPaths);
}

}  // namespace tessaline::platform::wiring
