/*
 * Declares start-up steps that can be run one after another through IInitialSequenceStep. A step
 * takes its services in the constructor and does its work in Initialize, whose task carries no
 * value, so whatever a later step needs travels through the services themselves. SessionState
 * starts the tracker whose number AnalyticsStep and LoginState read, and AppsflyerInitState starts
 * the service that gives both of them the attribution id. Each Dependencies list names the
 * constructor's injected parameters in the same order, so change the two together.
 */
#pragma once
// The plain start-up steps, in the order of the sequence.
#include <memory>

#include "app/bootstrap/background_loading_provider.hpp"
#include "app/bootstrap/config_background_update_info_provider.hpp"
#include "app/bootstrap/http_service_provider.hpp"
#include "app/bootstrap/i_initial_sequence_step.hpp"
#include "app/bootstrap/i_haptic_startup.hpp"
#include "app/bootstrap/i_language_startup.hpp"
#include "app/ports/startup/i_object_templates.hpp"
#include "app/config/remote_data.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "app/save/user_fwd.hpp"
#include "app/ports/ads/ads_identifier_service.hpp"
#include "app/ports/ads/ads_initializing_service.hpp"
#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/ports/ads/i_consent_service.hpp"
#include "app/ports/ads/i_depended_network.hpp"
#include "app/ports/ads/i_iap_manager.hpp"
#include "app/ports/analytics/analytics_service_wrapper.hpp"
#include "app/ports/analytics/i_appsflyer_service.hpp"
#include "app/ports/analytics/i_in_house_analytics_initializer.hpp"
#include "app/ports/analytics/i_ua_service.hpp"
#include "app/ports/backend/i_login_service.hpp"
#include "app/ports/backend/i_login_watchdog.hpp"
#include "app/ports/backend/i_remote_segmentation_initialization.hpp"
#include "app/ports/backend/i_user_service.hpp"
#include "app/ports/events/i_notification_service.hpp"
#include "app/ports/profile/i_player_profile_service.hpp"
#include "engine/signals/signal_bus.hpp"
#include "foundation/assets/i_asset_provider.hpp"
#include "foundation/logging/i_logger.hpp"
#include "foundation/utils/session_tracker/i_sessions_tracker.hpp"
#include "platform/sdk/app_analytics/app_analytics_sdk.hpp"
#include "platform/sdk/social/social_sdk.hpp"

