/*
 * Takes StartGameService from the start of its container to the main menu, with the project's own
 * installers for part of the bindings and small or fake services for the rest. The start-up
 * sequence is cut down to one step that fires InitializeFinished, at once or after a delay. Each
 * test prepares the fixture, calls Start, then runs frames and watches the state machine and the
 * recorded screens. The score service and the delay must be chosen before Start, which takes them
 * over into the bindings.
 */
#include <gtest/gtest.h>

#include "app/ports/analytics/i_in_house_analytics.hpp"

#include <filesystem>
#include <memory>

#include "app/bootstrap/initialization_state.hpp"
#include "app/bootstrap/start_game_service.hpp"
#include "app/config/config_providers.hpp"
#include "app/config/remote_segmentation_service.hpp"
#include "app/save/user.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/signals/signal_bus_installer.hpp"
#include "app/states/menu_states.hpp"
#include "app/states/recording_screen_flow.hpp"
#include "app/wiring/installers.hpp"
#include "engine/content/content_system.hpp"
#include "features/events/least_event_resource_loader.hpp"
#include "support/app/null_event_service.hpp"
#include "engine/tasks/scheduler.hpp"
#include "game/core/field/least_indicator_service.hpp"
#include "game/core/levels/least_level_loader.hpp"
#include "game/core/score/least_combo_service.hpp"
#include "game/core/score/least_score_service.hpp"
#include "platform/storage/memory_key_value_store.hpp"
#include "services/ads/placeholder_ads.hpp"
#include "services/backend/least_user_service.hpp"
#include "support/engine/engine_driver.hpp"

namespace tessaline::app::bootstrap {

namespace keys = app::content::screen_keys;
namespace {

namespace di = engine::di;
namespace tasks = engine::tasks;

// The language stored under "Local", else "en".
class StoredLanguage : public ILanguageStartup {
public:
    using Dependencies = engine::di::Deps<platform::storage::IKeyValueStore>;
    explicit StoredLanguage(std::shared_ptr<platform::storage::IKeyValueStore> store) : _store(std::move(store)) {}
    engine::tasks::Task<void> SetLanguage() override {
        _language = _store->GetString("Local", "en");
        // The default above covers a missing key; this covers a key that is present but holds an
        // empty string.
        if (_language.empty()) _language = "en";
        co_return;
    }
    std::string GetCurrentLanguage() const override { return _language; }

private:
    std::shared_ptr<platform::storage::IKeyValueStore> _store;
    std::string _language = "en";
};

class NoObjectTemplates : public app::ports::startup::IObjectTemplates {
public:
    void Instantiate(const std::string&) override {}
};

class FakeUpdatePopup : public app::ports::update::IUpdatePopupService {
public:
    bool due = false;
    bool closed = false;
    bool UpdatePopupForced() const override { return false; }
    // With no update due the popup counts as closed at once, so nothing waits for it. With one due
    // it stays open until CloseDialog is called.
    void ShowUpdatePopup() override { closed = !due; }
    bool Show() const override { return due; }
    bool Closed() const override { return closed; }
    void CloseDialog() override { closed = true; }
};

// Replaces Initialize alone; the rest behaves as the plain score service, so the failure is
// confined to the service start.
class ThrowingScore : public game::score::LeastScoreService {
public:
    void Initialize() override { throw engine::InvalidOperationException("score broke"); }
};

// Fires InitializeFinished after `delayMs`, like the ads step at the end of the sequence.
class FinishingStep : public IInitialSequenceStep {
public:
    FinishingStep(std::shared_ptr<engine::signals::SignalBus> bus, int delayMs)
        : bus_(std::move(bus)), delayMs_(delayMs) {}
    tasks::Task<void> Initialize(tasks::CancellationToken) override {
        // The copy in the coroutine frame keeps the bus alive until the signal is fired after the
        // wait.
        auto bus = bus_;
        // With a delay of 0 the signal is fired inside Initialize, before the sequence has moved
        // on.
        if (delayMs_ > 0) co_await tasks::Delay(delayMs_);
        bus->Fire<signals::GameplaySignal::InitializeFinished>();
    }

private:
    std::shared_ptr<engine::signals::SignalBus> bus_;
    int delayMs_;
};

// Yields one frame and schedules nothing.
class NoNotifications : public app::ports::events::NotificationManager {
public:
    void Initialize() override {}
    void Dispose() override {}
    void SendNotifications() override {}
    engine::tasks::Task<void> SendNotificationsAsync(bool) override { co_await engine::tasks::NextFrame(); }
};

// Ads count as not removed, so the way to the menu includes a banner request, which the first test
// counts.
struct NoAdsRemoved : app::ports::ads::IAdsEventsProvider {
    bool IsAdsRemoved() const override { return false; }
};

// Holds the container together with the fakes that tests change or inspect. The driver is declared
// first, so it is created before the container and outlives it.
struct StartFixture {
    testing::EngineDriver driver;
    di::Container c;
    std::shared_ptr<states::RecordingScreenFlow> screens = std::make_shared<states::RecordingScreenFlow>();
    std::shared_ptr<FakeUpdatePopup> popup = std::make_shared<FakeUpdatePopup>();
    std::shared_ptr<platform::storage::MemoryKeyValueStore> store =
        std::make_shared<platform::storage::MemoryKeyValueStore>();
    // A test may put another score service here before Start, as the failing-service test does.
    std::shared_ptr<app::ports::score::IScoreService> score = std::make_shared<game::score::LeastScoreService>();
    int finishAfterMs = 0;
    std::shared_ptr<StartGameService> service;
    std::shared_ptr<states::AppStateMachine> machine;

