// The game's analytics in the running game: what a player's road through the menu, a won level, a lost one with
// a second chance, a shuffle, a plus batch and the haptic switch reports, with the values the destinations get.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/signals/gameplay_signals.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/screen_point.hpp"
#include "app/config/config_providers.hpp"
#include "support/services/recording_ads_front.hpp"
#include "support/analytics/analytics_recorder.hpp"
#include "support/composition/full_game_fixture.hpp"

namespace tessaline::composition {
namespace {

namespace keys = app::content::screen_keys;
using G = app::signals::GameplaySignal;
using app::states::GameplayState;
using app::states::LevelCompleteState;

// Adds an analytics recorder to the full game. It is built from the game's container in Configure
// and dropped in Release, so its life is tied to these two hooks and not to the destruction of the
// fixture.
class AnalyticsRoadTest : public testing::FullGameFixture {
protected:
    void Configure(engine::di::Container& c) override { analytics = std::make_unique<testing::AnalyticsRecorder>(c); }
    void Release() override { analytics.reset(); }

    // The gameplay state alone is not enough: the level must be loaded, its screen shown and the
    // board setup over before a test may read the level or drag on it.
    bool LevelReady() {
        return Driver().RunUntil(
            [&] {
                return machine->IsCurrent<GameplayState>() && loader->HasLevelLoaded() &&
                       screens->IsScreenShown<keys::GameplayUi>() && !Manager().IsSetupRunning();
            },
            900);
    }
    // Drags wrong pairs until the life count is zero. The ASSERT leaves this helper only, not the
    // calling test, and keeps the loop from going on when there is no wrong pair to drag.
    void LoseAllLives() {
        while (lifes->Count().Value() > 0) {
            auto pair = WrongPair();
            ASSERT_EQ(pair.size(), 2u);
            Drag(pair);
        }
    }
    // A missing event is reported by name and an empty one is returned, so the caller's checks
    // fail as well but nothing reads an empty optional.
    testing::AnalyticsRecorder::Event Last(const std::string& name) {
        auto e = analytics->Last(name);
        EXPECT_TRUE(e.has_value()) << name;
        return e.value_or(testing::AnalyticsRecorder::Event{});
    }

    std::unique_ptr<testing::AnalyticsRecorder> analytics;
};

TEST_F(AnalyticsRoadTest, AWonLevelReportsItsStartRowsFinishAndMilestoneWithOneLevelOrderAndId) {
    ReturningPlayer(4);
    app->store->SetString("Local", "de");
    Start();
    // No interstitial on this road: the reports are read as the screens follow one another.
    app->Container().Resolve<tessaline::testing::RecordingAdsFront>()->DebugDisableInterstitial();
    ASSERT_TRUE(Tap("MainMenuScreen", "playButton"));
    ASSERT_TRUE(LevelReady());
    Driver().RunFor(700);
    // Taken from the loader once, so that the start, rows and finish reports are all held against
    // the same level.
    const std::string id = loader->LevelInfo()->Id();
    auto start = Last("g_start_level");
    EXPECT_EQ(start.Text("placement"), "Main");
    // Text gives the value as a string, while parameters keeps the JSON type: the same level order
    // is "4" here and the number 4 in the rows report below.
    EXPECT_EQ(start.Text("level_order"), "4");
    EXPECT_EQ(start.Text("level_id"), id);
    EXPECT_EQ(start.Text("local"), "de");
    EXPECT_EQ(start.flags, 11);

    PlusClick();
    auto rows = Last("g_rows_added");
    EXPECT_EQ(rows.parameters["level_order"], 4);  // typed
    EXPECT_EQ(rows.Text("level_id"), id);

    ASSERT_TRUE(PlayToWin());
    auto finish = Last("g_finish_level");
    EXPECT_EQ(finish.Text("level_order"), "4");
    EXPECT_EQ(finish.Text("level_id"), id);
    EXPECT_EQ(finish.Text("local"), "de");
    // The seconds banked with the ones since the last banking, whole.
    EXPECT_EQ(finish.Text("sec_count"), std::to_string(static_cast<int>(user->LastPlayedLevelTimeSpent())));
    // The comparison above would also hold for zero on both sides; this makes sure that some time
    // was really measured.
    EXPECT_GE(std::stoi(finish.Text("sec_count")), 1);
    EXPECT_EQ(finish.Text("daily_level"), "False");
    EXPECT_TRUE(finish.parameters["points_earned"].is_number());

    // The win screen: index 5 is a milestone level, in every window of the first day.
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::WinScreen>(); }, 300));
    Driver().RunFor(500);
    // The level was played at index 4 and winning it moves the player to 5, which is the number in
    // these names and in the next start report.
    EXPECT_EQ(analytics->Count("ua_finish_level_5_d0"), 1);
    EXPECT_EQ(analytics->Count("ua_finish_level_5_d3"), 1);
    EXPECT_EQ(analytics->Count("ua_finish_level_5_d7"), 1);
    EXPECT_TRUE(Last("ua_finish_level_5_d0").params.empty());

    // No interstitial between the levels: the reports of the next start are read at once.
    app->Container().Resolve<app::config::InterPlacementConfigProvider>()->GetConfigInstance().result_start = false;
    // The tap is tried again on each pass until it succeeds, since the button need not be ready as
    // soon as the screen is shown. The first success ends the wait.
    ASSERT_TRUE(Driver().RunUntil([&] { return Tap("WinScreen", "newGameButton"); }, 300));
    ASSERT_TRUE(LevelReady());
    Driver().RunFor(700);
    auto next = Last("g_start_level");
    // The placement tells where the level was started from: "Main" for the menu earlier, "Win" for
    // this button.
    EXPECT_EQ(next.Text("placement"), "Win");
    EXPECT_EQ(next.Text("level_order"), "5");
    // Read from the loader again, because the id kept above belongs to the level already won.
    EXPECT_EQ(next.Text("level_id"), loader->LevelInfo()->Id());
}

