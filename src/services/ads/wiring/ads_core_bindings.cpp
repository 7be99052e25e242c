/*
 * Registers the ads module's objects in the container. The helpers at the top build the settings
 * objects, which are bound as ready instances; the services after them are bound by type, for the
 * container to build as singles. The one choice made here is the floor service, taken from the
 * floor settings at install time. Several bindings list more than one interface for one class, so
 * that all who ask share the same object.
 */
#include "services/ads/wiring/ads_core_bindings.hpp"

#include "app/ports/ads/ads_initializing_service.hpp"
#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/ports/ads/i_depended_network.hpp"
#include "engine/di/tickable.hpp"
#include "services/ads/ads_core/ads_initializing_service.hpp"
#include "services/ads/decorator/ads_service_decorator.hpp"
#include "services/ads/floors/dynamic_floor_api_service.hpp"
#include "services/ads/floors/floor_strategies.hpp"
#include "services/ads/floors/null_floor_service.hpp"
#include "services/ads/header_bidding/amazon_depended_network.hpp"
#include "services/ads/mediation/ad_screen_host.hpp"
#include "services/ads/mediation/applovin_ads_service.hpp"
#include "services/ads/mediation/applovin_marketing_events_system.hpp"
#include "services/ads/mediation/applovin_unit_ids_provider.hpp"

