// The first-level tutorial in the running game, played as a new player follows the hand: the classic step
// sequence and the word-queue form, the chain rules of the classic form, a skip in the middle of a step, a
// replay from the settings and a game whose remote settings give no lives.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/i_screen_flow.hpp"
#include "app/states/level_play_states.hpp"
#include "app/states/menu_states.hpp"
#include "engine/tween/tween_manager.hpp"
#include "game/core/field/lives.hpp"
#include "game/core/levels/level_ids.hpp"
#include "game/core/levels/level_loader.hpp"
#include "support/services/recording_ads_front.hpp"
#include "screens/menus/tutorial_screen.hpp"
#include "support/analytics/analytics_recorder.hpp"
#include "support/app/app_context_fixture.hpp"
#include "support/app/tutorial_walkthrough.hpp"

namespace tessaline::composition {
namespace {

namespace keys = app::content::screen_keys;
namespace sig = app::signals;
using app::states::TutorialCompletedState;

class TutorialFlowTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (machine) Driver().RunFor(1500);
    }
    // Starts the game; once the remote settings are live (before the tutorial screen opens) `configure` may
    // change them.
    void Start(const std::function<void(app::config::GeneralSettingsConfig&)>& configure = {}) {
        app.withPresentation = true;
        app.Build();
        analytics = std::make_unique<testing::AnalyticsRecorder>(app.Container());
        app.Start();
        auto remote = app.Container().Resolve<app::config::IRemoteSettingsService>();
        ASSERT_TRUE(Driver().RunUntil(
            [&] {
                auto root = remote->GetConfig();
                return root && root->data && root->data->configs;
            },
            1200));
        general = app.Container().Resolve<app::config::GeneralSettingsConfigProvider>();
        if (configure) configure(general->GetConfigInstance());
        machine = app.Container().Resolve<app::states::AppStateMachine>();
        screens = app.Container().Resolve<app::states::IScreenFlow>();
        bus = app.Container().Resolve<engine::signals::SignalBus>();
        user = app.Container().Resolve<app::save::User>();
        lifes = app.Container().Resolve<game::field::Lifes>();
        loader = app.Container().Resolve<levels::ILevelLoader>();
        ads = app.Container().Resolve<tessaline::testing::RecordingAdsFront>();
        walk = std::make_unique<testing::TutorialWalkthrough>(app.Presentation()->Scene(), Driver(), *bus);
    }
    void StartClassic() {
        Start([](auto& s) { s.new_tutorial = false; });
    }
    testing::EngineDriver& Driver() { return app.Driver(); }
    bool Completed() { return machine->IsCurrent<TutorialCompletedState>(); }
    // step_order of each "g_tutorial_step" report, and the placement of the last.
    std::vector<int> StepReports(std::string* placement = nullptr) {
        std::vector<int> out;
        for (const auto& e : analytics->Events())
            if (e.name == "g_tutorial_step") {
                out.push_back(std::stoi(e.parameters["step_order"].get<std::string>()));
                if (placement) *placement = e.parameters["placement"].get<std::string>();
            }
        return out;
    }
    template <class S>
    std::shared_ptr<std::vector<S>> Record() {
        auto list = std::make_shared<std::vector<S>>();
        subscriptions.push_back(bus->Subscribe<S>([list](const S& s) { list->push_back(s); }));
        return list;
    }
    static std::vector<int> Range(int from, int to) {
        std::vector<int> out;
        for (int i = from; i <= to; ++i) out.push_back(i);
        return out;
    }

    testing::AppContextFixture app;
    std::shared_ptr<app::config::GeneralSettingsConfigProvider> general;
    std::shared_ptr<app::states::AppStateMachine> machine;
    std::shared_ptr<app::states::IScreenFlow> screens;
    std::shared_ptr<engine::signals::SignalBus> bus;
    std::shared_ptr<app::save::User> user;
    std::shared_ptr<game::field::Lifes> lifes;
    std::shared_ptr<levels::ILevelLoader> loader;
    std::shared_ptr<tessaline::testing::RecordingAdsFront> ads;
    std::unique_ptr<testing::AnalyticsRecorder> analytics;
    std::unique_ptr<testing::TutorialWalkthrough> walk;
    std::vector<engine::signals::Subscription> subscriptions;
};