    // Call once per fixture: it fills the container, starts it and then sets service and machine,
    // which are null until then.
    void Start(bool tutorialFinished) {
        // Written before the container starts, so the user is loaded from it. Without it the store
        // holds no user record, as on a first launch.
        if (tutorialFinished) store->SetString("user", R"({"tutorial_finished": true})");
        c.Bind<platform::storage::IKeyValueStore>().FromInstance(
            std::static_pointer_cast<platform::storage::IKeyValueStore>(store));
        c.Bind<states::IScreenFlow>().FromInstance(std::static_pointer_cast<states::IScreenFlow>(screens));
        c.Bind<config::RemoteSegmentationService, config::IRemoteSettingsService>()
            .FromMethod([](di::InjectContext&) {
                return std::make_shared<config::RemoteSegmentationService>(std::filesystem::path());
            })
            .AsSingle();
        c.Install<signals::SignalBusInstaller>();
        c.Install<wiring::ProjectStartServicesInstaller>();
        c.Install<wiring::PreloaderInstaller>();
        c.Bind<app::ports::ads::IAdsEventsProvider>().To<NoAdsRemoved>().AsSingle();
        // The catalog has no entries, so these tests depend on no content files.
        c.Bind<engine::content::ContentSystem>().FromInstance(std::make_shared<engine::content::ContentSystem>(
            std::filesystem::temp_directory_path(), engine::content::ContentCatalog{}));
        // Bound as an initialisable too, so starting the container also starts the service. As a
        // single instance, it is the same object that is resolved below.
        c.Bind<StartGameService, di::IInitializable>().To<StartGameService>().AsSingle();
        c.Bind<levels::ILevelLoader, save::ILevelLoaderState>().To<levels::LeastLevelLoader>().AsSingle();
        c.Bind<app::ports::update::IUpdatePopupService>().FromInstance(
            std::static_pointer_cast<app::ports::update::IUpdatePopupService>(popup));
        // The placeholder is bound under its own type as well, so a test can read the request
        // counter of the very object the game uses.
        c.Bind<app::ports::ads::AdsServiceDecorator, tessaline::services::ads::PlaceholderAds>()
            .To<tessaline::services::ads::PlaceholderAds>()
            .AsSingle();
        c.Bind<app::ports::startup::IObjectTemplates>().To<NoObjectTemplates>().AsSingle();
        c.Bind<app::ports::indicator::IndicatorService>().To<game::field::LeastIndicatorService>().AsSingle();
        c.Bind<app::ports::score::IScoreService>().FromInstance(score);
        c.Bind<app::ports::score::IComboService>().To<game::score::LeastComboService>().AsSingle();
        c.Bind<app::ports::events::IEventService>().To<testing::NullEventService>().AsSingle();
        c.Bind<app::ports::events::EventResourceLoader>().To<features::events::LeastEventResourceLoader>().AsSingle();
        c.Bind<app::ports::events::NotificationManager>().To<NoNotifications>().AsSingle();
        c.Bind<app::ports::backend::IUserService>().To<tessaline::services::backend::LeastUserService>().AsSingle();
        c.Bind<ILanguageStartup>().To<StoredLanguage>().AsSingle();
        // Both SendEvent overloads do nothing: the start may report events, and no test here looks
        // at them.
        struct DiscardAnalytics : app::ports::analytics::AnalyticsServiceWrapper {
            void SendEvent(const std::string&, app::ports::analytics::AnalyticsParams) override {}
            void SendEvent(const std::string&, app::ports::analytics::AnalyticsParams, int) override {}
            void SetCrashlyticsUserID(const std::string&) override {}
        };
        c.Bind<app::ports::analytics::AnalyticsServiceWrapper>().FromInstance(
            std::static_pointer_cast<app::ports::analytics::AnalyticsServiceWrapper>(
                std::make_shared<DiscardAnalytics>()));
        // The lambda captures this copy instead of the fixture, so a change to finishAfterMs after
        // Start has no effect.
        const int delay = finishAfterMs;
        // Built when it is resolved, because the step needs the container's own signal bus; a
        // signal fired on another bus would not reach the service.
        c.Bind<InitialSequenceSteps>().FromMethod([delay](di::InjectContext& ctx) {
            return std::make_shared<InitialSequenceSteps>(InitialSequenceSteps{
                std::make_shared<FinishingStep>(ctx.container.Resolve<engine::signals::SignalBus>(), delay)});
        });
        // Comes after the last binding, since starting the container initialises services that
        // need the others.
        c.Start();
        service = c.Resolve<StartGameService>();
        machine = c.Resolve<states::AppStateMachine>();
    }
};

TEST(StartGameService, ReturningPlayerReachesTheMenuAndTheLoadingScreenGoesHalfASecondLater) {
    StartFixture f;
    f.Start(true);
    ASSERT_TRUE(f.driver.RunUntil([&] { return f.machine->IsCurrent<states::MainMenuState>(); }));
    EXPECT_TRUE(f.service->IsInitializeFinished());
    // Exactly one banner request: none would mean the ads were passed over, two that the start ran
    // twice.
    EXPECT_EQ(f.c.Resolve<tessaline::services::ads::PlaceholderAds>()->bannerRequests, 1);
    EXPECT_TRUE(f.screens->IsScreenShown<keys::LoadingScreen>());
    // At 450 ms after the menu the loading screen is still up and at 450 + 100 = 550 ms it is
    // gone, which brackets the half second.
    f.driver.RunFor(450);
    EXPECT_TRUE(f.screens->IsScreenShown<keys::LoadingScreen>());
    f.driver.RunFor(100);
    EXPECT_FALSE(f.screens->IsScreenShown<keys::LoadingScreen>());
}

TEST(StartGameService, DueUpdateDialogHoldsTheMenuUntilClosed) {
    StartFixture f;
    // The popup is shared with the container, so the flag must be set before the flow first asks
    // whether an update is due.
    f.popup->due = true;
    f.Start(true);
    ASSERT_TRUE(f.driver.RunUntil([&] { return f.screens->IsScreenShown<keys::UpdateDialog>(); }));
    // With the dialog up the loading screen goes within 150 ms, well before the half second it
    // stays over the menu in the usual case.
    f.driver.RunFor(150);
    EXPECT_FALSE(f.screens->IsScreenShown<keys::LoadingScreen>());
    // Two more seconds do not bring the menu: the wait ends on closing the dialog, not on a
    // timeout.
    f.driver.RunFor(2000);
    EXPECT_FALSE(f.machine->IsCurrent<states::MainMenuState>());
    f.popup->CloseDialog();
    ASSERT_TRUE(f.driver.RunUntil([&] { return f.machine->IsCurrent<states::MainMenuState>(); }));
    // Still registered as shown: hidden half a second later.
    f.driver.RunFor(600);
    EXPECT_FALSE(f.screens->IsScreenShown<keys::UpdateDialog>());
}

TEST(StartGameService, AFailingServiceStartIsLoggedAndTheMenuIsStillReached) {
    StartFixture f;
    // Set before Start, which binds whatever instance it finds here.
    f.score = std::make_shared<ThrowingScore>();
    f.Start(true);
    ASSERT_TRUE(f.driver.RunUntil([&] { return f.machine->IsCurrent<states::MainMenuState>(); }));
    EXPECT_TRUE(f.c.Resolve<app::ports::score::IComboService>() != nullptr);
    // The exception was handled during the service start and not left in a task that nobody
    // awaited.
    EXPECT_TRUE(f.driver.UnobservedErrors().empty());
}

TEST(StartGameService, TheFlowWaitsForInitializeFinished) {
    StartFixture f;
    f.finishAfterMs = 1000;
    f.Start(true);
    // 900 of the 1000 ms have passed, so the signal has not been fired and the machine must still
    // be in the initialisation state.
    f.driver.RunFor(900);
    EXPECT_FALSE(f.service->IsInitializeFinished());
    EXPECT_TRUE(f.machine->IsCurrent<InitializationState>());
    // Once the signal comes, the flow goes on by itself; the test does nothing more than run
    // frames.
    ASSERT_TRUE(f.driver.RunUntil([&] { return f.machine->IsCurrent<states::MainMenuState>(); }));
}

}  // namespace
}  // namespace tessaline::app::bootstrap
