#pragma once
// The road from the container's start to the first interactive screen: content catalogs, loading screen,
// InitializationState, splash fade, then (once the start-up steps report InitializeFinished) "app_login", the
// game services, events and notifications, the update dialog, and the main menu or the first tutorial.
//
// A failing part of the road is logged and the road goes on, so start-up always reaches the menu or the
// tutorial; the wait for InitializeFinished also ends when the start-up steps have all run.
#include <memory>
#include <string>

#include "app/bootstrap/quorvel_splashscreen.hpp"
#include "app/bootstrap/startup_ports.hpp"
#include "app/config/remote_data.hpp"
#include "app/config/segmentation.hpp"
#include "app/save/user.hpp"
#include "app/services/ads/ads_service_decorator.hpp"
#include "app/services/analytics/analytics_service_wrapper.hpp"
#include "app/services/backend/i_user_service.hpp"
#include "app/services/events/event_resource_loader.hpp"
#include "app/services/events/i_event_service.hpp"
#include "app/services/events/notification_manager.hpp"
#include "app/services/indicator/indicator_service.hpp"
#include "app/services/score/i_combo_service.hpp"
#include "app/services/score/i_score_service.hpp"
#include "app/services/update/i_update_popup_service.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/i_screen_flow.hpp"
#include "engine/content/content_system.hpp"
#include "engine/di/deps.hpp"
#include "engine/di/disposable.hpp"
#include "engine/di/initializable.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/signals/subscription.hpp"
#include "foundation/logging/i_logger.hpp"
#include "foundation/utils/di/i_instance_container.hpp"

namespace tessaline::app::bootstrap {

// The splash screen of the first scene, when there is one.
using SplashHolder = foundation::utils::di::IInstanceContainer<QuorvelSplashscreen>;

class StartGameService : public engine::di::IInitializable,
                         public engine::di::IDisposable,
                         public std::enable_shared_from_this<StartGameService> {
public:
    static constexpr int Delay = 500;
    static constexpr int SmallDelay = 100;
    using IRemoteSettings = config::IRemoteSegmentationConfigsService<config::RemoteSettingsRoot>;

    using Dependencies = engine::di::Deps<
        states::IScreenFlow, states::AppStateMachine, engine::signals::SignalBus, services::update::IUpdatePopupService,
        save::User, services::ads::AdsServiceDecorator, engine::di::Optional<SplashHolder>, IObjectTemplates,
        services::indicator::IndicatorService, services::score::IScoreService, services::score::IComboService,
        services::events::IEventService, services::events::EventResourceLoader, services::events::NotificationManager,
        IRemoteSettings, services::backend::IUserService, ILanguageStartup,
        services::analytics::AnalyticsServiceWrapper, engine::di::Optional<engine::content::ContentSystem>>;

    StartGameService(std::shared_ptr<states::IScreenFlow> uiService,
                     std::shared_ptr<states::AppStateMachine> appStateMachine,
                     std::shared_ptr<engine::signals::SignalBus> signalBus,
                     std::shared_ptr<services::update::IUpdatePopupService> updatePopupService,
                     std::shared_ptr<save::User> user,
                     std::shared_ptr<services::ads::AdsServiceDecorator> adsServiceDecorator,
                     std::shared_ptr<SplashHolder> splashScreen, std::shared_ptr<IObjectTemplates> objectTemplates,
                     std::shared_ptr<services::indicator::IndicatorService> indicatorService,
                     std::shared_ptr<services::score::IScoreService> scoreService,
                     std::shared_ptr<services::score::IComboService> comboService,
                     std::shared_ptr<services::events::IEventService> eventService,
                     std::shared_ptr<services::events::EventResourceLoader> eventResourceLoader,
                     std::shared_ptr<services::events::NotificationManager> notificationManager,
                     std::shared_ptr<IRemoteSettings> remoteSettings,
                     std::shared_ptr<services::backend::IUserService> userService,
                     std::shared_ptr<ILanguageStartup> localizationService,
                     std::shared_ptr<services::analytics::AnalyticsServiceWrapper> analyticsServiceWrapper,
                     std::shared_ptr<engine::content::ContentSystem> contentSystem);

    void Initialize() override;
    void Dispose() override;
    void OnInitializeFinished() { *_isInitializeFinished = true; }
    bool IsInitializeFinished() const { return *_isInitializeFinished; }
    // True once the road has reached the main menu or the tutorial screen.
    bool IsStartFinished() const { return *_startFinished; }

private:
    engine::tasks::Task<void> Init();
    engine::tasks::Task<void> InitContentCatalogs();
    engine::tasks::Task<void> LoadCatalogsAsync();
    void PreloaderSetup();
    void SendEventAppLogin();
    engine::tasks::Task<void> StartGame();
    engine::tasks::Task<void> ShowUpdateScreen();
    engine::tasks::Task<void> ShowMainMenuScreen();
    bool SequenceFinished() const;
    // Runs a part of the road; an error is logged with the part's name and false returned.
    template <class F>
    bool Try(const char* part, F&& f);

    std::shared_ptr<states::IScreenFlow> _uiService;
    std::shared_ptr<states::AppStateMachine> _appStateMachine;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<services::update::IUpdatePopupService> _updatePopupService;
    std::shared_ptr<save::User> _user;
    std::shared_ptr<services::ads::AdsServiceDecorator> _adsServiceDecorator;
    std::shared_ptr<SplashHolder> _splashScreen;
    std::shared_ptr<IObjectTemplates> _objectTemplates;
    std::shared_ptr<services::indicator::IndicatorService> _indicatorService;
    std::shared_ptr<services::score::IScoreService> _scoreService;
    std::shared_ptr<services::score::IComboService> _comboService;
    std::shared_ptr<services::events::IEventService> _eventService;
    std::shared_ptr<services::events::EventResourceLoader> _eventResourceLoader;
    std::shared_ptr<services::events::NotificationManager> _notificationManager;
    std::shared_ptr<IRemoteSettings> _remoteSettings;
    std::shared_ptr<services::backend::IUserService> _userService;
    std::shared_ptr<ILanguageStartup> _localizationService;
    std::shared_ptr<services::analytics::AnalyticsServiceWrapper> _analyticsServiceWrapper;
    std::shared_ptr<engine::content::ContentSystem> _contentSystem;
    std::shared_ptr<foundation::logging::ILogger> _logger;

    std::shared_ptr<bool> _isInitializeFinished = std::make_shared<bool>(false);
    std::shared_ptr<bool> _startFinished = std::make_shared<bool>(false);
    engine::signals::Subscription _initializeFinishedSubscription;
};

}  // namespace tessaline::app::bootstrap