// The classic sequence: hands 0 to 6 and seven step reports; the player's chain must follow the queue, and
// no chain of the tutorial costs a life.
TEST_F(TutorialFlowTest, TheClassicTutorialRunsSevenStepsAndKeepsTheChainToTheQueue) {
    StartClassic();
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::TutorialScreen>(); }, 900));
    auto hideOnce = Record<sig::GameplaySignal::HideOnceAnimation>();
    auto unselected = Record<sig::GameplaySignal::UnselectedWords>();
    auto ended = Record<sig::TutorialSignals::SequenceEnded>();
    ASSERT_TRUE(walk->CloseIntro());
    ASSERT_TRUE(walk->WaitForStep());
    ASSERT_EQ(loader->LevelInfo()->id, levels::kTutorialLevelId);
    const int lives = lifes->Count().Value();

    // Step 0 shows Apple, Banana, Cherry. A chain that starts at Cherry is dropped at once; the first two
    // alone are taken back on release without a merge.
    auto tiles = walk->AnnouncedTiles();
    ASSERT_EQ(tiles.size(), 3u);
    EXPECT_EQ(tiles[0]->Word, "Apple");
    testing::DragOverTiles(app.Presentation()->Scene(), Driver(), {tiles[2], tiles[1]});
    EXPECT_FALSE(hideOnce->empty());
    Driver().RunFor(700);
    unselected->clear();
    testing::DragOverTiles(app.Presentation()->Scene(), Driver(), {tiles[0], tiles[1]});
    Driver().RunFor(700);
    EXPECT_FALSE(unselected->empty());
    EXPECT_EQ(walk->stepsCompleted, 0);
    EXPECT_TRUE(tiles[0]->GetSceneObject().IsActiveInHierarchy());
    EXPECT_EQ(lifes->Count().Value(), lives);

    testing::DragOverTiles(app.Presentation()->Scene(), Driver(), tiles);
    Driver().RunFor(700);
    EXPECT_EQ(walk->stepsCompleted, 1);
    ASSERT_TRUE(walk->PlayUntil([&] { return Completed(); }));
    EXPECT_EQ(walk->hands, Range(0, 6));
    EXPECT_EQ(StepReports(), Range(1, 7));
    EXPECT_EQ(ended->size(), 1u);
    EXPECT_EQ(lifes->Count().Value(), lives);
    EXPECT_TRUE(user->IsTutorialFinished());
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::TutorialWinScreen>(); }, 120));
    EXPECT_FALSE(screens->IsScreenShown<keys::TutorialScreen>());
}

// A tutorial level without a batch left for the plus step: the tap on the tutorial's plus button still ends
// the step instead of leaving the tutorial waiting for good.
TEST_F(TutorialFlowTest, ThePlusStepEndsAlsoWhenNoBatchIsLeft) {
    engine::signals::Subscription noBatch;
    Start([&](auto& s) {
        s.new_tutorial = false;
        noBatch = app.Container().Resolve<engine::signals::SignalBus>()->Subscribe<sig::GameplaySignal::LevelLoaded>(
            [](const sig::GameplaySignal::LevelLoaded& l) {
                if (l.LevelInfo && l.LevelInfo->id == levels::kTutorialLevelId) l.LevelInfo->wordsPlus = 0;
            });
    });
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::TutorialScreen>(); }, 900));
    ASSERT_TRUE(walk->CloseIntro());
    ASSERT_TRUE(walk->PlayUntil([&] { return walk->hands.size() == 6u; }));
    EXPECT_EQ(walk->hands, Range(0, 5));
    EXPECT_EQ(StepReports(), Range(1, 5));
}

