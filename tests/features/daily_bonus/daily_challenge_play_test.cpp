// The daily-challenge manager on the running game's composition: the window on the UTC month and "today" in
// local time on the game's clock (month ends, a new year, a zone change, a daylight-saving day), the main
// menu's button, the level of each day, the unfinished play settled at the next menu, and the broken dates.
#include <gtest/gtest.h>

#include "app/config/config_providers.hpp"
#include "app/ports/daily_bonus/i_daily_challenge_manager.hpp"
#include "app/save/user.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/signals/signal_bus.hpp"
#include "features/daily_bonus/daily/daily_challenge_manager.hpp"
#include "platform/time/manual_clock.hpp"
#include "support/analytics/analytics_recorder.hpp"
#include "support/app/app_context_fixture.hpp"

namespace tessaline::features::daily_bonus {
namespace {

using platform::time::DateTimeKind;
using Button = app::ports::daily_bonus::ButtonState;

// A started game with the daily feature switched on, and shortcuts to move its clock, win a level
// and read the stored window. It is a plain struct rather than a gtest fixture so that a table
// test can build a new one for every case.
struct DailyGame {
    tessaline::testing::AppContextFixture game;
    std::shared_ptr<DailyChallengeManager> manager;
    std::shared_ptr<platform::time::ManualClock> clock;
    std::shared_ptr<app::save::User> user;
    std::unique_ptr<tessaline::testing::AnalyticsRecorder> analytics;

