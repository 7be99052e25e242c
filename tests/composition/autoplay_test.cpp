// Autoplay in the running game: a new player's levels are won through the scene's pointer, one line each,
// and the next run goes on from the saved level.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "app/save/user.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/states/level_play_states.hpp"
#include "app/states/menu_states.hpp"
#include "composition/autoplay.hpp"
#include "composition/drivers.hpp"
#include "platform/time/manual_clock.hpp"
#include "support/services/recording_ads_front.hpp"
#include "support/app/app_context_fixture.hpp"

namespace tessaline::composition {

namespace keys = app::content::screen_keys;
namespace {

TEST(Autoplay, NewPlayerWinsLevelsInOrderAndTheNextRunGoesOnFromTheSavedLevel) {
    auto store = std::make_shared<platform::storage::MemoryKeyValueStore>();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        testing::AppContextFixture app;
        app.store = store;
        app.withPresentation = true;
        app.Start();
        auto context = MakeAutoplayContext(app.Container(), app.Driver().Loop(), app.Presentation()->Scene());
        AutoplayOptions options;
        options.levels = 2;
        std::ostringstream out;
        const auto results = RunAutoplay(context, options, out);
        ASSERT_EQ(results.size(), 2u) << out.str();
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(results[static_cast<std::size_t>(i)].result, "win") << out.str();
            EXPECT_EQ(results[static_cast<std::size_t>(i)].levelNumber, 1 + run * 2 + i);
            EXPECT_FALSE(results[static_cast<std::size_t>(i)].id.empty());
        }
        EXPECT_NE(out.str().find("autoplay: 2 of 2 levels won"), std::string::npos);
        auto user = app.Container().Resolve<app::save::User>();
        EXPECT_TRUE(user->IsTutorialFinished());
        EXPECT_EQ(user->LevelIndex(), 3 + run * 2);
        app.Driver().RunFor(1500);
    }
}

