/*
 * Starts the whole application headless and checks what its container has wired together. A test
 * first puts its inputs in place, such as the stored player save or the content root, and only
 * then calls Start. After that the Driver moves time forward, so anything that takes frames, such
 * as reaching the menu, has to be driven before it is checked. Results are read from the resolved
 * objects, the screens and the recorded SDK calls. A save with tutorial_finished leads to the
 * menu, and an empty store leads to the tutorial.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "app/bootstrap/initial_sequence_steps.hpp"
#include "app/bootstrap/initialization_state.hpp"
#include "app/bootstrap/processor_states.hpp"
#include "app/bootstrap/start_game_service.hpp"
#include "app/config/config_providers.hpp"
#include "app/content/level_database.hpp"
#include "app/content/presentation_configs.hpp"
#include "app/device/audio_service.hpp"
#include "app/device/localization_service.hpp"
#include "app/save/user.hpp"
#include "app/ports/events/i_event_service.hpp"
#include "app/ports/score/i_score_service.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/signals/signal_bus_installer.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/menu_states.hpp"
#include "app/states/tickable_manager.hpp"
#include "app/utils/plain_class_factory.hpp"
#include "debug/game_debugger.hpp"
#include "support/services/recording_ads_front.hpp"
#include "support/app/app_context_fixture.hpp"

namespace tessaline::app::wiring {

namespace keys = app::content::screen_keys;
namespace {

using testing::AppContextFixture;

TEST(CompositionRoot, HeadlessStartSendsAppLoginAndReachesTheMenuForAReturningPlayer) {
    AppContextFixture app;
    app.store->SetString("user", R"({"tutorial_finished": true})");
    app.Start();
    auto machine = app.Container().Resolve<states::AppStateMachine>();
    ASSERT_TRUE(app.Driver().RunUntil([&] { return machine->IsCurrent<states::MainMenuState>(); }, 900));

    // Flags 10: the attribution destination (text values) and the in-house one, not app analytics.
    for (const auto& line : app.SdkRecord("app_analytics"))
        EXPECT_NE(nlohmann::json::parse(line).value("name", ""), "app_login") << line;
    int logins = 0;
    for (const auto& line : app.SdkRecord("attribution")) {
        auto j = nlohmann::json::parse(line);
        // operator[] on this non-const object gives null for an absent key, so a record without a
        // name is passed over here instead of throwing.
        if (j["call"] != "SendEvent" || j["name"] != "app_login") continue;
        ++logins;
        // JSON arrays compare element by element: the pairs must come in this order and the values
        // must be text, so a numeric 0 in place of "0" would fail.
        EXPECT_EQ(j["parameters"], nlohmann::json::parse(R"([["environment","prod"],["ab_test_id","0"],
            ["segmentTitle",""],["user_id","0"],["locale_name","en"]])"));
    }
    EXPECT_EQ(logins, 1);
    EXPECT_TRUE(app.Screens().IsScreenShown<keys::MainMenuScreen>());
    // Reaching the menu state does not prove that the loading screen has gone, so it gets another
    // second before the check.
    app.Driver().RunFor(1000);
    EXPECT_FALSE(app.Screens().IsScreenShown<keys::LoadingScreen>());
    EXPECT_TRUE(app.Driver().UnobservedErrors().empty());
}

TEST(CompositionRoot, FirstLaunchShowsTheTutorialScreenInsteadOfTheMenu) {
    AppContextFixture app;
    app.Start();
    auto machine = app.Container().Resolve<states::AppStateMachine>();
    ASSERT_TRUE(app.Driver().RunUntil([&] { return app.Screens().IsScreenShown<keys::TutorialScreen>(); }, 900));
    // The state is checked only after another 1.2 s, so a menu that followed the tutorial screen
    // would still be caught.
    app.Driver().RunFor(1200);
    EXPECT_FALSE(machine->IsCurrent<states::MainMenuState>());
    EXPECT_FALSE(app.Screens().IsScreenShown<keys::LoadingScreen>());
    auto ads = std::dynamic_pointer_cast<tessaline::testing::RecordingAdsFront>(
        app.Container().Resolve<app::ports::ads::AdsServiceDecorator>());
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(ads->bannerRequests, 0);
}

// A missing binding shows up as a ResolveException, as for StartGameService below. The null checks
// cover the other case, a binding that exists but yields nothing.
TEST(CompositionRoot, EveryContractOfTheStartResolves) {
    AppContextFixture app;
    app.Start();
    auto& c = app.Container();
    EXPECT_NE(c.Resolve<states::AppStateMachine>(), nullptr);
    EXPECT_NE(c.Resolve<save::User>(), nullptr);
    EXPECT_NE(c.Resolve<engine::signals::SignalBus>(), nullptr);
    EXPECT_NE(c.Resolve<bootstrap::BackgroundLoadingProvider>(), nullptr);
    EXPECT_NE(c.Resolve<bootstrap::HttpServiceProvider>(), nullptr);
    EXPECT_NE(c.Resolve<app::ports::ads::AdsServiceDecorator>(), nullptr);
    EXPECT_NE(c.Resolve<app::ports::events::NotificationManager>(), nullptr);
    EXPECT_NE(c.Resolve<debug::GameDebugger>(), nullptr);
    EXPECT_NE(c.Resolve<app::ports::events::IEventService>(), nullptr);
    EXPECT_NE(c.Resolve<app::ports::score::IScoreService>(), nullptr);
    EXPECT_NE(c.Resolve<config::UpdatePopupProvider>(), nullptr);
    EXPECT_NE(c.Resolve<config::PrimetimeTimeoutsConfigProvider>(), nullptr);
    EXPECT_NE(c.Resolve<device::IAudioService>(), nullptr);
    EXPECT_NE(c.Resolve<device::ILocalizationService>(), nullptr);
    EXPECT_NE(c.Resolve<utils::PlainClassFactory>(), nullptr);
    EXPECT_FALSE(c.Resolve<configs::SOLevels>()->DefaultLevels().empty());
    // Without a scene there is no splash: every holder is empty.
    EXPECT_EQ(c.Resolve<bootstrap::SplashHolder>()->Instance(), nullptr);
    // The start-up service is reachable only under its lifecycle contracts.
    EXPECT_THROW(c.Resolve<bootstrap::StartGameService>(), engine::di::ResolveException);
    // Every state is created once.
    EXPECT_EQ(c.Resolve<states::AppStateMachine>()->StateCount(), 11u);
}

TEST(CompositionRoot, EachStepListIsFreshWithElevenSteps) {
    AppContextFixture app;
    app.Start();
    auto& c = app.Container();
    auto first = c.Resolve<bootstrap::InitialSequenceSteps>();
    auto second = c.Resolve<bootstrap::InitialSequenceSteps>();
    // The sizes are asserted first because the loop indexes both lists with one counter and the
    // casts below read up to index 10.
    ASSERT_EQ(first->size(), 11u);
    ASSERT_EQ(second->size(), 11u);
    EXPECT_NE(first, second);
    // Compares pointers, so a single step object shared by both lists fails.
    for (std::size_t i = 0; i < first->size(); ++i) EXPECT_NE((*first)[i], (*second)[i]) << i;
    // Positions matter: index 5 holds a group of four steps and index 7 a group of two. Moving a
    // step in the list can turn these casts into null and needs new indices here.
    auto parallel = std::dynamic_pointer_cast<bootstrap::ParallelProcessorState>((*first)[5]);
    auto background = std::dynamic_pointer_cast<bootstrap::BackgroundProcessorState>((*first)[7]);
    ASSERT_NE(parallel, nullptr);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(parallel->Steps().size(), 4u);
    EXPECT_EQ(background->Steps().size(), 2u);
    EXPECT_NE(std::dynamic_pointer_cast<bootstrap::AdsInitState>((*first)[8]), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<bootstrap::LevelLoaderState>((*first)[10]), nullptr);
}

TEST(CompositionRoot, TheAttemptTimerIsTickedEveryFrame) {
    AppContextFixture app;
    app.Start();
    auto timer = app.Container().Resolve<states::TickableManager>();
    // The start may already have added time, so the timer is reset and what is read below comes
    // from the following 500 ms.
    timer->ResetElapsedTime();
    app.Driver().RunFor(500);
    EXPECT_GT(timer->PeekElapsedTime(), 0.f);
}

TEST(CompositionRoot, ShutdownDisposesOnlyLifecycleBindings) {
    AppContextFixture app;
    app.Start();
    // Resolved before Dispose, so the test holds its own references and can still use the objects
    // afterwards.
    auto debugger = app.Container().Resolve<debug::GameDebugger>();
    auto user = app.Container().Resolve<save::User>();
    auto bus = app.Container().Resolve<engine::signals::SignalBus>();
    app.Driver().RunFor(2000);  // past the start-up steps: the remote settings are live
    int boosterChanges = 0;
    auto subscription = bus->Subscribe<signals::BoosterSignal::BoosterAmountChanged>([&] { ++boosterChanges; });
    user->ChangeBoosterCount(1);
    // Shows first that the signal does arrive; otherwise an unchanged count after Dispose would
    // prove nothing.
    ASSERT_EQ(boosterChanges, 1);
    // The debugger's event series waits between its sends; its disposal ends the wait.
    auto series = debugger->SendAnalyticsEventWithQuickDelay();
    app.Context().Dispose();
    app.Driver().RunFrames(1);
    EXPECT_TRUE(series.IsCompleted());
    // The disposed player save no longer fires its signals.
    user->ChangeBoosterCount(1);
    EXPECT_EQ(boosterChanges, 1);
}

TEST(CompositionRoot, AStepThatThrowsIsSkippedAndTheMenuIsStillReached) {
    AppContextFixture app;
    // Content without the built-in remote settings: the remote-settings step fails.
    std::filesystem::create_directories(app.data.Path() / "content");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before Start.
    std::ofstream(app.data.Path() / "content" / "catalog.json")
        << R"({"version": 1, "bundles": {"core": {}}, "entries": {}})";
    app.contentRoot = app.data.Path() / "content";
    app.store->SetString("user", R"({"tutorial_finished": true})");
    app.Start();
    auto machine = app.Container().Resolve<states::AppStateMachine>();
    ASSERT_TRUE(app.Driver().RunUntil([&] { return machine->IsCurrent<states::MainMenuState>(); }, 900));
    auto init = machine->GetState<bootstrap::InitializationState>();
    // The failed step must not end the sequence: this flag is set only if the run got to its end.
    EXPECT_TRUE(init->IsSequenceFinished());
    EXPECT_EQ(app.Container().Resolve<save::User>()->IsTutorialFinished(), true);
    // Configuration assets that are missing are bound with their defaults.
    EXPECT_NE(app.Container().Resolve<content::ComboSettings>(), nullptr);
    EXPECT_TRUE(app.Container().Resolve<configs::SOLevels>()->DefaultLevels().empty());
}

}  // namespace
}  // namespace tessaline::app::wiring
