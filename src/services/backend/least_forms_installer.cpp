/*
 * Fills the container with the fallback implementations of the analytics and backend contracts.
 * Most are bound only where the contract has no binding yet, so a fuller implementation takes
 * precedence if its installer ran before this one. The order of installers therefore decides which
 * implementation is used. The analytics wrapper and the remote segmentation start are bound
 * without that check.
 */
#include "services/backend/least_forms_installer.hpp"

#include "app/config/remote_data.hpp"
#include "engine/di/container.hpp"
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

namespace tessaline::services::backend {

namespace {

// Looks at the container at the moment of the call, so a binding added later does not change a
// choice already made.
template <class Contract>
bool Unbound(const engine::di::Container& c) {
    return !c.HasBinding<Contract>();
}

}  // namespace

void LeastFormsInstaller::InstallBindings(engine::di::Container& c) {
    namespace di = engine::di;
    namespace analytics = app::services::analytics;
    namespace backend = app::services::backend;
    // InstallAnalyticsService
    c.Bind<analytics::AnalyticsServiceWrapper>().To<LeastAnalyticsServiceWrapper>().AsSingle();
    if (Unbound<IAnalytics>(c)) c.Bind<IAnalytics>().To<Analytics>().AsSingle();
    if (Unbound<analytics::IUAService>(c)) c.Bind<analytics::IUAService>().To<LeastUAService>().AsSingle();
    // InstallBonusLevels
    if (Unbound<BonusLevelsAnalytics>(c)) c.Bind<BonusLevelsAnalytics>().ToSelf().AsSingle();
    if (Unbound<analytics::IAppsflyerService>(c))
        c.Bind<analytics::IAppsflyerService>().To<LeastAppsflyerService>().AsSingle();
    if (Unbound<analytics::IInHouseAnalyticsInitializer>(c))
        c.Bind<analytics::IInHouseAnalyticsInitializer>().To<LeastInHouseAnalyticsInitializer>().AsSingle();
    // Login, user, network quality and the remote settings' start.
    if (Unbound<backend::ILoginService>(c))
        c.Bind<backend::ILoginService>().To<LeastLoginService>().AsSingle();
    if (Unbound<backend::ILoginWatchdog>(c))
        c.Bind<backend::ILoginWatchdog>().To<LeastLoginWatchdog>().AsSingle();
    if (Unbound<backend::IUserService>(c)) c.Bind<backend::IUserService>().To<LeastUserService>().AsSingle();
    if (Unbound<backend::INetworkQualityService>(c))
        c.Bind<backend::INetworkQualityService>().To<LeastNetworkQualityService>().AsSingle();
    // Built by a factory because the class takes a constructor argument but declares no
    // Dependencies list for the container to read. The lambda resolves RemoteSegmentationService
    // when it runs, not during installation, so that service may be bound after this installer but
    // must be bound before the first resolve. There is no Unbound check here, so this contract
    // should not also be bound by an earlier installer.
    c.Bind<backend::IRemoteSegmentationInitialization<app::config::RemoteSettingsRoot>>()
        .FromMethod([](di::InjectContext& ctx) {
            return std::make_shared<LeastRemoteSegmentationInitialization>(
                ctx.container.Resolve<app::config::RemoteSegmentationService>());
        })
        .AsSingle();
}

}  // namespace tessaline::services::backend