// A win the store cannot keep is reported as unsaved, and the run ends there.
TEST(Autoplay, AWinThatCannotBeSavedIsNotReportedAsWon) {
    auto store = std::make_shared<platform::storage::MemoryKeyValueStore>();
    testing::AppContextFixture app;
    app.store = store;
    app.withPresentation = true;
    app.Start();
    store->SetReadOnly(true);
    auto context = MakeAutoplayContext(app.Container(), app.Driver().Loop(), app.Presentation()->Scene());
    AutoplayOptions options;
    options.levels = 2;
    std::ostringstream out;
    const auto results = RunAutoplay(context, options, out);
    ASSERT_EQ(results.size(), 1u) << out.str();
    EXPECT_EQ(results[0].result, "unsaved") << out.str();
    EXPECT_EQ(out.str().find("result=win"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("autoplay: 0 of 2 levels won"), std::string::npos) << out.str();
}

// With the free shuffles spent, the no-more-moves screen's shuffle opens a rewarded video: the autoplay
// watches it, closes it, and wins the reloaded level.
TEST(Autoplay, ShuffleThroughARewardedVideoWhenNoFreeShuffleIsLeft) {
    testing::AppContextFixture app;
    app.withPresentation = true;
    app.Start();
    auto& bus = *app.Container().Resolve<engine::signals::SignalBus>();
    engine::scene::ObjectPtr<engine::scene::Component> field;
    auto ready = bus.Subscribe<app::signals::GameplaySignal::OnGameFieldReady>(
        [&](const app::signals::GameplaySignal::OnGameFieldReady& s) { field = s.GamePlayFieldManager; });
    auto context = MakeAutoplayContext(app.Container(), app.Driver().Loop(), app.Presentation()->Scene());
    context.field = [&] { return game::FieldHandlerOf(field); };
    std::ostringstream out;
    ASSERT_EQ(RunAutoplay(context, AutoplayOptions{}, out).front().result, "win") << out.str();

    auto user = app.Container().Resolve<app::save::User>();
    user->SetShuffleBooster(-user->ShuffleCount());
    ASSERT_EQ(user->ShuffleCount(), 0);
    context.stateMachine->Enter<app::states::GameplayState>();
    app.Driver().RunFor(3000);
    ASSERT_TRUE(context.levelLoader->HasLevelLoaded());
    const int level = user->LevelIndex();
    bus.Fire<app::signals::GameplaySignal::MovesLeft>();
    app.Driver().RunFor(1000);
    ASSERT_TRUE(context.screens->IsScreenShown<keys::NoMoreMovesScreen>());

    const auto results = RunAutoplay(context, AutoplayOptions{}, out);
    ASSERT_EQ(results.size(), 1u) << out.str();
    EXPECT_EQ(results[0].result, "win") << out.str();
    EXPECT_EQ(results[0].levelNumber, level);
    auto ads = app.Container().Resolve<tessaline::testing::RecordingAdsFront>();
    ASSERT_TRUE(ads);
    EXPECT_NE(std::find(ads->requests.begin(), ads->requests.end(), "rewarded:shuffleWords"), ads->requests.end());
    EXPECT_EQ(ads->Overlay(), nullptr);
    app.Driver().RunFor(1500);
}

// The first trash level of the sequence is won with the broom: with the starting stock, and with none left
// through the rewarded video that refills it.
TEST(Autoplay, SweepsATrashLevelWithTheBroom) {
    for (const bool stockLeft : {true, false}) {
        SCOPED_TRACE(stockLeft ? "with a broom" : "without a broom");
        testing::AppContextFixture app;
        app.withPresentation = true;
        app.Start();
        auto context = MakeAutoplayContext(app.Container(), app.Driver().Loop(), app.Presentation()->Scene());
        auto user = app.Container().Resolve<app::save::User>();
        // The loader knows the authored levels once the start-up has run.
        app.Driver().RunUntil(
            [&] {
                return context.stateMachine->IsCurrent<app::states::MainMenuState>() ||
                       context.screens->IsScreenShown<keys::TutorialScreen>();
            },
            60 * 60);
        int trashIndex = 0;
        for (int i = 1; i < 60 && !trashIndex; ++i) {
            auto level = context.levelLoader->GetLevel(i);
            ASSERT_NE(level, nullptr) << i;
            const auto categories = level->Categories();
            if (std::find(categories.begin(), categories.end(), "trashCategory") != categories.end()) trashIndex = i;
        }
        ASSERT_GT(trashIndex, 0) << "no trash level among the first 60";
        user->SetLevelIndex(trashIndex);  // the autoplay skips the new player's tutorial
        if (!stockLeft) user->ChangeBroomBoosterCount(-user->GetBroomBoosterCount());

        std::ostringstream out;
        const auto results = RunAutoplay(context, AutoplayOptions{}, out);
        ASSERT_EQ(results.size(), 1u) << out.str();
        EXPECT_EQ(results[0].result, "win") << out.str();
        EXPECT_EQ(results[0].levelNumber, trashIndex);
        EXPECT_GE(results[0].sweeps, 1) << out.str();
        EXPECT_NE(out.str().find(" sweeps="), std::string::npos) << out.str();
        auto ads = app.Container().Resolve<tessaline::testing::RecordingAdsFront>();
        ASSERT_TRUE(ads);
        const bool video = std::find(ads->requests.begin(), ads->requests.end(), "rewarded:broom_booster_using") !=
                           ads->requests.end();
        if (!stockLeft)
            EXPECT_TRUE(video);
        else if (results[0].sweeps == 1)
            EXPECT_FALSE(video) << "the starting broom needs no video";
        app.Driver().RunFor(1500);
    }
}

// A quit (the window's close) ends the autoplay: the frame that delivers the notice is the last one it runs,
// the level under way reports "quit", and the run counts as a normal end.
TEST(Autoplay, StopsAtTheQuitNotice) {
    testing::AppContextFixture app;
    app.withPresentation = true;
    app.Start();
    auto context = MakeAutoplayContext(app.Container(), app.Driver().Loop(), app.Presentation()->Scene());
    auto& loop = app.Driver().Loop();
    auto user = app.Container().Resolve<app::save::User>();
    int firstLevel = -1;
    int framesAfterDelivery = 0;
    auto watch = loop.AddPhaseHandler(engine::loop::Phase::Update, [&] {
        if (loop.Notices().IsQuitDelivered()) ++framesAfterDelivery;
        if (firstLevel < 0 && user->IsTutorialFinished() && user->LevelIndex() > 0) firstLevel = user->LevelIndex();
        if (firstLevel > 0 && user->LevelIndex() > firstLevel && !loop.Notices().IsQuitRequested())
            loop.RequestQuit();  // once the first level is won
    });
    AutoplayOptions options;
    options.levels = 5;
    std::ostringstream out;
    const auto results = RunAutoplay(context, options, out);
    EXPECT_TRUE(loop.Notices().IsQuitDelivered());
    EXPECT_EQ(framesAfterDelivery, 1);
    ASSERT_EQ(results.size(), 2u) << out.str();
    EXPECT_EQ(results[0].result, "win");
    EXPECT_EQ(results[1].result, "quit");
    EXPECT_NE(out.str().find("autoplay: 1 of 5 levels won (stopped by quit)"), std::string::npos) << out.str();
    EXPECT_EQ(RunAutoplay(context, 5, out), 0);
}

// A folder where the daily challenge is open: level 8, the window of February 2026 (to March 3), the clock on
// March 2; tutorials as given.
void DailyFolder(platform::storage::MemoryKeyValueStore& store, const std::string& tutorials) {
    store.SetString("user", R"({"tutorial_finished": true, "current_level_index": 8,
        "daily_challenge_data": {"daily_challenge_data_list": {},
          "daily_challenge_start_date_time": "02/01/2026 10:00:00",
          "daily_challenge_start_date": "02/01/2026 00:00:00", "daily_challenge_end_date": "03/03/2026 00:00:00",
          "daily_challenge_tutorials": )" +
                                tutorials + R"(, "daily_challenge_force_today": false,
          "daily_challenge_force_today_date": "02/01/2026 00:00:00"}})");
}