namespace tessaline::services::ads::wiring {

namespace di = engine::di;
namespace contracts = app::ports::ads;

namespace {

// The authored unit ids (the stand-in's content/platform/ads.json answers for the same ids).
std::shared_ptr<mediation::ApplovinAdElementSettingsProvider> ElementSettings() {
    auto s = std::make_shared<mediation::ApplovinAdElementSettingsProvider>();
    // Each id is written twice, once in a list and once alone, and each format has two such pairs.
    // A changed id must be changed in both places of its pair.
    s->InterstitialSettings.elementID = {
        {"7d1c4e2a9b3f5a60"}, "7d1c4e2a9b3f5a60", {"e52b9c07a4d1f836"}, "e52b9c07a4d1f836"};
    s->RewardedSettings.elementID = {
        {"c93e0a5b18d47f21"}, "c93e0a5b18d47f21", {"1a6f3d8e0b27c94e"}, "1a6f3d8e0b27c94e"};
    s->BannerSettings.elementID = {{"4fa8d2b6e1c09375"}, "4fa8d2b6e1c09375", {"9c2e7b41f05a3d68"}, "9c2e7b41f05a3d68"};
    s->BannerSettings.bannerPosition = mediation::BannerPosition::Bottom;
    return s;
}

// One entry for each ad format, with two slot names, the second marked "ios". Only the banner
// entry sets the flag and has numbers other than 0 after it.
std::shared_ptr<header_bidding::AmazonAdElementSettings> BidSettings() {
    auto s = std::make_shared<header_bidding::AmazonAdElementSettings>();
    s->adElementsSettings = {
        {AdElementType::Interstitial, "a9-inter-3f81c2", "a9-inter-ios-3f81c2", false, 0, 0, 0, 0},
        {AdElementType::Rewarded, "a9-video-6b20d4", "a9-video-ios-6b20d4", false, 0, 0, 0, 0},
        {AdElementType::Banner, "a9-banner-91e7a0", "a9-banner-ios-91e7a0", true, 728, 90, 320, 50},
    };
    return s;
}

// Floors stay off (the asset's switch); the dynamic units and the backend route of the floor request.
std::shared_ptr<floors::ApplovinFloorSettings> FloorSettings() {
    // No line here sets the switch, so EnableFloorLogic() answers from the defaults of the
    // settings type. The values below are filled in all the same.
    auto s = std::make_shared<floors::ApplovinFloorSettings>();
    // As with the element ids, the key stands both in the list and alone, and the two must agree.
    s->interstitialDynamicFloorSettings.androidPlatformKeys = {{"d7f3a1c95e20b846"}, "d7f3a1c95e20b846"};
    s->interstitialDynamicFloorSettings.iosPlatformKeys = {{"5b92e0d7c4a8f163"}, "5b92e0d7c4a8f163"};
    s->interstitialDynamicFloorSettings.apiRoute = "api/ads/floor";
    s->rewardedDynamicFloorSettings.androidPlatformKeys = {{"b08e6c2d4f91a357"}, "b08e6c2d4f91a357"};
    s->rewardedDynamicFloorSettings.iosPlatformKeys = {{"3e7a1f09d6c2b584"}, "3e7a1f09d6c2b584"};
    // The same route as for interstitials; the two formats are told apart by something other than
    // the path.
    s->rewardedDynamicFloorSettings.apiRoute = "api/ads/floor";
    return s;
}

}  // namespace

// Meant to run once for a container. The settings are bound first, then the services.
void InstallAdsCore(di::Container& c) {
    // Settings of the module (the installer's assets).
    c.Bind<AdsSettings>().FromInstance(std::make_shared<AdsSettings>());
    // Kept in a local as well as bound, because the choice of floor service below asks this same
    // object. It is asked once: switching floors on in the settings after the install does not
    // replace a NullFloorService already bound. DynamicFloorApiService is bound in either case.
    auto floorSettings = FloorSettings();
    c.Bind<floors::ApplovinFloorSettings>().FromInstance(floorSettings);
    c.Bind<mediation::ApplovinAdElementSettingsProvider>().FromInstance(ElementSettings());
    c.Bind<AdUnitNameBuilder>().FromInstance(std::make_shared<AdUnitNameBuilder>("Tessaline", "Android"));
    auto bidTime = std::make_shared<header_bidding::AmazonAdsSettings>();
    bidTime->androidAppKey = "5e2c7a14-91b3-4d0f-a6e8-3b9f2d7c1a40";
    bidTime->iosAppKey = "0b8d4f62-7e1a-4c93-b5d2-6a3e9f1c8b07";
    c.Bind<header_bidding::AmazonAdsSettings>().FromInstance(bidTime);
    // Bound apart from the app keys above, which are in AmazonAdsSettings; header bidding has its
    // settings in these two objects.
    c.Bind<header_bidding::AmazonAdElementSettings>().FromInstance(BidSettings());

    // Floors: off unless the floor settings switch them on.
    if (floorSettings->EnableFloorLogic())
        c.Bind<floors::IApplovinFloorService>().To<floors::ApplovinFloorService>().AsSingle();
    else
        c.Bind<floors::IApplovinFloorService>().To<floors::NullFloorService>().AsSingle();
    // The dynamic floor's request to the backend (both formats).
    c.Bind<floors::DynamicFloorApiService>().To<floors::DynamicFloorApiService>().AsSingle();

    // The core.
    c.Bind<AdsStatesService>().To<AdsStatesService>().AsSingle();
    c.Bind<AnalyticsEventIdProvider>().To<AnalyticsEventIdProvider>().AsSingle();
    // Both interfaces lead to one RevenueTrackerProvider. With a binding for each, the arbiter
    // would work on a different object from the one the collector filled.
    c.Bind<IRevenueTrackerCollector, IRevenueTrackerArbiter>().To<RevenueTrackerProvider>().AsSingle();
    c.Bind<AdsAnalyticsTracker>().To<AdsAnalyticsTracker>().AsSingle();
    // The same pattern as the revenue trackers: what is collected and what is arbitrated must be
    // in one DependedNetworkProvider.
    c.Bind<IDependedNetworkCollector, IDependedNetworkArbiter>().To<DependedNetworkProvider>().AsSingle();
    c.Bind<AdsSessionTracker>().To<AdsSessionTracker>().AsSingle();

    // The mediation elements and service.
    c.Bind<mediation::AdElementsAnalytics>().To<mediation::AdElementsAnalytics>().AsSingle();
    // The interface belongs to the ads core and the class to the mediation. This binding, the
    // marketing events and IAdsService below are where the AppLovin classes are put behind general
    // interfaces.
    c.Bind<IUnitsIdsProvider>().To<mediation::ApplovinUnitIdsProvider>().AsSingle();
    c.Bind<mediation::ApplovinAdapterServices>().To<mediation::ApplovinAdapterServices>().AsSingle();
    c.Bind<mediation::ApplovinInterstitialAdapter>().To<mediation::ApplovinInterstitialAdapter>().AsSingle();
    c.Bind<mediation::ApplovinRewardedAdapter>().To<mediation::ApplovinRewardedAdapter>().AsSingle();
    c.Bind<mediation::ApplovinBanner>().To<mediation::ApplovinBanner>().AsSingle();
    // Bound under its own type as well, so code that needs the AppLovin class gets the same object
    // as code that knows only the interface.
    c.Bind<IBaseMarketingEventsSystem, mediation::ApplovinMarketingEventsSystem>()
        .To<mediation::ApplovinMarketingEventsSystem>()
        .AsSingle();
    c.Bind<IAdsService, mediation::ApplovinAdsService>().To<mediation::ApplovinAdsService>().AsSingle();
    // The host is listed under the lifecycle interfaces too, so the object that is initialized and
    // ticked is the one handed out as AdScreenHost.
    c.Bind<mediation::AdScreenHost, di::IInitializable, di::ITickable>().To<mediation::AdScreenHost>().AsSingle();
    // Two types share this name: the port in app::ports::ads, reached through `contracts`, and
    // this module's class, which the plain name finds. AdsServiceDecorator below follows the same
    // pattern, so dropping the prefix would bind a different type.
    c.Bind<contracts::AdsInitializingService>().To<AdsInitializingService>().AsSingle();

    // Header bidding.
    c.Bind<contracts::IDependedNetwork>().To<header_bidding::AmazonDependedNetwork>().AsSingle();

    // The game's ads front.
    c.Bind<contracts::AdsServiceDecorator, contracts::IBannerAds, di::IInitializable, di::IDisposable,
           AdsServiceDecorator>()
        .To<AdsServiceDecorator>()
        .AsSingle();
}

}  // namespace tessaline::services::ads::wiring
