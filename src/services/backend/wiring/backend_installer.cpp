/*
 * Binds the analytics and backend client services to their contracts in the container.
 * InstallBindings first loads the backend settings, then binds the HTTP and signing layer, the
 * analytics with attribution and the in-house pipeline, and last login, network quality and the
 * remote settings' start. Sections of the loaded settings are bound as objects of their own, so a
 * service can depend on just its section. Objects are resolved only inside factory callbacks,
 * never directly while binding. Some dependencies, such as the remote segmentation service, are
 * not bound here and must come from elsewhere in the container.
 */
#include "services/backend/wiring/backend_installer.hpp"

#include <cstdlib>

#include "app/config/remote_data.hpp"
#include "app/config/remote_segmentation_service.hpp"
#include "app/save/user.hpp"
#include "engine/di/container.hpp"
#include "services/backend/auth/authorized_http_request_service.hpp"
#include "services/backend/auth/authorized_request_builder.hpp"
#include "services/backend/auth/installation_token_provider.hpp"
#include "services/backend/auth/login_service.hpp"
#include "services/backend/auth/login_watchdog.hpp"
#include "services/backend/auth/user_service.hpp"
#include "services/backend/backend_settings.hpp"
#include "services/backend/module_settings.hpp"
#include "services/backend/http/http_service_builder.hpp"
#include "services/backend/bonus_levels_analytics.hpp"
#include "services/backend/analytics/analytics.hpp"
#include "services/backend/analytics/analytics_by_level_type_service.hpp"
#include "services/backend/analytics/analytics_elements.hpp"
#include "services/backend/analytics/analytics_service.hpp"
#include "services/backend/analytics/analytics_service_wrapper.hpp"
#include "services/backend/analytics/ua_service.hpp"
#include "services/backend/attribution/appsflyer_service.hpp"
#include "services/backend/consent/consent_cleaner_service.hpp"
#include "services/backend/analytics/in_house_analytics_element.hpp"
#include "services/backend/network_quality/network_quality_service.hpp"
#include "services/backend/remote_config/remote_segmentation_initialization.hpp"