void AtMarch2(testing::AppContextFixture& app) {
    auto clock =
        std::dynamic_pointer_cast<platform::time::ManualClock>(app.Container().Resolve<platform::time::IClock>());
    ASSERT_NE(clock, nullptr);
    clock->SetNow(platform::time::DateTime(2026, 3, 2, 10, 0, 0, platform::time::DateTimeKind::Utc));
}

// A past day of the previous month, reached with the calendar's arrow, is played from the main menu with its
// clue panel and won; its greeting and tutorials on the way are gone through as a player does (the calendar's
// tutorial starts today's day, which is left from its panel); the win screen leads back to the menu, and the
// calendar then shows the day completed.
TEST(Autoplay, PlaysTheDailyDayAskedForThroughTheCalendarAndWinsIt) {
    testing::AppContextFixture app;
    DailyFolder(*app.store, "[]");
    app.withPresentation = true;
    app.Build();
    AtMarch2(app);
    app.Start();
    auto context = MakeAutoplayContext(app.Container(), app.Driver().Loop(), app.Presentation()->Scene());
    AutoplayOptions options;
    options.daily = ParseDailyDate("2026-02-10");
    ASSERT_TRUE(options.daily);
    std::ostringstream out;
    const auto results = RunAutoplay(context, options, out);
    ASSERT_EQ(results.size(), 1u) << out.str();
    EXPECT_EQ(results[0].result, "win") << out.str();
    EXPECT_EQ(results[0].kind, "daily");
    EXPECT_EQ(results[0].levelNumber, 2) << "the second day record: the tutorial's day came first, left from its panel";
    EXPECT_NE(out.str().find("level 2 id=" + results[0].id + " kind=daily result=win"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("autoplay: 1 of 1 daily levels won"), std::string::npos) << out.str();
    EXPECT_EQ(AutoplayExitCode(context, options, results), 0);

    auto user = app.Container().Resolve<app::save::User>();
    const auto& data = user->DailyChallengeData();
    EXPECT_EQ(data.GetChallengeState(platform::time::DateTime(2026, 2, 10), platform::time::DateTime(2026, 3, 2)),
              app::save::DayChallengeState::Completed);
    for (auto tutorial : {app::save::TutorialType::DailyChallengeGreeting, app::save::TutorialType::DailyChallengeMenu,
                          app::save::TutorialType::DailyChallengeLevel})
        EXPECT_TRUE(data.IsTutorialPassed(tutorial)) << static_cast<int>(tutorial);
    EXPECT_TRUE(context.stateMachine->IsCurrent<app::states::MainMenuState>());
    EXPECT_EQ(user->LevelIndex(), 8) << "a daily win leaves the default level as it was";
    app.Driver().RunFor(1500);
}

// What the autoplay reports when the day cannot be played: the daily not open yet on the folder, a day after
// today, a day already completed; and --daily without the debug tools plays nothing.
TEST(Autoplay, ADailyDayThatCannotBePlayedIsReportedAndNothingIsPlayed) {
    struct Case {
        const char* name;
        bool dailyOpen;
        const char* day;
        bool debugTools;
        const char* result;  // none: nothing is played
    };
    const Case cases[] = {
        {"a player before the daily opens", false, "2026-03-01", true, "locked"},
        {"after today", true, "2026-03-03", true, "unavailable"},
        {"completed already", true, "2026-02-10", true, "unavailable"},
        {"without the debug tools", true, "2026-03-01", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::AppContextFixture app;
        if (c.dailyOpen)
            DailyFolder(*app.store, "[0, 1, 2]");
        else
            app.store->SetString("user", R"({"tutorial_finished": true, "current_level_index": 2})");
        app.withPresentation = true;
        app.debugTools = c.debugTools;
        app.Build();
        AtMarch2(app);
        app.Start();
        if (std::string(c.name) == "completed already")
            app.Container().Resolve<app::save::User>()->DailyChallengeData().UpdateChallengeData(
                "a-daily-level", platform::time::DateTime(2026, 2, 10), app::save::DayChallengeState::Completed);
        std::ostringstream out;
        const int code = AutoplayDriver(1, out, 0, ParseDailyDate(c.day))(app.Container(), app.Driver().Loop(),
                                                                          app.Presentation()->Scene());
        EXPECT_EQ(code, 1) << out.str();
        if (c.result)
            EXPECT_NE(out.str().find(std::string("kind=daily result=") + c.result), std::string::npos) << out.str();
        else
            EXPECT_NE(out.str().find("--daily needs the debug tools"), std::string::npos) << out.str();
        auto loader = app.Container().Resolve<levels::ILevelLoader>();
        EXPECT_FALSE(loader->HasLevelLoaded() &&
                     loader->LevelInfo()->GetLevelType() == levels::LevelType::DailyChallenge);
        app.Driver().RunFor(1500);
    }
}

TEST(Autoplay, ReadsTheDailyDateOnlyAsYearMonthDay) {
    EXPECT_EQ(ParseDailyDate("2026-02-28"), platform::time::DateTime(2026, 2, 28));
    for (const char* text : {"2026-02-30", "2026-2-28", "26-02-28", "2026/02/28", "2026-02-28T00:00", "", "abcd-ef-gh"})
        EXPECT_FALSE(ParseDailyDate(text).has_value()) << text;
}

TEST(Autoplay, LineNamesTheLevelItsKindResultChainsAndTime) {
    AutoplayLevelResult r{3, "level-c", "win", 7, 1.234};
    EXPECT_EQ(FormatAutoplayLine(r), "level 3 id=level-c kind=default result=win chains=7 time=1.23s");
    r.id.clear();
    r.result = "no_level";
    r.kind = "bonus";
    EXPECT_EQ(FormatAutoplayLine(r), "level 3 id=- kind=bonus result=no_level chains=7 time=1.23s");
}

TEST(Autoplay, MissingServicesStopBeforePlaying) {
    std::ostringstream out;
    EXPECT_EQ(RunAutoplay(AutoplayContext{}, 2, out), 1);
    EXPECT_NE(out.str().find("not started"), std::string::npos);
}

}  // namespace
}  // namespace tessaline::composition