// The hand of step 0 (three tiles): it fades in on the first tile, slides to the second and third (0.5 s
// each), outlining them once each, and clears the drawing at the end of each pass. A touch on a tile hides
// and freezes it; 350 ms after the release it is back; the plus step's hand taps the plus button.
TEST_F(TutorialFlowTest, TheHandSlidesOverTheStepsTilesAndStepsAsideWhileThePlayerDrags) {
    StartClassic();
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::TutorialScreen>(); }, 900));
    ASSERT_TRUE(walk->CloseIntro());
    ASSERT_TRUE(walk->WaitForStep());
    auto found = app.Presentation()->Scene().FindObjectsOfType<screens::TutorialScreen>();
    ASSERT_EQ(found.size(), 1u);
    auto& screen = *found[0];
    const auto tiles = walk->AnnouncedTiles();
    ASSERT_EQ(tiles.size(), 3u);
    Driver().RunFrames(1);
    ASSERT_TRUE(screen.CurrentSequence());
    EXPECT_TRUE(screen.IsHandShown());
    // One pass: 0.3 s fade in, 0.5 + 0.5 s of slides, 0.3 s fade out, 0.3 s shrink, 1 s pause.
    EXPECT_NEAR(screen.CurrentSequence()->Duration(false), 2.9f, 1e-3f);
    // Within one pass the hand has passed all three tiles, in order, outlining each.
    ASSERT_TRUE(Driver().RunUntil([&] { return screen.PassedTiles().size() == 3u; }, 2900));
    EXPECT_EQ(screen.PassedTiles(), tiles);
    for (auto* t : tiles) EXPECT_TRUE(t->outlineView && t->outlineView->IsActiveSelf()) << t->Word;
    // The pass ends: drawing and outlines cleared, the next pass begins.
    EXPECT_TRUE(Driver().RunUntil([&] { return screen.PassedTiles().size() < 3u; }, 2900));

    // The player touches a tile: hidden and frozen; back 350 ms after the release.
    engine::input::ScriptedPointer pointer(engine::input::PointerInput::For(app.Presentation()->Scene()));
    pointer.Press(engine::ui::GetScreenCenter(tiles[0]->GetSceneObject()));
    Driver().RunFrames(2);
    EXPECT_FALSE(screen.IsHandShown());
    pointer.Release();
    Driver().RunFor(200);
    EXPECT_FALSE(screen.IsHandShown());
    Driver().RunFor(300);
    EXPECT_TRUE(screen.IsHandShown());

    // On to the plus step: the hand taps the plus button and outlines nothing.
    ASSERT_TRUE(walk->PlayUntil([&] { return walk->hands.size() == 5u; }));
    Driver().RunFor(300);
    EXPECT_TRUE(screen.IsPlusButtonHand());
    EXPECT_TRUE(screen.IsHandShown());
}

// The word-queue form: six steps, the plus step at index 3, the last one without a hand.
TEST_F(TutorialFlowTest, TheWordQueueTutorialRunsItsStepsWithThePlusStepAtThree) {
    Start();
    ASSERT_TRUE(general->GetConfigInstance().new_tutorial);
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::TutorialScreen>(); }, 900));
    auto positions = Record<sig::TutorialSignals::WordsPositions>();
    auto plus = Record<sig::TutorialSignals::PlusButtonPositions>();
    ASSERT_TRUE(walk->CloseIntro());
    ASSERT_TRUE(walk->WaitForStep());
    ASSERT_EQ(loader->LevelInfo()->id, levels::kNewTutorialLevelId);
    const int lives = lifes->Count().Value();
    ASSERT_TRUE(walk->PlayUntil([&] { return Completed(); }));
    EXPECT_EQ(walk->hands, Range(0, 5));
    EXPECT_EQ(StepReports(), Range(1, 6));
    EXPECT_EQ(plus->size(), 1u);
    ASSERT_FALSE(positions->empty());
    EXPECT_FALSE(positions->back().IsShowHand);
    EXPECT_EQ(lifes->Count().Value(), lives);
    EXPECT_TRUE(user->IsTutorialFinished());
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::TutorialWinScreen>(); }, 120));
}

// A skip in the middle of step 2: no report for it, no later step, the same finishing path a second later;
// the tweens of the rest of the game go on.
TEST_F(TutorialFlowTest, ASkipMidStepFinishesTheTutorialAndLeavesOtherTweensAlone) {
    StartClassic();
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::TutorialScreen>(); }, 900));
    ASSERT_TRUE(walk->CloseIntro());
    auto ended = Record<sig::TutorialSignals::SequenceEnded>();
    ASSERT_TRUE(walk->PlayUntil([&] { return walk->hands.size() == 3u; }));
    ASSERT_TRUE(walk->WaitForStep());
    float probeValue = 0;
    auto probe = engine::tween::TweenManager::Current().FromTo<float>([&](const float& v) { probeValue = v; }, 0.0f,
                                                                      1.0f, 30.0f);
    const int banners = ads->bannerRequests;
    bus->Fire(sig::TutorialSignals::SkipTutorial{});
    EXPECT_TRUE(user->IsTutorialFinished());
    Driver().RunFor(500);
    EXPECT_TRUE(ended->empty());
    ASSERT_TRUE(Driver().RunUntil([&] { return Completed(); }, 120));
    EXPECT_EQ(ended->size(), 1u);
    EXPECT_EQ(walk->hands, Range(0, 2));
    EXPECT_EQ(StepReports(), Range(1, 2));
    EXPECT_GT(ads->bannerRequests, banners);
    EXPECT_TRUE(probe->IsActive());
    EXPECT_TRUE(probe->IsPlaying());
    const float before = probeValue;
    Driver().RunFor(200);
    EXPECT_GT(probeValue, before);
    probe->Kill();
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::TutorialWinScreen>(); }, 120));
}

