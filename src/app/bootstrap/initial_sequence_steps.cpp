/*
 * Carries out the work of the start-up steps by calling their injected services in a fixed order.
 * Steps with nothing to wait for make their calls and end with co_return. Steps that suspend first
 * copy the shared_ptrs they need into locals; these live in the coroutine frame, so the services
 * stay alive even if the step object goes away during the wait. Keep to that pattern when adding
 * an await: a member read after a suspension relies on the step still existing.
 */
#include "app/bootstrap/initial_sequence_steps.hpp"

#include "app/bootstrap/custom_request_retry_service.hpp"
#include "app/config/remote_configs_adapter.hpp"
#include "app/config/remote_segmentation_service.hpp"
#include "app/save/user.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/content/asset.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/tasks/main_thread.hpp"
#include "engine/tasks/task_completion_source.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::app::bootstrap {

using foundation::logging::LogManager;

Task<void> SessionState::Initialize(CancellationToken) {
    _sessionsTracker->Initialize();
    // With no await in the body, this co_return is what makes the function a coroutine and gives
    // the caller its Task.
    co_return;
}

Task<void> IapInitState::Initialize(CancellationToken) {
    _dependedNetwork->Initialize();
    _iapManager->Initialize();
    _uaService->Initialize();
    co_return;
}

Task<void> SetupGameSettingsState::Initialize(CancellationToken) {
    auto language = _localizationService;
    // Called before the first suspension and not needed after it, so unlike the language service
    // it has no local copy.
    _playerProfileService->Initialize();
    co_await language->SetLanguage();
}

Task<void> GdprState::Initialize(CancellationToken token) {
    auto consent = _consentService;
    co_await consent->TryShow(false, token);
}

Task<void> NotificationsInitState::Initialize(CancellationToken token) {
    auto notifications = _notificationService;
    co_await notifications->Initialize(token);
}

FacebookInitState::FacebookInitState(std::shared_ptr<platform::sdk::social::SocialSdk> sdk)
    : _sdk(std::move(sdk)), _logger(LogManager::GetLogger<FacebookInitState>()) {}

Task<void> FacebookInitState::Initialize(CancellationToken) {
    auto sdk = _sdk;
    auto logger = _logger;
    if (sdk->IsInitialized()) {
        sdk->ActivateApp();
        co_return;
    }
    engine::tasks::TaskCompletionSource<bool> initialized;
    // The callback owns copies of the SDK pointer, the logger and the completion source, so it can
    // run after the step object is gone. It is mutable because it calls TrySetResult on its
    // captured copy.
    sdk->Init([sdk, logger, initialized]() mutable {
        if (sdk->IsInitialized()) {
            sdk->ActivateApp();
        } else {
            foundation::logging::LogWarning(logger, "Failed to initialize the Facebook SDK");
        }
        // Set on both outcomes; if it were set on success only, a failed initialisation would
        // leave the await below waiting for ever.
        initialized.TrySetResult(true);
    });
    co_await initialized.GetTask();
}

FirebaseInitState::FirebaseInitState(std::shared_ptr<platform::sdk::app_analytics::AppAnalyticsSdk> sdk,
                                     std::shared_ptr<ports::analytics::AnalyticsServiceWrapper> analyticsServiceWrapper)
    : _sdk(std::move(sdk)),
      _analyticsServiceWrapper(std::move(analyticsServiceWrapper)),
      _logger(LogManager::GetLogger<FirebaseInitState>()) {}

Task<void> FirebaseInitState::Initialize(CancellationToken) {
    auto sdk = _sdk;
    auto wrapper = _analyticsServiceWrapper;
    // Stands outside the try block, so an exception from the dependency check leaves the step,
    // while a std::exception from the three calls below does not.
    const auto status = co_await sdk->CheckAndFixDependenciesAsync();
    if (status != platform::sdk::app_analytics::DependencyStatus::Available) co_return;
    try {
        sdk->SetLogLevelErrorsOnly();
        sdk->SetCrashlyticsCollectionEnabled(true);
        wrapper->SetCrashlyticsUserID("");
    } catch (const std::exception&) {
        // Crash reporting is optional; start-up goes on without it.
    }
}

Task<void> AppsflyerInitState::Initialize(CancellationToken) {
    _appsflyerService->Init();
    co_return;
}

