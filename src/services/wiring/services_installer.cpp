/*
 * Binds a stand-alone set of services: mostly "Least" classes for analytics, login, user, network
 * quality, purchases, consent and ads start-up, with placeholder ads and a recorder for level
 * analytics. Unlike BackendInstaller, which binds contracts of the same names to other classes, it
 * loads no settings and takes no secret. Each binding is a single instance, and where a class is
 * listed under several contracts, they lead to that one object.
 */
#include "services/wiring/services_installer.hpp"

#include "app/config/remote_data.hpp"
#include "app/config/remote_segmentation_service.hpp"
#include "app/save/user.hpp"
#include "engine/di/container.hpp"
#include "services/ads/ads_event_services.hpp"
#include "services/ads/android_ads_identifier_service.hpp"
#include "services/ads/least_ads_initializing_service.hpp"
#include "services/ads/least_consent_service.hpp"
#include "services/ads/least_depended_network.hpp"
#include "services/ads/least_iap_manager.hpp"
#include "services/ads/placeholder_ads.hpp"
#include "services/backend/bonus_levels_analytics.hpp"
#include "services/backend/least_analytics_service_wrapper.hpp"
#include "services/backend/least_appsflyer_service.hpp"
#include "services/backend/least_in_house_analytics_initializer.hpp"
#include "services/backend/least_login_service.hpp"
#include "services/backend/least_login_watchdog.hpp"
#include "services/backend/least_network_quality_service.hpp"
#include "services/backend/least_remote_segmentation_initialization.hpp"
#include "services/backend/least_ua_service.hpp"
#include "services/backend/least_user_service.hpp"
#include "services/backend/recording_level_analytics.hpp"

namespace tessaline::services::wiring {

namespace di = engine::di;

// The contract aliases end in "_contracts" because plain "backend" and "ads" already name the
// namespaces of the implementations used on the right-hand side.
void ServicesInstaller::InstallBindings(di::Container& c) {
    namespace analytics = app::services::analytics;
    namespace backend_contracts = app::services::backend;
    namespace ads_contracts = app::services::ads;

    // InstallAnalyticsService
    c.Bind<analytics::AnalyticsServiceWrapper>().To<backend::LeastAnalyticsServiceWrapper>().AsSingle();
    // The recorder is also bound under its own type, so a check can resolve it and read Events()
    // or Count() from the very instance that the game reports to. Separate bindings per contract
    // would split the recorded events.
    c.Bind<analytics::IAnalyticsByLevelTypeService, analytics::IAnalytics, backend::RecordingLevelAnalytics>()
        .To<backend::RecordingLevelAnalytics>()
        .AsSingle();
    c.Bind<analytics::IUAService>().To<backend::LeastUAService>().AsSingle();
    // InstallBonusLevels
    c.Bind<backend::BonusLevelsAnalytics, analytics::IBonusLevelsAnalytics>()
        .To<backend::BonusLevelsAnalytics>()
        .AsSingle();
    c.Bind<analytics::IAppsflyerService>().To<backend::LeastAppsflyerService>().AsSingle();
    c.Bind<analytics::IInHouseAnalyticsInitializer>().To<backend::LeastInHouseAnalyticsInitializer>().AsSingle();
    // Login, user, network quality and the remote settings' start.
    c.Bind<backend_contracts::ILoginService>().To<backend::LeastLoginService>().AsSingle();
    c.Bind<backend_contracts::ILoginWatchdog>().To<backend::LeastLoginWatchdog>().AsSingle();
    c.Bind<backend_contracts::IUserService>().To<backend::LeastUserService>().AsSingle();
    c.Bind<backend_contracts::INetworkQualityService>().To<backend::LeastNetworkQualityService>().AsSingle();
    c.Bind<backend_contracts::IRemoteSegmentationInitialization<app::config::RemoteSettingsRoot>>()
        .FromMethod([](di::InjectContext& ctx) {
            // Built by hand from the remote segmentation service alone. That service is looked up
            // when the callback runs and is not bound in this method, so it must be in the
            // container by then.
            return std::make_shared<backend::LeastRemoteSegmentationInitialization>(
                ctx.container.Resolve<app::config::RemoteSegmentationService>());
        })
        .AsSingle();

    // InstallIAP
    c.Bind<ads_contracts::IIAPManager>().To<ads::LeastIAPManager>().AsSingle();
    // One object stands for the ads decorator and the banner, and takes part in initialization and
    // disposal too. Its own type is listed so that it can be reached directly.
    c.Bind<ads_contracts::AdsServiceDecorator, ads_contracts::IBannerAds, di::IInitializable, di::IDisposable,
           ads::PlaceholderAds>()
        .To<ads::PlaceholderAds>()
        .AsSingle();
    c.Bind<ads::AdsEventServices, di::IInitializable, di::IDisposable, ads_contracts::IAdsEventsProvider>()
        .To<ads::AdsEventServices>()
        .AsSingle();
    // InstallAdsIndefierService
    c.Bind<ads_contracts::AdsIdentifierService>().To<ads::AndroidAdsIdentifierService>().AsSingle();
    // The module services the start-up steps call.
    c.Bind<ads_contracts::IDependedNetwork>().To<ads::LeastDependedNetwork>().AsSingle();
    // Not listed under IInitializable, unlike the two ads objects above, so it depends on an
    // explicit call to start.
    c.Bind<ads_contracts::AdsInitializingService>().To<ads::LeastAdsInitializingService>().AsSingle();
    c.Bind<ads_contracts::IConsentService>().To<ads::LeastConsentService>().AsSingle();
}

}  // namespace tessaline::services::wiring