    // The game has to be started before anything is resolved from its container. The settings are
    // put in place before a test fires its first signal, since a won level is what opens the
    // window.
    DailyGame() {
        game.Start();
        manager = game.Container().Resolve<DailyChallengeManager>();
        // The cast gives null if the composition binds another kind of clock, and At would then
        // dereference it.
        clock =
            std::dynamic_pointer_cast<platform::time::ManualClock>(game.Container().Resolve<platform::time::IClock>());
        user = game.Container().Resolve<app::save::User>();
        auto& s = Settings();
        s.enable = true;
        s.force_start = false;
        s.localization = "en, de";
        s.start_after_level = 5;
        s.level_order = "";
        analytics = std::make_unique<tessaline::testing::AnalyticsRecorder>(game.Container());
    }
    // A reference to the live configuration, not a copy: tests change it in the middle of a run
    // and the manager answers by the new values.
    app::config::DailySettingsConfig& Settings() {
        return game.Container().Resolve<app::config::DailySettingsConfigProvider>()->GetConfigInstance();
    }
    // The clock at a local reading of the zone.
    void At(DateTime local, const char* zone) {
        // The zone comes first because SetNow takes a local reading. Changing the zone alone keeps
        // the instant, as the day-state test shows, so the opposite order would shift the reading
        // just set.
        clock->SetTimeZone(zone);
        clock->SetNow(local);
    }
    // A default level is won at the given level index: the window step and the activation run.
    void WinDefaultLevel(int levelIndex = 6) {
        // The index is stored before the signal fires, because the handlers compare it with
        // start_after_level. The level in the signal is a blank one.
        user->SetLevelIndex(levelIndex);
        auto level = std::make_shared<levels::LevelInfo>();
        game.Container().Resolve<engine::signals::SignalBus>()->Fire(
            app::signals::GameplaySignal::LevelCompleted{level});
    }
    // An unset date reads as an empty string, so a test can check that no window was opened.
    std::string StartText() const { return user->DailyChallengeData().StartDateText().value_or(""); }
    std::string EndText() const { return user->DailyChallengeData().EndDateText().value_or(""); }
};

// The window starts on the first day of the UTC month and ends 30 days later, one day per authored
// level. 01:30 on April 1st in Moscow (UTC+3) is 22:30 on March 31st in UTC, so the window is
// March 1st to 31st and today, April 1st locally, is clamped to the 31st. 23:30 on December 31st
// in New York (UTC-5) is 04:30 on January 1st in UTC, so January opens. In 2028 February has 29
// days, so 30 days after the 1st is March 2nd.
TEST(DailyChallengeWindow, StartsOnTheFirstOfTheUtcMonthAndEndsAfterTheSequenceWhateverTheZone) {
    struct Case {
        const char* name;
        DateTime local;
        const char* zone;
        const char* start;
        const char* end;  // 31 authored daily levels
        DateTime today;
    };
    const Case cases[] = {
        {"the 20th, UTC", DateTime(2026, 1, 20, 10, 0, 0), "UTC", "01/01/2026 00:00:00", "01/31/2026 00:00:00",
         DateTime(2026, 1, 20)},
        {"local April 1st while UTC is still in March", DateTime(2026, 4, 1, 1, 30, 0), "Europe/Moscow",
         "03/01/2026 00:00:00", "03/31/2026 00:00:00", DateTime(2026, 3, 31)},
        {"New Year's Eve in New York is already January in UTC", DateTime(2026, 12, 31, 23, 30, 0), "America/New_York",
         "01/01/2027 00:00:00", "01/31/2027 00:00:00", DateTime(2026, 12, 31)},
        {"the daylight-saving day in Berlin", DateTime(2026, 3, 29, 3, 30, 0), "Europe/Berlin", "03/01/2026 00:00:00",
         "03/31/2026 00:00:00", DateTime(2026, 3, 29)},
        {"February of a leap year", DateTime(2028, 2, 29, 12, 0, 0), "UTC", "02/01/2028 00:00:00",
         "03/02/2028 00:00:00", DateTime(2028, 2, 29)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own game, because a window once opened keeps its start date.
        DailyGame g;
        g.At(c.local, c.zone);
        g.WinDefaultLevel();
        EXPECT_TRUE(g.manager->IsActivated());
        EXPECT_EQ(g.StartText(), c.start);
        EXPECT_EQ(g.EndText(), c.end);
        // GetToday is the local date, clamped to the window's end (the New York case lies before the start).
        const DateTime end = *g.user->DailyChallengeData().EndDate();
        EXPECT_EQ(g.manager->GetToday(), c.today > end ? end : c.today);
    }
}

// The start stays on May 1st although the second win comes in July. Only the end is worked out
// again, from the sequence in force at that win: two levels give May 1st and 2nd.
TEST(DailyChallengeWindow, StaysWhereItStartedAndFollowsAChangedSequence) {
    DailyGame g;
    g.At(DateTime(2026, 5, 20, 9, 0, 0), "UTC");
    g.WinDefaultLevel();
    g.At(DateTime(2026, 7, 3, 9, 0, 0), "UTC");
    g.Settings().level_order = R"(["9f38aa54-13ca-5a1d-b576-a50a9d3fab40","1945b1ab-2fb8-5de9-8249-37fb59e033ec"])";
    g.WinDefaultLevel(7);
    EXPECT_EQ(g.StartText(), "05/01/2026 00:00:00");
    EXPECT_EQ(g.EndText(), "05/02/2026 00:00:00");
}

// Index 4 is below the configured 5, so the first win does nothing. The second uses index 6, which
// is high enough, so the language alone holds the feature back.
TEST(DailyChallengeWindow, NotBeforeTheConfiguredLevelNorForAnUnlistedLanguage) {
    DailyGame g;
    g.WinDefaultLevel(4);
    EXPECT_FALSE(g.manager->IsActivated());
    EXPECT_EQ(g.manager->GetDailyButtonState(), Button::Locked);
    g.Settings().localization = "fr";
    g.WinDefaultLevel(6);
    EXPECT_FALSE(g.manager->IsActivated());
    EXPECT_EQ(g.StartText(), "");
}

// A day's state is worked out from the clock at each call, so moving the clock or the zone changes
// the answer without another win.
TEST(DailyChallengeDays, StatesFollowTheLocalDateAndTheZone) {
    DailyGame g;
    g.At(DateTime(2026, 6, 10, 12, 0, 0), "UTC");
    g.WinDefaultLevel();
    // 23:30 in UTC is already the 11th in UTC+3.
    g.At(DateTime(2026, 6, 10, 23, 30, 0), "UTC");
    EXPECT_EQ(g.manager->GetChallengeState(DateTime(2026, 6, 11)), DayChallengeState::Unavailable);
    g.clock->SetTimeZone("Europe/Moscow");
    EXPECT_EQ(g.manager->GetChallengeState(DateTime(2026, 6, 11)), DayChallengeState::Available);
    EXPECT_EQ(g.manager->GetToday(), DateTime(2026, 6, 11));
    // The clock set back: later days are unavailable again, the window stays.
    g.At(DateTime(2026, 6, 2, 12, 0, 0), "UTC");
    // June 5th lies inside the window, so it is the clock alone, now at June 2nd, that makes the
    // day unavailable.
    EXPECT_EQ(g.manager->GetChallengeState(DateTime(2026, 6, 5)), DayChallengeState::Unavailable);
    EXPECT_EQ(g.StartText(), "06/01/2026 00:00:00");
}

// Two levels make the window September 1st to 2nd, which is short enough to walk from before
// activation to past its end.
TEST(DailyChallengeButton, LockedNewForcedCompletedAndOverAfterTheLastLocalDay) {
    DailyGame g;
    g.Settings().level_order = R"(["9f38aa54-13ca-5a1d-b576-a50a9d3fab40","1945b1ab-2fb8-5de9-8249-37fb59e033ec"])";
    g.At(DateTime(2026, 9, 1, 10, 0, 0), "Europe/Berlin");
    EXPECT_EQ(g.manager->GetDailyButtonState(), Button::Locked);
    g.WinDefaultLevel();
    EXPECT_EQ(g.manager->GetDailyButtonState(), Button::NewChallenge);

    // The forced offer: once per local day, until the day is played out.
    g.Settings().force_start = true;
    EXPECT_EQ(g.manager->GetDailyButtonState(), Button::ForceChallenge) << "activation stored a time of day";
    // Asked twice on purpose: reading the state must not use up the forced offer.
    EXPECT_EQ(g.manager->GetDailyButtonState(), Button::ForceChallenge);
    g.manager->UpdateChallengeData("x", DateTime(2026, 9, 1), DayChallengeState::Completed);
    // force_start is still on here, so a completed day outranks the forced offer.
    EXPECT_EQ(g.manager->GetDailyButtonState(), Button::CompletedChallenge);
    // 00:05 in Berlin (UTC+2) is still 22:05 on the 1st in UTC, so the new offer follows the local
    // date.
    g.At(DateTime(2026, 9, 2, 0, 5, 0), "Europe/Berlin");
    EXPECT_EQ(g.manager->GetDailyButtonState(), Button::ForceChallenge) << "a new local day";
    g.Settings().force_start = false;

    // The window's last day (Sep 2) stays playable to local midnight, even where UTC has moved on.
    g.At(DateTime(2026, 9, 2, 23, 59, 0), "America/Los_Angeles");
    // 23:59 in Los Angeles (UTC-7) is 06:59 on the 3rd in UTC.
    EXPECT_EQ(g.manager->GetDailyButtonState(), Button::NewChallenge);
    g.At(DateTime(2026, 9, 3, 0, 0, 0), "America/Los_Angeles");
    // Completed here means that the window is over: the 2nd itself was never completed.
    EXPECT_EQ(g.manager->GetDailyButtonState(), Button::CompletedChallenge);
    EXPECT_EQ(g.manager->GetToday(), DateTime(2026, 9, 2)) << "clamped to the end";
}

// Unlike the test above, the clock stays inside the window, so the final state comes from the day
// records and not from the date.
TEST(DailyChallengeButton, CompletedOnceEveryDayOfTheWindowIsCompleted) {
    DailyGame g;
    g.Settings().level_order = R"(["9f38aa54-13ca-5a1d-b576-a50a9d3fab40","1945b1ab-2fb8-5de9-8249-37fb59e033ec"])";
    g.At(DateTime(2026, 9, 1, 10, 0, 0), "UTC");
    g.WinDefaultLevel();
    g.manager->UpdateChallengeData("a", DateTime(2026, 9, 1), DayChallengeState::Completed);
    g.At(DateTime(2026, 9, 2, 10, 0, 0), "UTC");
    EXPECT_EQ(g.manager->GetDailyButtonState(), Button::NewChallenge);
    g.manager->UpdateChallengeData("b", DateTime(2026, 9, 2), DayChallengeState::Completed);
    EXPECT_EQ(g.manager->GetDailyButtonState(), Button::CompletedChallenge);
}

// A level belongs to the order of play, not to the calendar: the 20th, played first, takes entry
// 0, and the earlier 3rd takes entry 1.
TEST(DailyChallengeLevels, DaysTakeTheSequenceInTheOrderTheyAreFirstPlayed) {
    DailyGame g;
    g.At(DateTime(2026, 9, 20, 10, 0, 0), "UTC");
    g.WinDefaultLevel();
    // Asked for with the same settings the manager uses, so the indexes below refer to the same
    // list.
    const auto sequence = g.game.Container().Resolve<configs::SOLevels>()->GetDailyLevelSequence(g.Settings());
    // The 20th is played first, then the 3rd.
    g.manager->SetSelectedDate(DateTime(2026, 9, 20));
    auto first = g.manager->GetDailyChallengeLevel();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Id(), sequence[0]);
    // Loading the level is what counts the 20th as played. Without this signal the 3rd would be
    // offered entry 0 as well.
    g.game.Container().Resolve<engine::signals::SignalBus>()->Fire(app::signals::GameplaySignal::LevelLoaded{first});
    g.manager->SetSelectedDate(DateTime(2026, 9, 3));
    auto second = g.manager->GetDailyChallengeLevel();
    EXPECT_EQ(second->Id(), sequence[1]);
    // A stored day keeps its level.
    g.manager->SetSelectedDate(DateTime(2026, 9, 20));
    EXPECT_EQ(g.manager->GetDailyChallengeLevel()->Id(), sequence[0]);
    EXPECT_EQ(g.manager->ActualLevelIndex(), 0);

    // Past the sequence a new day draws an index; a record past the end keeps its stored id.
    g.Settings().level_order = "[\"" + sequence[0] + "\"]";
    // Replaces the random draw with a fixed one. The list now has a single entry, so the draw
    // gives 1 - 1 = 0 and the result is sequence[0].
    g.manager->SetRandomIndex([](int count) { return count - 1; });
    g.manager->SetSelectedDate(DateTime(2026, 9, 4));
    // Null stands for a day that has no record yet.
    EXPECT_EQ(g.manager->GetNextAvailableChallengeLevelId(nullptr), sequence[0]);
    // Index 5 lies past the one-entry list, so the id has to come from the record itself.
    DayChallengeData pastEnd(5, "kept-id", DateTime(2026, 9, 5), DayChallengeState::Skipped);
    EXPECT_EQ(g.manager->GetNextAvailableChallengeLevelId(&pastEnd), "kept-id");
}

// Leaving a level without finishing it sends nothing at that moment. The play data stays in the
// save until UpdateUnfinishedData marks the day as skipped, sends one event and clears the data.
TEST(DailyChallengeUnfinished, APlayLeftOpenIsSkippedAndReportedAtTheNextMenu) {
    DailyGame g;
    g.At(DateTime(2026, 9, 20, 10, 0, 0), "UTC");
    g.WinDefaultLevel();
    auto bus = g.game.Container().Resolve<engine::signals::SignalBus>();
    // Three days are loaded in turn, so the 20th becomes the third record and is the play left
    // open.
    for (int day : {18, 19, 20}) {
        g.manager->SetSelectedDate(DateTime(2026, 9, day));
        bus->Fire(app::signals::GameplaySignal::LevelLoaded{g.manager->GetDailyChallengeLevel()});
    }
    // The false marks a failed turn, which the event below counts as the one mistake; the two
    // boosters become its hint count.
    bus->Fire(app::signals::GameplaySignal::TurnProcessed{false, levels::LevelType::DailyChallenge});
    bus->Fire<app::signals::BoosterSignal::BoosterApplied>();
    bus->Fire<app::signals::BoosterSignal::BoosterApplied>();

    g.manager->UpdateUnfinishedData();
    EXPECT_EQ(g.manager->GetChallengeState(DateTime(2026, 9, 20)), DayChallengeState::Skipped);
    ASSERT_EQ(g.analytics->Count("g_skip_level"), 1);
    // Last is dereferenced, which the fatal count check above allows.
    const auto e = *g.analytics->Last("g_skip_level");
    std::vector<std::string> keys;
    for (const auto& [k, v] : e.parameters.items()) keys.push_back(k);
    // Comparing vectors checks the order of the parameters as well as their names.
    EXPECT_EQ(keys, (std::vector<std::string>{"level_order", "level_id", "hint_use", "sec_count", "mistakes_done",
                                              "ads_removed", "daily_level", "bonus_level", "bonus_level_theme",
                                              "shuffle_use", "undo_use"}));
    EXPECT_EQ(e.Text("level_order"), "3") << "the third day record";
    EXPECT_EQ(e.Text("hint_use"), "2");
    EXPECT_EQ(e.Text("mistakes_done"), "1");
    EXPECT_EQ(e.Text("daily_level"), "True");
    EXPECT_EQ(e.Text("bonus_level"), "False");
    EXPECT_FALSE(g.user->DailyChallengeData().IsUnfinishedPlayDataExists());
    g.manager->UpdateUnfinishedData();
    EXPECT_EQ(g.analytics->Count("g_skip_level"), 1) << "settled once";

    // A day left through the panel or a loss screen is reported there, and not again at the next menu.
    bus->Fire(app::signals::GameplaySignal::LevelLoaded{g.manager->GetDailyChallengeLevel()});
    g.manager->SendSkipEvent();
    g.manager->UpdateUnfinishedData();
    // One event from the first half and one from SendSkipEvent make 2; a third would mean that the
    // menu had reported the same play again.
    EXPECT_EQ(g.analytics->Count("g_skip_level"), 2);
}

// Corrupts the start date in the stored save, reloads it, and checks that the feature reads as
// locked and that nothing is written over the bad value.
TEST(DailyChallengeDates, AStoredDateThatDoesNotReadSwitchesTheFeatureOffAndChangesNothing) {
    DailyGame g;
    g.At(DateTime(2026, 9, 20, 10, 0, 0), "UTC");
    g.WinDefaultLevel();
    // A start date that no longer reads.
    g.user->WritePending();
    nlohmann::json doc = nlohmann::json::parse(g.game.store->GetString("user"));
    doc["daily_challenge_data"]["daily_challenge_start_date"] = "not a date";
    g.game.store->SetString("user", doc.dump());
    g.user->Load();
    // Taken after the reload, so the comparison covers only what the manager does from here on.
    const std::string before = g.game.store->GetString("user");
    g.manager->GetLastDayForDailyChallenge();
    // Forces out any change the manager may have made; without it a wrong write could still be
    // waiting and the final comparison would miss it.
    g.user->WritePending();
    EXPECT_FALSE(g.manager->IsFeatureAvailable());
    EXPECT_EQ(g.manager->GetDailyButtonState(), Button::Locked);
    EXPECT_EQ(g.game.store->GetString("user"), before);
}

// The win uses the default index 6 and a listed language, so the empty sequence is the only thing
// that stops activation.
TEST(DailyChallengeDates, AnEmptySequenceKeepsTheFeatureOff) {
    DailyGame g;
    // Emptied before the win, because the window's length is taken from the sequence at that
    // moment.
    g.game.Container().Resolve<configs::SOLevels>()->dailyChallengeLevels.clear();
    g.WinDefaultLevel();
    EXPECT_FALSE(g.manager->IsActivated());
    EXPECT_EQ(g.manager->GetDailyButtonState(), Button::Locked);
}

}  // namespace
}  // namespace tessaline::features::daily_bonus