namespace tessaline::app::bootstrap {

namespace di = engine::di;
using engine::tasks::CancellationToken;
using engine::tasks::Task;
using ISessionsTracker = foundation::utils::session_tracker::ISessionsTracker;
using IRemoteSettingsInitialization = ports::backend::IRemoteSegmentationInitialization<config::RemoteSettingsRoot>;

// Counts this launch as a session.
class SessionState : public IInitialSequenceStep {
public:
    using Dependencies = di::Deps<ISessionsTracker>;
    explicit SessionState(std::shared_ptr<ISessionsTracker> sessionsTracker)
        : _sessionsTracker(std::move(sessionsTracker)) {}
    // Belongs before the steps that read SessionNumber, since LoginState takes the number 1 to
    // mean a first session. The token is not used.
    Task<void> Initialize(CancellationToken token) override;

private:
    std::shared_ptr<ISessionsTracker> _sessionsTracker;
};

// Header-bidding network, purchases, user-acquisition events.
class IapInitState : public IInitialSequenceStep {
public:
    using Dependencies = di::Deps<ports::ads::IIAPManager, ports::ads::IDependedNetwork, ports::analytics::IUAService>;
    IapInitState(std::shared_ptr<ports::ads::IIAPManager> iapManager,
                 std::shared_ptr<ports::ads::IDependedNetwork> dependedNetwork,
                 std::shared_ptr<ports::analytics::IUAService> uaService)
        : _iapManager(std::move(iapManager)),
          _dependedNetwork(std::move(dependedNetwork)),
          _uaService(std::move(uaService)) {}
    // Runs network, purchases, then user acquisition, which is not the order of the constructor
    // parameters. Nothing is awaited, so work that these services continue on their own is not
    // covered by the task.
    Task<void> Initialize(CancellationToken token) override;

private:
    std::shared_ptr<ports::ads::IIAPManager> _iapManager;
    std::shared_ptr<ports::ads::IDependedNetwork> _dependedNetwork;
    std::shared_ptr<ports::analytics::IUAService> _uaService;
};

// Player profile, then the language of this launch.
class SetupGameSettingsState : public IInitialSequenceStep {
public:
    using Dependencies = di::Deps<ILanguageStartup, ports::profile::IPlayerProfileService>;
    SetupGameSettingsState(std::shared_ptr<ILanguageStartup> localizationService,
                           std::shared_ptr<ports::profile::IPlayerProfileService> playerProfileService)
        : _localizationService(std::move(localizationService)),
          _playerProfileService(std::move(playerProfileService)) {}
    // Completes when SetLanguage does. An exception from the profile service ends the step before
    // the language is set.
    Task<void> Initialize(CancellationToken token) override;

private:
    // Held through the narrow start-up interface, so this step can set and read the language and
    // nothing else.
    std::shared_ptr<ILanguageStartup> _localizationService;
    std::shared_ptr<ports::profile::IPlayerProfileService> _playerProfileService;
};

// Privacy consent.
class GdprState : public IInitialSequenceStep {
public:
    using Dependencies = di::Deps<ports::ads::IConsentService>;
    explicit GdprState(std::shared_ptr<ports::ads::IConsentService> consentService)
        : _consentService(std::move(consentService)) {}
    // Completes only when the consent service has finished, so a runner that awaits the steps in
    // turn holds the later ones back until then. The token is passed on to the service.
    Task<void> Initialize(CancellationToken token) override;

private:
    std::shared_ptr<ports::ads::IConsentService> _consentService;
};

// Notification channel and permission.
class NotificationsInitState : public IInitialSequenceStep {
public:
    using Dependencies = di::Deps<ports::events::INotificationService>;
    explicit NotificationsInitState(std::shared_ptr<ports::events::INotificationService> notificationService)
        : _notificationService(std::move(notificationService)) {}
    // Passes the token on and waits for the service; the step itself makes no cancellation check,
    // so how a cancelled wait ends is up to the service.
    Task<void> Initialize(CancellationToken token) override;

private:
    std::shared_ptr<ports::events::INotificationService> _notificationService;
};

// The social SDK: activation when initialised, else initialisation with a callback. A failed initialisation is
// a warning and the step still completes.
class FacebookInitState : public IInitialSequenceStep {
public:
    using Dependencies = di::Deps<platform::sdk::social::SocialSdk>;
    // The logger is fetched from LogManager rather than injected, which is why Dependencies names
    // the SDK alone.
    explicit FacebookInitState(std::shared_ptr<platform::sdk::social::SocialSdk> sdk);
    // With the SDK already initialised the task ends without waiting. Otherwise it ends when the
    // SDK calls back, and that callback checks IsInitialized again to choose between activation
    // and the warning.
    Task<void> Initialize(CancellationToken token) override;

private:
    // Copied into both the coroutine and the initialisation callback, so neither depends on this
    // object staying alive.
    std::shared_ptr<platform::sdk::social::SocialSdk> _sdk;
    std::shared_ptr<foundation::logging::ILogger> _logger;
};

// App analytics and crash reporting: with the SDK available, errors-only log level, crash collection on, and
// the crash-report user id. Errors of those three calls are ignored.
class FirebaseInitState : public IInitialSequenceStep {
public:
    using Dependencies =
        di::Deps<platform::sdk::app_analytics::AppAnalyticsSdk, ports::analytics::AnalyticsServiceWrapper>;
    FirebaseInitState(std::shared_ptr<platform::sdk::app_analytics::AppAnalyticsSdk> sdk,
                      std::shared_ptr<ports::analytics::AnalyticsServiceWrapper> analyticsServiceWrapper);
    // Changes no setting when the dependency status is anything but Available. The three calls
    // share one try block, so if the first throws, the other two are skipped as well.
    Task<void> Initialize(CancellationToken token) override;

private:
    std::shared_ptr<platform::sdk::app_analytics::AppAnalyticsSdk> _sdk;
    // Used for the crash-report user id only; the log level and the collection switch go straight
    // to the SDK.
    std::shared_ptr<ports::analytics::AnalyticsServiceWrapper> _analyticsServiceWrapper;
    std::shared_ptr<foundation::logging::ILogger> _logger;
};

// The attribution SDK.
class AppsflyerInitState : public IInitialSequenceStep {
public:
    using Dependencies = di::Deps<ports::analytics::IAppsflyerService>;
    explicit AppsflyerInitState(std::shared_ptr<ports::analytics::IAppsflyerService> appsflyerService)
        : _appsflyerService(std::move(appsflyerService)) {}
    // Comes before AnalyticsStep and LoginState, which both ask this service interface for
    // GetAppsFlyerId. The call is not awaited, so the task says nothing about work the service
    // continues afterwards.
    Task<void> Initialize(CancellationToken token) override;

private:
    std::shared_ptr<ports::analytics::IAppsflyerService> _appsflyerService;
};

// The built-in remote settings ("DefaultRemoteConfigs"), then the cached configuration over them.
class RemoteConfigsInitState : public IInitialSequenceStep {
public:
    using Dependencies = di::Deps<foundation::assets::IAssetProvider, IRemoteSettingsInitialization>;
    RemoteConfigsInitState(std::shared_ptr<foundation::assets::IAssetProvider> assetProvider,
                           std::shared_ptr<IRemoteSettingsInitialization> remoteSegmentationInitialization)
        : _assetProvider(std::move(assetProvider)),
          _remoteSegmentationInitialization(std::move(remoteSegmentationInitialization)) {}
    // Loads the text asset, parses it and wraps the result in a settings root before handing it
    // over with an adapter. A missing asset throws InvalidOperationException; a text that cannot
    // be parsed throws FormatException with the reader's message.
    Task<void> Initialize(CancellationToken token) override;

private:
    std::shared_ptr<foundation::assets::IAssetProvider> _assetProvider;
    // RemoteConfigFetchState asks for the same interface: this step gives it the defaults, that
    // one has it fetch. Initialisation therefore belongs before the fetch.
    std::shared_ptr<IRemoteSettingsInitialization> _remoteSegmentationInitialization;
};

// In-house analytics with the attribution id and the session number.
class AnalyticsStep : public IInitialSequenceStep {
public:
    using Dependencies =
        di::Deps<ports::analytics::IInHouseAnalyticsInitializer, ISessionsTracker, ports::analytics::IAppsflyerService>;
    AnalyticsStep(std::shared_ptr<ports::analytics::IInHouseAnalyticsInitializer> inHouseAnalyticsInitializer,
                  std::shared_ptr<ISessionsTracker> sessionsTracker,
                  std::shared_ptr<ports::analytics::IAppsflyerService> appsflyerService)
        : _inHouseAnalyticsInitializer(std::move(inHouseAnalyticsInitializer)),
          _sessionsTracker(std::move(sessionsTracker)),
          _appsflyerService(std::move(appsflyerService)) {}
    // Takes the id and the session number as they are at this moment and moves them into the
    // initializer; this step does not pass on later changes.
    Task<void> Initialize(CancellationToken token) override;

private:
    std::shared_ptr<ports::analytics::IInHouseAnalyticsInitializer> _inHouseAnalyticsInitializer;
    std::shared_ptr<ISessionsTracker> _sessionsTracker;
    std::shared_ptr<ports::analytics::IAppsflyerService> _appsflyerService;
};

// Backend login (sent once, no retries), then the login watchdog.
class LoginState : public IInitialSequenceStep {
public:
    using Dependencies = di::Deps<ports::backend::ILoginService, ports::backend::ILoginWatchdog, ISessionsTracker,
                                  ports::analytics::IAppsflyerService>;
    LoginState(std::shared_ptr<ports::backend::ILoginService> loginService,
               std::shared_ptr<ports::backend::ILoginWatchdog> loginWatchdog,
               std::shared_ptr<ISessionsTracker> sessionsTracker,
               std::shared_ptr<ports::analytics::IAppsflyerService> appsflyerService)
        : _loginService(std::move(loginService)),
          _loginWatchdog(std::move(loginWatchdog)),
          _sessionsTracker(std::move(sessionsTracker)),
          _appsflyerService(std::move(appsflyerService)) {}
    // Builds the login info once, for both the login and the watchdog. If the login throws, the
    // watchdog is not started. The retry service set here answers false with a delay of 0,
    // whatever the attempt.
    Task<void> Initialize(CancellationToken token) override;

private:
    std::shared_ptr<ports::backend::ILoginService> _loginService;
    // Copied to a local before the login is awaited, because it is needed again after the wait.
    std::shared_ptr<ports::backend::ILoginWatchdog> _loginWatchdog;
    std::shared_ptr<ISessionsTracker> _sessionsTracker;
    std::shared_ptr<ports::analytics::IAppsflyerService> _appsflyerService;
};

// The remote-configuration fetch, only when authorised; once start-up went on without it, a fetched
// configuration is only cached.
class RemoteConfigFetchState : public IInitialSequenceStep {
public:
    using Dependencies = di::Deps<ports::backend::IUserService, IRemoteSettingsInitialization,
                                  BackgroundLoadingProvider, HttpServiceProvider>;
    // The first four members are injected. The gate is made here, one for each step object and
    // open at first, so it does not appear in Dependencies.
    RemoteConfigFetchState(std::shared_ptr<ports::backend::IUserService> userService,
                           std::shared_ptr<IRemoteSettingsInitialization> remoteSegmentationInitialization,
                           std::shared_ptr<BackgroundLoadingProvider> backgroundLoadingProvider,
                           std::shared_ptr<HttpServiceProvider> httpServiceProvider)
        : _userService(std::move(userService)),
          _remoteSegmentationInitialization(std::move(remoteSegmentationInitialization)),
          _backgroundLoadingProvider(std::move(backgroundLoadingProvider)),
          _httpServiceProvider(std::move(httpServiceProvider)),
          _updateInfoProvider(std::make_shared<ConfigBackgroundUpdateInfoProvider>()) {}
    // Takes one of three paths. Without authorisation it returns at once. If start-up has already
    // moved on, it closes the gate and then fetches. Otherwise it fetches with the gate open and
    // closes it if the switch comes meanwhile: a switch two seconds into a five-second fetch
    // leaves the gate closed for the last three.
    Task<void> Initialize(CancellationToken token) override;
    // Closes the gate by hand, with the same effect on it as the background switch. Repeated calls
    // change nothing more, and nothing in this class opens it again.
    void RestrictConfigUpdate() { _updateInfoProvider->SetConfigUpdateState(false); }
    // Returns a reference to the member, valid as long as this step lives; copy the pointer to
    // keep the gate for longer.
    const std::shared_ptr<ConfigBackgroundUpdateInfoProvider>& UpdateInfoProvider() const {
        return _updateInfoProvider;
    }

private:
    std::shared_ptr<ports::backend::IUserService> _userService;
    std::shared_ptr<IRemoteSettingsInitialization> _remoteSegmentationInitialization;
    // Its event fires at most once, so Initialize reads the flag before it subscribes; subscribing
    // alone would miss an earlier switch.
    std::shared_ptr<BackgroundLoadingProvider> _backgroundLoadingProvider;
    std::shared_ptr<HttpServiceProvider> _httpServiceProvider;
    // Not null after construction. It is shared because the running fetch and the event handler
    // hold it too, and either may still need it when the step is gone.
    std::shared_ptr<ConfigBackgroundUpdateInfoProvider> _updateInfoProvider;
};

// Ads core, advertising id (not awaited), the ads front, then GameplaySignal.InitializeFinished. Synchronous.
class AdsInitState : public IInitialSequenceStep {
public:
    using Dependencies =
        di::Deps<ports::ads::AdsInitializingService, ports::ads::AdsIdentifierService, ports::ads::AdsServiceDecorator,
                 save::User, levels::ILevelLoader, engine::signals::SignalBus>;
    AdsInitState(std::shared_ptr<ports::ads::AdsInitializingService> adsInitializingService,
                 std::shared_ptr<ports::ads::AdsIdentifierService> adsIdentifierService,
                 std::shared_ptr<ports::ads::AdsServiceDecorator> adsServiceDecorator, std::shared_ptr<save::User> user,
                 std::shared_ptr<levels::ILevelLoader> levelLoader,
                 std::shared_ptr<engine::signals::SignalBus> signalBus)
        : _adsInitializingService(std::move(adsInitializingService)),
          _adsIdentifierService(std::move(adsIdentifierService)),
          _adsServiceDecorator(std::move(adsServiceDecorator)),
          _user(std::move(user)),
          _levelLoader(std::move(levelLoader)),
          _signalBus(std::move(signalBus)) {}
    // Fires the signal last, so an exception from an earlier call means it is not sent. Listeners
    // can count on the ads front having had its Init call, but not on the advertising id being
    // there.
    Task<void> Initialize(CancellationToken token) override;

private:
    std::shared_ptr<ports::ads::AdsInitializingService> _adsInitializingService;
    std::shared_ptr<ports::ads::AdsIdentifierService> _adsIdentifierService;
    std::shared_ptr<ports::ads::AdsServiceDecorator> _adsServiceDecorator;
    // A shared_ptr can be held, moved and released while its type is incomplete, so this header
    // makes do with the forward header and the source file includes the full one.
    std::shared_ptr<save::User> _user;
    std::shared_ptr<levels::ILevelLoader> _levelLoader;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
};

// Haptics. Synchronous.
class HapticState : public IInitialSequenceStep {
public:
    using Dependencies = di::Deps<IHapticStartup>;
    explicit HapticState(std::shared_ptr<IHapticStartup> hapticService) : _hapticService(std::move(hapticService)) {}
    // The call is neither awaited nor guarded, so an exception from the haptic service ends this
    // step with an error.
    Task<void> Initialize(CancellationToken token) override;

private:
    // The interface offers Initialize alone, which keeps this step independent of the rest of the
    // haptic service.
    std::shared_ptr<IHapticStartup> _hapticService;
};

// The level lists: the player save, the authored levels, the level file on the device. Synchronous.
class LevelLoaderState : public IInitialSequenceStep {
public:
    using Dependencies = di::Deps<levels::ILevelLoader, levels::ILevelLoaderUser>;
    LevelLoaderState(std::shared_ptr<levels::ILevelLoader> levelLoader, std::shared_ptr<levels::ILevelLoaderUser> user)
        : _levelLoader(std::move(levelLoader)), _user(std::move(user)) {}
    // The loader gets its user in the first call, and the two loading calls take no arguments, so
    // the user has to be handed over before them. If the authored levels throw, the device levels
    // are not read.
    Task<void> Initialize(CancellationToken token) override;

private:
    std::shared_ptr<levels::ILevelLoader> _levelLoader;
    // Typed as the loader's own user interface, unlike AdsInitState, which holds a save::User.
    std::shared_ptr<levels::ILevelLoaderUser> _user;
};

}  // namespace tessaline::app::bootstrap
