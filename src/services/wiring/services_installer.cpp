#include "services/wiring/services_installer.hpp"

#include "app/config/remote_data.hpp"
#include "app/config/remote_segmentation_service.hpp"
#include "app/device/localization_service.hpp"
#include "app/save/user.hpp"
#include "app/services/ads/ads_identifier_service.hpp"
#include "app/services/analytics/analytics_service_wrapper.hpp"
#include "app/states/i_screen_flow.hpp"
#include "app/states/level_play_ports.hpp"
#include "engine/di/container.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "game/core/levels/level_loader.hpp"
#include "game/presentation/gameplay_ports.hpp"
#include "services/ads/ads_event_services.hpp"
#include "services/ads/android_ads_identifier_service.hpp"
#include "services/ads/least_ads_initializing_service.hpp"
#include "services/ads/least_ads_service_decorator.hpp"
#include "services/ads/least_consent_service.hpp"
#include "services/ads/least_depended_network.hpp"
#include "services/ads/least_iap_manager.hpp"
#include "services/ads/recording_level_play_ads.hpp"
#include "services/backend/analytics.hpp"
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

namespace tessaline::services::wiring {

namespace di = engine::di;
using app::states::IScreenFlow;

namespace {

auto Log() {
    return foundation::logging::LogManager::GetLogger("ServicesInstaller");
}

// "g_finish_level" with the loaded level's facts, through the analytics front.
class LevelTypeAnalytics final : public app::states::IAnalyticsByLevelTypeService {
public:
    using Dependencies = di::Deps<app::services::analytics::AnalyticsServiceWrapper, levels::ILevelLoader,
                                  app::save::User, di::Optional<app::device::ILocalizationService>>;
    LevelTypeAnalytics(std::shared_ptr<app::services::analytics::AnalyticsServiceWrapper> analytics,
                       std::shared_ptr<levels::ILevelLoader> levelLoader,
                       std::shared_ptr<app::save::User> user,
                       std::shared_ptr<app::device::ILocalizationService> localization)
        : _analytics(std::move(analytics)),
          _levelLoader(std::move(levelLoader)),
          _user(std::move(user)),
          _localization(std::move(localization)) {}

    void FinishLevelEvent() override {
        auto level = _levelLoader->LevelInfo();
        if (!level) {
            foundation::logging::LogWarning(Log(), "g_finish_level without a loaded level is not sent");
            return;
        }
        nlohmann::ordered_json p;
        p["level_order"] = _user->LevelIndex() + 1;
        p["level_id"] = level->id;
        p["local"] = _localization ? _localization->GetCurrentLanguage() : std::string("en");
        p["sec_count"] = static_cast<int>(_user->LastPlayedLevelTimeSpent());
        p["daily_level"] = level->levelType == levels::LevelType::DailyChallenge;
        p["bonus_level"] = level->levelType == levels::LevelType::BonusLevel;
        using app::services::analytics::AnalyticsType;
        _analytics->SendEvent("g_finish_level", p, AnalyticsType::Firebase | AnalyticsType::InHouse);
    }

private:
    std::shared_ptr<app::services::analytics::AnalyticsServiceWrapper> _analytics;
    std::shared_ptr<levels::ILevelLoader> _levelLoader;
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<app::device::ILocalizationService> _localization;
};

// The booster buttons' view of the ads front until the ads subsystem binds one: no ad is ever ready, so an
// offer ends in the connection dialog.
class NoBoosterAds final : public game::presentation::IBoosterAds {
public:
    using Dependencies = di::Deps<IScreenFlow>;
    explicit NoBoosterAds(std::shared_ptr<IScreenFlow> screens) : _screens(std::move(screens)) {}
    bool IsRewardedVideoReady() override { return false; }
    bool IsInterstitialReady() override { return false; }
    engine::tasks::Task<bool> ShowRewardedVideoAsync(std::string, bool) override { co_return false; }
    void ShowNoInternetConnectionPopupForRewardCheck() override {
        _screens->ShowScreen("CheckInternetConnectionDialog");
    }

private:
    std::shared_ptr<IScreenFlow> _screens;
};

}  // namespace

void ServicesInstaller::InstallBindings(di::Container& c) {
    namespace analytics = app::services::analytics;
    namespace backend_contracts = app::services::backend;
    namespace ads_contracts = app::services::ads;

    // InstallAnalyticsService
    c.Bind<analytics::AnalyticsServiceWrapper>().To<backend::LeastAnalyticsServiceWrapper>().AsSingle();
    c.Bind<backend::IAnalytics>().To<backend::Analytics>().AsSingle();
    c.Bind<analytics::IUAService>().To<backend::LeastUAService>().AsSingle();
    c.Bind<app::states::IAnalyticsByLevelTypeService>().To<LevelTypeAnalytics>().AsSingle();
    // InstallBonusLevels
    c.Bind<backend::BonusLevelsAnalytics>().ToSelf().AsSingle();
    c.Bind<analytics::IAppsflyerService>().To<backend::LeastAppsflyerService>().AsSingle();
    c.Bind<analytics::IInHouseAnalyticsInitializer>()
        .To<backend::LeastInHouseAnalyticsInitializer>()
        .AsSingle();
    // Login, user, network quality and the remote settings' start.
    c.Bind<backend_contracts::ILoginService>().To<backend::LeastLoginService>().AsSingle();
    c.Bind<backend_contracts::ILoginWatchdog>().To<backend::LeastLoginWatchdog>().AsSingle();
    c.Bind<backend_contracts::IUserService>().To<backend::LeastUserService>().AsSingle();
    c.Bind<backend_contracts::INetworkQualityService>().To<backend::LeastNetworkQualityService>().AsSingle();
    c.Bind<backend_contracts::IRemoteSegmentationInitialization<app::config::RemoteSettingsRoot>>()
        .FromMethod([](di::InjectContext& ctx) {
            return std::make_shared<backend::LeastRemoteSegmentationInitialization>(
                ctx.container.Resolve<app::config::RemoteSegmentationService>());
        })
        .AsSingle();

    // InstallIAP
    c.Bind<ads_contracts::IIAPManager>().To<ads::LeastIAPManager>().AsSingle();
    c.Bind<ads_contracts::AdsServiceDecorator, di::IInitializable, di::IDisposable>()
        .To<ads::LeastAdsServiceDecorator>()
        .AsSingle();
    c.Bind<ads::AdsEventServices, di::IInitializable, di::IDisposable, ads::IAdsEventsProvider>()
        .To<ads::AdsEventServices>()
        .AsSingle();
    // InstallAdsIndefierService
    c.Bind<ads_contracts::AdsIdentifierService>().To<ads::AndroidAdsIdentifierService>().AsSingle();
    // The module services the start-up steps call.
    c.Bind<ads_contracts::IDependedNetwork>().To<ads::LeastDependedNetwork>().AsSingle();
    c.Bind<ads_contracts::AdsInitializingService>().To<ads::LeastAdsInitializingService>().AsSingle();
    c.Bind<ads_contracts::IConsentService>().To<ads::LeastConsentService>().AsSingle();
    // The level-play states' and the booster buttons' views of the ads front.
    c.Bind<ads::RecordingLevelPlayAds, app::states::ILevelPlayAds>()
        .To<ads::RecordingLevelPlayAds>()
        .AsSingle();
    c.Bind<game::presentation::IBoosterAds>().To<NoBoosterAds>().AsSingle();
}

}  // namespace tessaline::services::wiring