namespace tessaline::services::backend::wiring {

namespace di = engine::di;

// An empty root must give an empty path: joining it anyway would yield the relative
// "config/<name>", looked up in the working directory. With the root "/game" and "a.json" the
// result is "/game/config/a.json".
std::filesystem::path BackendInstaller::ConfigFile(const char* name) const {
    return _instances.contentRoot.empty() ? std::filesystem::path() : _instances.contentRoot / "config" / name;
}

// Called from InstallBindings. The settings are loaded at once, because the choice of processor
// below needs their value while binding.
void BackendInstaller::InstallAttribution(di::Container& c) {
    namespace at = backend::attribution;
    auto settings = LoadModuleSettings<at::AppsflyerModuleSettings>(ConfigFile("appsflyer_module_settings.json"));
    c.Bind<at::AppsflyerModuleSettings>().FromInstance(settings);
    // The choice is made once, at install time; changing the settings object later does not swap
    // the processor. With deep links on, one binding serves the processor, listener and disposal
    // contracts. With them off, IDeeplinkListener gets no binding here, so code that needs it must
    // cope with its absence.
    if (settings->isEnableDeeplink)
        c.Bind<at::IAppsflyerProcessor, at::IDeeplinkListener, at::AppsflyerDeeplinkProcessor, di::IDisposable>()
            .To<at::AppsflyerDeeplinkProcessor>()
            .AsSingle();
    else
        c.Bind<at::IAppsflyerProcessor>().To<at::AppsflyerCommonProcessor>().AsSingle();
    c.Bind<at::AppsflyerLogger>().To<at::AppsflyerLogger>().AsSingle();
    c.Bind<app::ports::analytics::IAppsflyerService, at::AppsflyerService>().To<at::AppsflyerService>().AsSingle();
    c.Bind<at::IAppsFlyerConversionNotifier, at::AppsFlyerConversionListener>()
        .To<at::AppsFlyerConversionListener>()
        .AsSingle();
}

void BackendInstaller::InstallBindings(di::Container& c) {
    namespace analytics = app::ports::analytics;
    namespace contracts = app::ports::backend;

    // Settings.
    std::optional<std::string> secret;
    // A variable that is unset or set to "" leaves the secret without a value, so an empty string
    // is never passed on as a signing secret. The null test must come first, as getenv returns
    // null for an unset variable.
    if (const char* text = std::getenv(kSecretEnvironmentVariable); text && *text) secret = text;
    auto settings = std::make_shared<BackendSettings>(LoadBackendSettings(
        _instances.contentRoot.empty() ? std::filesystem::path() : _instances.contentRoot / "platform" / "backend.json",
        _instances.backendUrl, secret));
    c.Bind<BackendSettings>().FromInstance(settings);
    // Copied out of the loaded settings, like the other sections bound below: a later change to
    // BackendSettings does not reach these copies.
    c.Bind<AuthorizedRequestBuilderConfiguration>().FromInstance(
        std::make_shared<AuthorizedRequestBuilderConfiguration>(settings->builder));
    // HTTP and signed requests.
    c.Bind<contracts::IHttpRequestService>()
        .FromMethod([settings](di::InjectContext&) {
            // The callback holds the settings by shared pointer, so they are still there if it
            // runs after InstallBindings has returned.
            return http::HttpServiceBuilder(
                       {settings->http.forceUsingEngineHttpService, settings->http.verboseLoggingEnabled})
                .Build();
        })
        .AsSingle();
    c.Bind<auth::AuthorizedRequestBuilder, contracts::IAuthorizedRequestBuilder>()
        .To<auth::AuthorizedRequestBuilder>()
        .AsSingle();
    c.Bind<contracts::IAuthorizedHttpRequestService>().To<auth::AuthorizedHttpRequestService>().AsSingle();
    c.Bind<contracts::IUserService, contracts::IUserUpdateService>().To<auth::UserService>().AsSingle();
    c.Bind<contracts::IConsentCleanerService>().To<consent::ConsentCleanerService>().AsSingle();

    // Analytics.
    namespace elements = backend::analytics;
    c.Bind<elements::AnalyticsCoreSettings>().FromInstance(
        LoadModuleSettings<elements::AnalyticsCoreSettings>(ConfigFile("analytics_core_settings.json")));
    c.Bind<elements::FirebaseAnalyticsElement>().To<elements::FirebaseAnalyticsElement>().AsSingle();
    c.Bind<elements::AppsflyerAnalyticsElement>().To<elements::AppsflyerAnalyticsElement>().AsSingle();
    // The router is a different class from InHouseAnalyticsElement, bound further down: this one
    // is a destination in the list below, that one carries the in-house pipeline's own contracts.
    c.Bind<elements::InHouseAnalyticsRouterElement>().To<elements::InHouseAnalyticsRouterElement>().AsSingle();
    // The destinations in binding order: Firebase, AppsFlyer, in-house.
    c.Bind<analytics::IAnalyticsService, analytics::IAnalyticsEventInfoInvoker>()
        .FromMethod([](di::InjectContext& ctx) {
            auto& k = ctx.container;
            // Braced lists are evaluated left to right, so the elements are also resolved in this
            // order. A new destination needs both its own binding above and an entry here.
            return std::make_shared<elements::AnalyticsService>(
                std::vector<std::shared_ptr<elements::IAnalyticsElement>>{
                    k.Resolve<elements::FirebaseAnalyticsElement>(), k.Resolve<elements::AppsflyerAnalyticsElement>(),
                    k.Resolve<elements::InHouseAnalyticsRouterElement>()},
                k.Resolve<elements::AnalyticsCoreSettings>());
        })
        .AsSingle();
    c.Bind<analytics::AnalyticsServiceWrapper>().To<elements::AnalyticsServiceWrapperImpl>().AsSingle();
    c.Bind<analytics::IAnalytics>().To<elements::Analytics>().AsSingle();
    c.Bind<analytics::IAnalyticsByLevelTypeService>().To<elements::AnalyticsByLevelTypeService>().AsSingle();
    c.Bind<analytics::IUAService, di::IDisposable>().To<elements::UAService>().AsSingle();
    c.Bind<BonusLevelsAnalytics, analytics::IBonusLevelsAnalytics>().To<BonusLevelsAnalytics>().AsSingle();
    InstallAttribution(c);
    c.Bind<InHouseAnalyticsSettings>().FromInstance(
        std::make_shared<InHouseAnalyticsSettings>(settings->inHouseAnalytics));
    // The data directory is handed on as an optional, so an unset one reaches the storage as unset
    // instead of becoming an empty path.
    c.Bind<backend::analytics::InHouseAnalyticsStorage>().FromInstance(
        std::make_shared<backend::analytics::InHouseAnalyticsStorage>(
            backend::analytics::InHouseAnalyticsStorage{_instances.dataDir}));
    // One binding for all four contracts, so the code that starts the pipeline and the code that
    // reports through it share one object and its state.
    c.Bind<analytics::IInHouseAnalyticsInitializer, analytics::IInHouseAnalytics,
           backend::analytics::InHouseAnalyticsElement, di::IDisposable>()
        .To<backend::analytics::InHouseAnalyticsElement>()
        .AsSingle();
    // Login, user, network quality and the remote settings' start.
    c.Bind<LoginSettings>().FromInstance(std::make_shared<LoginSettings>(settings->login));
    c.Bind<LoginWatchdogSettings>().FromInstance(std::make_shared<LoginWatchdogSettings>(settings->loginWatchdog));
    c.Bind<auth::InstallationTokenProvider>().To<auth::InstallationTokenProvider>().AsSingle();
    // Bound under its concrete type as well, so a class can ask for LoginService itself and still
    // share the instance behind ILoginService.
    c.Bind<contracts::ILoginService, auth::LoginService>().To<auth::LoginService>().AsSingle();
    c.Bind<contracts::ILoginWatchdog, di::IDisposable>().To<auth::LoginWatchdog>().AsSingle();
    c.Bind<NetworkHealthSettings>().FromInstance(std::make_shared<NetworkHealthSettings>(settings->networkHealth));
    c.Bind<contracts::INetworkQualityService>().To<network_quality::NetworkQualityService>().AsSingle();
    c.Bind<RemoteSegmentationSettings>().FromInstance(
        std::make_shared<RemoteSegmentationSettings>(settings->remoteSegmentation));
    // The contract is a template, so the settings type is part of the key: it must be asked for
    // with exactly RemoteSettingsRoot.
    c.Bind<contracts::IRemoteSegmentationInitialization<app::config::RemoteSettingsRoot>>()
        .To<remote_config::RemoteSegmentationInitialization>()
        .AsSingle();
}

}  // namespace tessaline::services::backend::wiring
