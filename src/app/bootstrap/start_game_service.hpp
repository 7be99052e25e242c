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
#include "app/bootstrap/i_haptic_startup.hpp"
#include "app/bootstrap/i_language_startup.hpp"
#include "app/ports/startup/i_object_templates.hpp"
#include "app/config/remote_data.hpp"
#include "app/config/segmentation.hpp"
#include "app/save/user_fwd.hpp"
#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/ports/analytics/analytics_service_wrapper.hpp"
#include "app/ports/backend/i_user_service.hpp"
#include "app/ports/events/event_resource_loader.hpp"
#include "app/ports/events/i_event_service.hpp"
#include "app/ports/events/notification_manager.hpp"
#include "app/ports/indicator/indicator_service.hpp"
#include "app/ports/score/i_combo_service.hpp"
#include "app/ports/score/i_score_service.hpp"
#include "app/ports/update/i_update_popup_service.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/i_screen_flow.hpp"
#include "engine/content/content_system.hpp"
#include "engine/di/injected.hpp"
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

    using Dependencies =
        engine::di::Injected<states::IScreenFlow, states::AppStateMachine, engine::signals::SignalBus,
                             ports::update::IUpdatePopupService, save::User, ports::ads::AdsServiceDecorator,
                             SplashHolder, app::ports::startup::IObjectTemplates, ports::indicator::IndicatorService,
                             ports::score::IScoreService, ports::score::IComboService, ports::events::IEventService,
                             ports::events::EventResourceLoader, ports::events::NotificationManager, IRemoteSettings,
                             ports::backend::IUserService, ILanguageStartup, ports::analytics::AnalyticsServiceWrapper,
                             engine::content::ContentSystem>;

    explicit StartGameService(Dependencies deps);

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

    Dependencies _deps;
    std::shared_ptr<foundation::logging::ILogger> _logger;

    std::shared_ptr<bool> _isInitializeFinished = std::make_shared<bool>(false);
    std::shared_ptr<bool> _startFinished = std::make_shared<bool>(false);
    engine::signals::Subscription _initializeFinishedSubscription;
};

}  // namespace tessaline::app::bootstrap