TEST_F(AnalyticsRoadTest, ALostLevelReportsTheSecondChanceThenTheFailAndTheRestart) {
    ReturningPlayer(3);
    Start();
    EnterLevel();
    const std::string id = loader->LevelInfo()->Id();
    LoseAllLives();
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::FailScreen>(); }, 120));
    Driver().RunFor(1000);
    auto shown = Last("g_second_chance_show");
    EXPECT_EQ(shown.Text("level_order"), "3");
    EXPECT_EQ(shown.Text("level_id"), id);

    // The second chance: a rewarded video, then the level plays on.
    auto ads = app->Container().Resolve<tessaline::testing::RecordingAdsFront>();
    // The video has to be loaded before the button is tapped, as the steps below rely on its
    // overlay appearing.
    ASSERT_TRUE(Driver().RunUntil([&] { return ads->RewardedReady(); }, 60 * 5));
    ASSERT_TRUE(Tap("FailScreen", "getMoreLives"));
    ASSERT_TRUE(Driver().RunUntil([&] { return ads->Overlay() != nullptr; }, 120));
    // Runs 200 ms past the length of the video, so that closing it counts as watched and not as
    // broken off.
    Driver().RunFor(ads->rewardedDurationMs + 200);
    ads->CloseOverlay();  // watched to its end and closed
    ASSERT_TRUE(Driver().RunUntil([&] { return analytics->Count("g_second_chance_action") == 1; }, 600));
    auto action = Last("g_second_chance_action");
    EXPECT_EQ(action.Text("action"), "NoLives");
    EXPECT_EQ(action.Text("level_order"), "3");
    // The fail screen must be gone before lives are lost again; otherwise the next wait for it
    // would be met by the old one.
    ASSERT_TRUE(Driver().RunUntil([&] { return !screens->IsScreenShown<keys::FailScreen>(); }, 600));
    Driver().RunFor(500);

    LoseAllLives();
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::FailScreen>(); }, 120));
    Driver().RunFor(1000);
    // Cleared after the second loss, so the exact list below holds only what the restart sends. It
    // also shows that the fail is reported on leaving the level, just before the new start, and
    // not when the last life goes.
    analytics->Clear();
    ASSERT_TRUE(Tap("FailScreen", "restartButton"));
    ASSERT_TRUE(LevelReady());
    Driver().RunFor(700);
    ASSERT_EQ(analytics->Names(), (std::vector<std::string>{"g_fail_level", "g_start_level"}));
    auto fail = analytics->Events()[0];
    EXPECT_EQ(fail.Text("placement"), "NoLives");
    EXPECT_EQ(fail.Text("level_order"), "3");
    EXPECT_EQ(fail.Text("level_id"), id);
    // Counts the one rewarded continuation taken above; the second loss was not continued.
    EXPECT_EQ(fail.Text("second_chance"), "1");
    EXPECT_FALSE(fail.params.Contains("local"));
    EXPECT_EQ(analytics->Events()[1].Text("placement"), "NoLives");
}

TEST_F(AnalyticsRoadTest, NoMovesReportsTheShuffleOfferAndTheShuffleWithATypedRandomLevel) {
    ReturningPlayer(4);
    Start();
    EnterLevel();
    Drag(CorrectChain(2));
    // Calls the end of the game directly instead of playing until the board has no moves left.
    service->FinishedGame();
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::NoMoreMovesScreen>(); }, 120));
    Driver().RunFor(1000);
    auto offer = Last("g_shuffle_show");
    EXPECT_EQ(offer.Text("level_order"), "4");
    // Two forms in one event: random_level is a JSON boolean, while ads_removed is read as the
    // text "False".
    EXPECT_TRUE(offer.parameters["random_level"].is_boolean());
    EXPECT_EQ(offer.Text("ads_removed"), "False");
    ASSERT_TRUE(Tap("NoMoreMovesScreen", "shuffleButton"));
    auto shuffle = Last("g_shuffle_action");
    EXPECT_EQ(shuffle.Text("action"), "Shuffle");
    // Compares the whole key list in order, so an added, missing or moved parameter fails.
    EXPECT_EQ(shuffle.params.Keys(),
              (std::vector<std::string>{"action", "level_order", "level_id", "random_level", "ads_removed"}));
}

TEST_F(AnalyticsRoadTest, TheHapticSwitchReportsTheNewStateAndTheStoredLevelIndexTyped) {
    ReturningPlayer(4);
    Start();
    EnterLevel();
    ASSERT_TRUE(Tap("GameplayUi", "PauseButton"));
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::PauseDialog>(); }, 60));
    Driver().RunFor(1600);
    ASSERT_TRUE(Tap("PauseDialog", "hapticToggle"));
    auto haptic = Last("s_change_haptic");
    // The report carries the state after the tap, so false means that the haptics were on before.
    EXPECT_EQ(haptic.parameters["haptic_new"], false);
    // A JSON number never equals a string, so a level order sent as "4" would fail here.
    EXPECT_EQ(haptic.parameters["level_order"], 4);
}

}  // namespace
}  // namespace tessaline::composition