Task<void> RemoteConfigsInitState::Initialize(CancellationToken token) {
    auto assets = _assetProvider;
    auto init = _remoteSegmentationInitialization;
    auto asset = co_await assets->LoadAsset<engine::content::TextAsset>(config::kDefaultConfigAssetKey, token);
    // A missing asset, or a text the reader rejects, ends the step here, before the remote
    // settings are initialised.
    if (!asset) throw engine::InvalidOperationException("The asset \"DefaultRemoteConfigs\" could not be loaded");
    std::string error;
    auto configs = config::ReadDefaultRemoteConfigs(asset->Text(), &error);
    if (!configs) throw engine::FormatException(error);
    // The pointer was checked above and is moved from here, so configs must not be used after this
    // line.
    auto envelope = config::MakeRemoteSettingsRoot(std::move(configs));
    co_await init->Initialize(std::move(envelope), std::make_shared<config::RemoteConfigsAdapter>());
}

Task<void> AnalyticsStep::Initialize(CancellationToken) {
    ports::analytics::BaseParams params;
    params.AppsflyerId = _appsflyerService->GetAppsFlyerId();
    params.SessionId = _sessionsTracker->SessionNumber();
    _inHouseAnalyticsInitializer->Initialize(std::move(params));
    co_return;
}

Task<void> LoginState::Initialize(CancellationToken token) {
    auto login = _loginService;
    auto watchdog = _loginWatchdog;
    // The second argument marks the first session: session number 1 gives true, 4 gives false.
    ports::backend::LoginInfo loginInfo(_appsflyerService->GetAppsFlyerId(), _sessionsTracker->SessionNumber() == 1);
    ports::backend::LoginConfiguration configuration;
    configuration.ConfigureRetry(std::make_shared<CustomRequestRetryService>());
    co_await login->Login(loginInfo, token, configuration);
    // Reached only when the login completes without an exception; the watchdog gets the same login
    // info that was sent.
    watchdog->Run(loginInfo);
}

Task<void> RemoteConfigFetchState::Initialize(CancellationToken token) {
    // Checked first, so a launch without authorisation neither measures the connection nor
    // fetches, and the step still completes normally.
    if (!_userService->IsAuthorized()) co_return;
    auto init = _remoteSegmentationInitialization;
    auto background = _backgroundLoadingProvider;
    auto http = _httpServiceProvider;
    auto gate = _updateInfoProvider;
    auto adapter = std::make_shared<config::RemoteConfigsAdapter>();
    // Awaited before the background check, because start-up may move on during the measurement and
    // the check must see that. A Medium connection, for example, gives 10 seconds.
    const int timeout = co_await http->GetRecommendedTimeout();
    ports::backend::RemoteSegmentationConfiguration configuration;
    configuration.ConfigureTimeout(timeout);
    if (background->IsBackgroundLoading()) {
        // The switch is signalled at most once and has already happened, so a subscription would
        // come too late; the gate is closed directly.
        gate->SetConfigUpdateState(false);
        co_await init->Fetch(adapter, gate, token, configuration);
        co_return;
    }
    // The subscription ends with this frame, whether the fetch returns or fails.
    auto restrict = background->StateSwitchedToBackground().Subscribe([gate] { gate->SetConfigUpdateState(false); });
    // The fetch holds the same gate that the handler closes, so a switch during the wait shows in
    // its next IsAvailableToUpdateConfig call.
    co_await init->Fetch(adapter, gate, token, configuration);
}

Task<void> AdsInitState::Initialize(CancellationToken token) {
    _adsInitializingService->Init();
    // Forget lets the task run on unobserved, so the signal below may fire before the advertising
    // id is known.
    _adsIdentifierService->Initialize(token).Forget();
    _adsServiceDecorator->Init(_user, _levelLoader);
    _signalBus->Fire<signals::GameplaySignal::InitializeFinished>();
    co_return;
}

Task<void> HapticState::Initialize(CancellationToken) {
    _hapticService->Initialize();
    co_return;
}

Task<void> LevelLoaderState::Initialize(CancellationToken) {
    _levelLoader->Initialize(_user);
    _levelLoader->InitializeLocalLevels();
    _levelLoader->InitializeLevelsOnDevice();
    co_return;
}

}  // namespace tessaline::app::bootstrap
