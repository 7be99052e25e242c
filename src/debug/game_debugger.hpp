#pragma once
// GameDebugger: the testers' actions of the debug console, registered at construction in a fixed order. Each goes
// through the contract the game itself uses: the ads front, the local notifications, the analytics router (test
// events for the in-house destination only), the login state and the stores of the installation token; "MAX Debug"
// opens the mediation SDK's own debugger. Bound only with the debug tools on; created at start. Main thread.
//
// The two event series wait real time between sends on the main loop; Dispose stops the series still running.
#include <memory>
#include <string>

#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/ports/analytics/i_analytics_service.hpp"
#include "app/ports/backend/i_user_service.hpp"
#include "app/ports/events/i_notification_service.hpp"
#include "debug/console/debug_console.hpp"
#include "engine/di/deps.hpp"
#include "engine/di/disposable.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "foundation/storage/i_native_storage_service.hpp"
#include "platform/sdk/mediation/mediation_sdk.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "platform/time/i_clock.hpp"

namespace tessaline::debug {

class GameDebugger : public engine::di::IDisposable {
public:
    static constexpr const char* TokenStorageKey = "InstallationTokenKey";
    static constexpr const char* NotificationTitle = "Custom notification";
    static constexpr const char* NotificationBody = "Description notification with ";
    static constexpr const char* TestEventName = "Test events";
    static constexpr const char* TestParamValue = "test param";
    static constexpr int SlowSeriesCount = 50;
    static constexpr int SlowSeriesDelayMs = 1000;
    static constexpr int QuickSeriesCount = 100;
    static constexpr int QuickSeriesDelayMs = 200;

    using Dependencies =
        engine::di::Deps<app::ports::events::INotificationService, app::ports::ads::AdsServiceDecorator,
                         app::ports::analytics::IAnalyticsService, app::ports::backend::IUserUpdateService,
                         app::ports::backend::IUserService, foundation::storage::INativeStorageService,
                         platform::storage::IKeyValueStore, platform::time::IClock,
                         platform::sdk::mediation::MediationSdk, DebugConsole>;
    GameDebugger(std::shared_ptr<app::ports::events::INotificationService> notificationService,
                 std::shared_ptr<app::ports::ads::AdsServiceDecorator> adsServiceDecorator,
                 std::shared_ptr<app::ports::analytics::IAnalyticsService> analyticsService,
                 std::shared_ptr<app::ports::backend::IUserUpdateService> userUpdateService,
                 std::shared_ptr<app::ports::backend::IUserService> userService,
                 std::shared_ptr<foundation::storage::INativeStorageService> nativeStorageService,
                 std::shared_ptr<platform::storage::IKeyValueStore> store,
                 std::shared_ptr<platform::time::IClock> clock,
                 std::shared_ptr<platform::sdk::mediation::MediationSdk> mediation,
                 std::shared_ptr<DebugConsole> console);

    void Dispose() override;

    void ScheduleNotification(int seconds);
    void Schedule10SecondsNotification() { ScheduleNotification(10); }
    void Schedule30SecondsNotification() { ScheduleNotification(30); }
    void Schedule60SecondsNotification() { ScheduleNotification(60); }
    void SendOneAnalyticsEvent();
    // Each series ends one wait after its last event.
    engine::tasks::Task<void> SendAnalyticsEventWithDelay();
    engine::tasks::Task<void> SendAnalyticsEventWithQuickDelay();
    void SetActiveAds(bool enabled);
    void SetProfitableAds(bool enabled);
    void EnableAdsAnalytics(bool enabled);
    void ClearLoginTokenInformation();
    void ClearInstallationToken();

    // The event the test series send: the four test parameters under `name`.
    static app::ports::analytics::EventParams TestEvent(std::string name);

private:
    void RegisterConsoleActions();
    void SendAdvertisingSelectionConfig();

    std::shared_ptr<app::ports::events::INotificationService> _notificationService;
    std::shared_ptr<app::ports::ads::AdsServiceDecorator> _adsServiceDecorator;
    std::shared_ptr<app::ports::analytics::IAnalyticsService> _analyticsService;
    std::shared_ptr<app::ports::backend::IUserUpdateService> _userUpdateService;
    std::shared_ptr<app::ports::backend::IUserService> _userService;
    std::shared_ptr<foundation::storage::INativeStorageService> _nativeStorageService;
    std::shared_ptr<platform::storage::IKeyValueStore> _store;
    std::shared_ptr<platform::time::IClock> _clock;
    std::shared_ptr<platform::sdk::mediation::MediationSdk> _mediation;
    std::shared_ptr<DebugConsole> _console;
    bool _isActiveAds = true;
    bool _isProfitableAds = true;
    bool _isAdsAnalytics = true;
    engine::tasks::CancellationTokenSource _lifetime;
};

}  // namespace tessaline::debug
