#include "services/backend/wiring/backend_installer.hpp"

#include "app/config/remote_data.hpp"
#include "app/config/remote_segmentation_service.hpp"
#include "app/save/user.hpp"
#include "engine/di/container.hpp"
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

namespace tessaline::services::backend::wiring {

namespace di = engine::di;

void BackendInstaller::InstallBindings(di::Container& c) {
    namespace analytics = app::ports::analytics;
    namespace contracts = app::ports::backend;

    // Analytics.
    c.Bind<analytics::AnalyticsServiceWrapper>().To<LeastAnalyticsServiceWrapper>().AsSingle();
    c.Bind<analytics::IAnalyticsByLevelTypeService, analytics::IAnalytics, RecordingLevelAnalytics>()
        .To<RecordingLevelAnalytics>()
        .AsSingle();
    c.Bind<analytics::IUAService>().To<LeastUAService>().AsSingle();
    c.Bind<BonusLevelsAnalytics, analytics::IBonusLevelsAnalytics>().To<BonusLevelsAnalytics>().AsSingle();
    c.Bind<analytics::IAppsflyerService>().To<LeastAppsflyerService>().AsSingle();
    c.Bind<analytics::IInHouseAnalyticsInitializer>().To<LeastInHouseAnalyticsInitializer>().AsSingle();
    // Login, user, network quality and the remote settings' start.
    c.Bind<contracts::ILoginService>().To<LeastLoginService>().AsSingle();
    c.Bind<contracts::ILoginWatchdog>().To<LeastLoginWatchdog>().AsSingle();
    c.Bind<contracts::IUserService>().To<LeastUserService>().AsSingle();
    c.Bind<contracts::INetworkQualityService>().To<LeastNetworkQualityService>().AsSingle();
    c.Bind<contracts::IRemoteSegmentationInitialization<app::config::RemoteSettingsRoot>>()
        .FromMethod([](di::InjectContext& ctx) {
            return std::make_shared<LeastRemoteSegmentationInitialization>(
                ctx.container.Resolve<app::config::RemoteSegmentationService>());
        })
        .AsSingle();
}

}  // namespace tessaline::services::backend::wiring