// Skipping a step reports the step of the hand shown last.
TEST_F(TutorialFlowTest, AStepSkipReportsTheStepOfTheHandShownLast) {
    StartClassic();
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::TutorialScreen>(); }, 900));
    ASSERT_TRUE(walk->CloseIntro());
    ASSERT_TRUE(walk->PlayUntil([&] { return walk->hands.size() == 3u; }));
    bus->Fire(sig::TutorialSignals::SkipTutorialStep{});
    std::vector<int> skipped;
    for (const auto& e : analytics->Events())
        if (e.name == "g_tutorial_skipped") skipped.push_back(std::stoi(e.parameters["step_order"].get<std::string>()));
    EXPECT_EQ(skipped, std::vector<int>{3});
}

// A returning player replays the tutorial from the settings: reports say so, and the level index and the
// bonus cadence stay where they were.
TEST_F(TutorialFlowTest, AReplayFromTheSettingsMovesNeitherTheLevelNorTheBonusCadence) {
    app.store->SetString("user", "{\"tutorial_finished\": true, \"current_level_index\": 5}");
    Start();
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::MainMenuScreen>(); }, 1200));
    const int sinceBonus = user->BonusLevelData().LevelsSinceBonus();
    Driver().RunFor(1000);
    screens->ShowScreen<keys::SettingsScreen>(false);
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::SettingsScreen>(); }, 300));
    Driver().RunFor(600);
    bool tapped = false;
    for (auto* b : app.Presentation()->Scene().FindObjectsOfType<engine::ui::Button>())
        if (b->GetSceneObject().GetName() == "playTutorialButton" && b->GetSceneObject().IsActiveInHierarchy()) {
            walk->Tap(b->GetSceneObject());
            tapped = true;
            break;
        }
    ASSERT_TRUE(tapped);
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::TutorialScreen>(); }, 300));
    EXPECT_TRUE(user->IsTutorialFromSettings());
    ASSERT_TRUE(walk->CloseIntro());
    ASSERT_TRUE(walk->PlayUntil([&] { return Completed(); }));
    std::string placement;
    EXPECT_EQ(StepReports(&placement).size(), 6u);
    EXPECT_EQ(placement, "Settings");
    EXPECT_FALSE(user->IsTutorialFromSettings());
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::TutorialWinScreen>(); }, 120));
    Driver().RunFor(1000);
    ASSERT_TRUE(walk->TapAnyButtonUnder("TutorialWinScreen"));
    ASSERT_TRUE(Driver().RunUntil([&] { return loader->HasLevelLoaded() && !Completed(); }, 600));
    EXPECT_EQ(user->LevelIndex(), 5);
    EXPECT_EQ(loader->LevelInfo(), loader->GetLevel(5));
    EXPECT_EQ(user->BonusLevelData().LevelsSinceBonus(), sinceBonus);
}

// Remote settings that give no lives do not freeze the first tutorial: the field takes its chains.
TEST_F(TutorialFlowTest, NoLivesInTheRemoteSettingsStillLetTheTutorialBePlayed) {
    Start([](auto& s) { s.life_count = 0; });
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::TutorialScreen>(); }, 900));
    ASSERT_TRUE(walk->CloseIntro());
    ASSERT_TRUE(walk->PlayUntil([&] { return Completed(); }));
    EXPECT_EQ(StepReports().size(), 6u);
    EXPECT_FALSE(screens->IsScreenShown<keys::FailScreen>());
}

}  // namespace
}  // namespace tessaline::composition
