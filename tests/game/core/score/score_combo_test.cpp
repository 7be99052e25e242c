/*
 * Drives the combo and score services over a real signal bus, with a saved player and a hand-set
 * clock behind them. A chain is priced when its tiles are reported, and the price is booked when
 * the chain is confirmed as correct. Completing a level compares the running score with the bests
 * of the day, week, month and all time, each with a flag that tells whether it was just beaten.
 * The level must be loaded before chains are fired, because loading picks which running score they
 * feed and decides whether it starts again from zero.
 */
#include <gtest/gtest.h>

#include "app/config/config_providers.hpp"
#include "game/core/score/combo_service.hpp"
#include "game/core/score/rules_fixture.hpp"
#include "game/core/score/score_rules.hpp"
#include "game/core/score/score_service.hpp"

namespace tessaline::game::score {
namespace {

using app::ports::score::ScoreViewData;
using app::signals::GameplaySignal;
using app::signals::ScoreComboSignals;
using levels::LevelType;
using platform::time::DateTime;
using platform::time::DateTimeKind;
using platform::time::TimeSpan;

TEST(ChainPrice, FollowsLengthTimesLengthLessOneFromThreeTiles) {
    struct Case {
        int words, base, price;
    };
    // One or two tiles cost words * base, so 2 at base 10 give 20; from three on it is words *
    // (words - 1) * base, so 3 give 60. The last case would be about 10^15 and is held at the
    // largest int instead of overflowing.
    for (const Case c : {Case{1, 1, 1}, Case{2, 1, 2}, Case{3, 1, 6}, Case{4, 1, 12}, Case{5, 1, 20}, Case{6, 1, 30},
                         Case{2, 10, 20}, Case{3, 10, 60}, Case{0, 10, 0}, Case{100000, 100000, 2147483647}})
        EXPECT_EQ(ChainPrice(c.words, c.base), c.price) << c.words << " x " << c.base;
}

TEST(PeriodBounds, WeekRunsMondayToSundayAndMonthCoversItsDays) {
    struct Case {
        DateTime today, weekStart, weekEnd, monthEnd;
    };
    // Both ends of a range are dates at midnight, even when today carries a time of day. The later
    // rows cover a leap-year February and a week that runs from December into January.
    const Case cases[] = {
        // Sunday: back to the Monday before.
        {DateTime(2026, 3, 1, 18, 30, 0), DateTime(2026, 2, 23), DateTime(2026, 3, 1), DateTime(2026, 3, 31)},
        // Monday starts its own week.
        {DateTime(2026, 3, 2), DateTime(2026, 3, 2), DateTime(2026, 3, 8), DateTime(2026, 3, 31)},
        {DateTime(2028, 2, 16), DateTime(2028, 2, 14), DateTime(2028, 2, 20), DateTime(2028, 2, 29)},
        {DateTime(2026, 12, 31), DateTime(2026, 12, 28), DateTime(2027, 1, 3), DateTime(2026, 12, 31)},
    };
    for (const auto& c : cases) {
        const auto week = GetWeekRange(c.today);
        EXPECT_EQ(week.StartDateTime, c.weekStart) << c.today.Day();
        EXPECT_EQ(week.FinishDateTime, c.weekEnd) << c.today.Day();
        const auto month = GetMonthRange(c.today);
        EXPECT_EQ(month.StartDateTime, DateTime(c.today.Year(), c.today.Month(), 1));
        EXPECT_EQ(month.FinishDateTime, c.monthEnd);
    }
}

// Both services share the fixture's bus, save and live settings, so a test acts by firing signals
// and reads the outcome from the save or the services.
class ScoreComboTest : public rules_testing::RulesFixture {
protected:
    ScoreComboTest() {
        // Tests switch this flag off later through the same live settings, and the services follow
        // without being rebuilt.
        Live().score_and_combo.enable = true;
        Live().score_and_combo.base_points = 10;
        // Chain length to multiplier: 3 gives 2, 4 gives 3, 5 gives 5. Chains longer than the last
        // entry use that entry.
        comboSettings->comboMultiplayer = {{3, 2}, {4, 3}, {5, 5}};
        combo = std::make_shared<ComboService>(
            bus, user, std::make_shared<app::config::ScoreAndComboConfigProvider>(settings), loader);
        scores = std::make_shared<ScoreService>(
            user, bus, comboSettings, std::make_shared<app::config::ScoreAndComboConfigProvider>(settings), clock);
        scores->Initialize();
        combo->Initialize();
    }

    void Chain(int n) {
        // The order matters: the first signal sets the chain's price and the second adds it to the
        // score. Swapped, the confirmation would find no price for this chain.
        bus->Fire(ScoreComboSignals::AllSelectedWords{Tiles(n)});
        bus->Fire(GameplaySignal::AllCorrectWordsSelected{Tiles(n)});
    }
    void Load(const levels::LevelInfoPtr& level) { bus->Fire(GameplaySignal::LevelLoaded{level}); }
    void Complete() { bus->Fire(GameplaySignal::LevelCompleted{loader->loaded}); }
    void CompleteWith(int score) {
        Load(LoadDefault());
        // Set after the load, because loading a default level without saved tiles puts the running
        // score back to zero.
        user->SetupCurrentLevelScore(score);
        Complete();
    }
    app::save::ScoreData& Data() { return user->ScoreData(); }

    std::shared_ptr<app::content::ComboSettings> comboSettings = std::make_shared<app::content::ComboSettings>();
    std::shared_ptr<ComboService> combo;
    std::shared_ptr<ScoreService> scores;
};

TEST_F(ScoreComboTest, CorrectChainsAddTheirPriceToTheRunningScore) {
    auto& updates = Record<ScoreComboSignals::UpdateCurrentLevelScore>();
    Load(LoadDefault());
    Chain(3);
    Chain(2);
    // 3 * 2 * 10 = 60 for the first chain plus 2 * 10 = 20 for the second.
    EXPECT_EQ(Data().CurrentLevelScore(), 80);
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_EQ(updates[0].Score, 60);
    EXPECT_EQ(updates[1].Score, 80);
    EXPECT_EQ(scores->ScoreValue(), 80);
    // Stored with the player document.
    EXPECT_EQ(Stored()["score_data"]["current_level_score"], 80);
}

TEST_F(ScoreComboTest, WrongOrUnpricedChainKeepsTheRunningScore) {
    auto& updates = Record<ScoreComboSignals::UpdateCurrentLevelScore>();
    Load(LoadDefault());
    Chain(3);
    bus->Fire(ScoreComboSignals::AllSelectedWords{Tiles(4)});
    // The chain of four was already priced; the wrong answer drops that price back to zero so that
    // it cannot leak into the next correct chain.
    bus->Fire(GameplaySignal::IncorrectWordSelected{});
    EXPECT_EQ(combo->CurrentChainScore(), 0);
    // A correct chain that no pricing reached adds nothing and erases nothing.
    bus->Fire(GameplaySignal::AllCorrectWordsSelected{Tiles(3)});
    EXPECT_EQ(Data().CurrentLevelScore(), 60);
    EXPECT_EQ(updates.size(), 1u);
}

TEST_F(ScoreComboTest, BroomSweepPricesTheSweptTilesAndTheCan) {
    Load(LoadDefault());
    bus->Fire(GameplaySignal::ClearBroomWords{nullptr, Tiles(4)});
    // Four swept tiles plus the can count as a chain of five. The confirmation that follows books
    // this price just as it does for a hand-picked chain.
    EXPECT_EQ(combo->CurrentChainScore(), 5 * 4 * 10);
    bus->Fire(GameplaySignal::AllCorrectWordsSelected{Tiles(5)});
    EXPECT_EQ(Data().CurrentLevelScore(), 200);
}

TEST_F(ScoreComboTest, DailyAndBonusLevelsShareTheirOwnRunningScore) {
    user->SetupCurrentLevelScore(7);
    for (auto type : {LevelType::DailyChallenge, LevelType::BonusLevel}) {
        Load(LoadOfType(type));
        // On the second pass this shows that loading a bonus level clears the 60 points left by
        // the daily one, since both use the same field.
        EXPECT_EQ(Data().CurrentBonusDailyScore(), 0);
        Chain(3);
        EXPECT_EQ(Data().CurrentBonusDailyScore(), 60);
        EXPECT_EQ(scores->ScoreValue(), 60);
    }
    // The default level's score is a separate field and keeps its 7 throughout.
    EXPECT_EQ(Data().CurrentLevelScore(), 7);
}

TEST_F(ScoreComboTest, ScoringOffResetsBothRunningScoresWithoutSignal) {
    auto& updates = Record<ScoreComboSignals::UpdateCurrentLevelScore>();
    Load(LoadDefault());
    Chain(3);
    user->SetupCurrentBonusDailyScore(40);
    // With scoring off, the next correct chain zeroes both running scores instead of leaving them
    // frozen. Only the update from the first chain was sent, so a listener is not told about the
    // reset.
    Live().score_and_combo.enable = false;
    Chain(4);
    EXPECT_EQ(Data().CurrentLevelScore(), 0);
    EXPECT_EQ(Data().CurrentBonusDailyScore(), 0);
    EXPECT_EQ(updates.size(), 1u);
}

TEST_F(ScoreComboTest, MultiplierKeepsTheBestChainOfTheLevel) {
    Load(LoadDefault());
    Chain(4);
    // A chain of three is worth 2, below the 3 already reached, so the multiplier stays; it rises
    // within a level but does not fall.
    Chain(3);
    EXPECT_EQ(Data().ComboMultiplier(), 3);
    Chain(9);  // past the table: the last entry
    EXPECT_EQ(scores->ComboMultiplier(), 5);
    Load(LoadOfType(LevelType::DailyChallenge));
    // Daily levels keep their own multiplier, so this one starts afresh and ends at 2 even though
    // the default level reached 5.
    Chain(3);
    EXPECT_EQ(Data().ComboBonusDailyMultiplier(), 2);
    EXPECT_EQ(scores->ComboMultiplier(), 2);
    // Nothing counts while scoring is off.
    Live().score_and_combo.enable = false;
    Chain(5);
    EXPECT_EQ(Data().ComboBonusDailyMultiplier(), 2);
}

TEST_F(ScoreComboTest, ResumedDefaultLevelKeepsScoreFreshOneStartsFromZero) {
    Load(LoadDefault());
    Chain(4);
    // Saved tiles are what mark the level as already begun. With them the next load keeps the 4 *
    // 3 * 10 = 120 points and the multiplier 3.
    SaveSomeTiles();
    user->SetupComboBonusDailyMultiplier(4);
    Load(LoadDefault());
    EXPECT_EQ(Data().CurrentLevelScore(), 120);
    EXPECT_EQ(Data().ComboMultiplier(), 3);
    // The daily and bonus multiplier is cleared even when the loaded default level is a resumed
    // one.
    EXPECT_EQ(Data().ComboBonusDailyMultiplier(), 0);

    // Removing the progress also removes the saved tiles, so the same level now counts as fresh.
    user->ClearLevelProgress();
    Load(LoadDefault());
    EXPECT_EQ(Data().CurrentLevelScore(), 0);
    EXPECT_EQ(Data().ComboMultiplier(), 0);
}

TEST_F(ScoreComboTest, TutorialLeavesScoreButRaisesTheRememberedMultiplier) {
    Load(LoadDefault());
    Chain(3);
    user->SetIsTutorialFinished(false);
    Load(LoadOfType(LevelType::DailyChallenge));  // ignored: the remembered kind stays Default
    // The chain adds no points during the tutorial, but its multiplier 5 still lands in the
    // default level's field, because the daily load before it was not remembered.
    Chain(5);
    EXPECT_EQ(Data().CurrentLevelScore(), 60);
    EXPECT_EQ(Data().ComboMultiplier(), 5);
    EXPECT_EQ(scores->RememberedLevelType(), LevelType::Default);
}

TEST_F(ScoreComboTest, PeriodBestsAcrossMidnightAndWeekStart) {
    clock->SetNow(DateTime(2026, 3, 1, 23, 50, 0, DateTimeKind::Utc));  // a Sunday
    CompleteWith(50);
    EXPECT_EQ(scores->TodayScore(), (ScoreViewData{true, 50}));
    EXPECT_EQ(scores->WeeklyScore(), (ScoreViewData{true, 50}));
    EXPECT_EQ(scores->MonthlyScore(), (ScoreViewData{true, 50}));
    EXPECT_EQ(scores->AllTimeScore(), (ScoreViewData{true, 50}));
    ASSERT_EQ(Data().WeeklyScore().size(), 1u);
    // 1 March 2026 is a Sunday, so its week began in the month before.
    EXPECT_EQ(Data().WeeklyScore()[0].StartDateTime, DateTime(2026, 2, 23));

    clock->Advance(TimeSpan::FromMinutes(20));  // Monday 00:10: a new day and a new week, the same month
    CompleteWith(30);
    EXPECT_EQ(scores->TodayScore(), (ScoreViewData{true, 30}));
    EXPECT_EQ(scores->WeeklyScore(), (ScoreViewData{true, 30}));
    EXPECT_EQ(scores->MonthlyScore(), (ScoreViewData{false, 50}));
    EXPECT_EQ(scores->AllTimeScore(), (ScoreViewData{false, 50}));
    // A new day appends an entry and leaves yesterday's in place, so the list runs from oldest to
    // newest.
    ASSERT_EQ(Data().TodayScore().size(), 2u);
    EXPECT_EQ(Data().TodayScore()[0].score, 50);
    EXPECT_EQ(Data().WeeklyScore()[1].StartDateTime, DateTime(2026, 3, 2));

    // An equal score is no new best; a higher one replaces it in every period it beats.
    CompleteWith(30);
    EXPECT_EQ(scores->TodayScore(), (ScoreViewData{false, 30}));
    CompleteWith(70);
    EXPECT_EQ(scores->TodayScore(), (ScoreViewData{true, 70}));
    EXPECT_EQ(scores->WeeklyScore(), (ScoreViewData{true, 70}));
    EXPECT_EQ(scores->MonthlyScore(), (ScoreViewData{true, 70}));
    EXPECT_EQ(scores->AllTimeScore(), (ScoreViewData{true, 70}));
    // The better score overwrote the entry of the same day; a further entry would have made three.
    EXPECT_EQ(Data().TodayScore().size(), 2u);

    // The flags belong to the completion: the next load clears them.
    Load(LoadDefault());
    EXPECT_FALSE(scores->AllTimeScore().IsNew);

    // The bests read back from the stored document after a restart.
    auto again = MakeWiredUser();
    again->Load();
    // Left without Initialize on purpose of the check: the bests must come from the loaded
    // document alone, and with no completion seen none of them is flagged as new.
    ScoreService reloaded(again, bus, comboSettings,
                          std::make_shared<app::config::ScoreAndComboConfigProvider>(settings), clock);
    EXPECT_EQ(reloaded.TodayScore(), (ScoreViewData{false, 70}));
    EXPECT_EQ(reloaded.WeeklyScore(), (ScoreViewData{false, 70}));
    EXPECT_EQ(reloaded.MonthlyScore(), (ScoreViewData{false, 70}));
    EXPECT_EQ(reloaded.AllTimeScore(), (ScoreViewData{false, 70}));
    EXPECT_EQ(again->ScoreData().TodayScore().size(), 2u);
}

// A lower score right after a period boundary is the new best of every period that just began, and only
// those.
TEST_F(ScoreComboTest, PeriodBoundariesOfMonthAndYearOpenOnlyTheirPeriods) {
    struct Case {
        const char* name;
        DateTime first, second;
        bool day, week, month;
    };
    for (const Case c : {
             Case{"mid-week month end", DateTime(2026, 4, 30, 22, 0, 0, DateTimeKind::Utc),
                  DateTime(2026, 5, 1, 9, 0, 0, DateTimeKind::Utc), true, false, true},
             Case{"year end on a Thursday", DateTime(2026, 12, 31, 12, 0, 0, DateTimeKind::Utc),
                  DateTime(2027, 1, 1, 12, 0, 0, DateTimeKind::Utc), true, false, true},
             Case{"same day", DateTime(2026, 6, 10, 8, 0, 0, DateTimeKind::Utc),
                  DateTime(2026, 6, 10, 20, 0, 0, DateTimeKind::Utc), false, false, false},
             Case{"a week later, same month", DateTime(2026, 6, 10, 8, 0, 0, DateTimeKind::Utc),
                  DateTime(2026, 6, 17, 8, 0, 0, DateTimeKind::Utc), true, true, false},
         }) {
        SCOPED_TRACE(c.name);
        // Starts each case from empty records, or the 80 of the case before would still compete in
        // the same month or all-time best.
        user->ScoreData() = app::save::ScoreData();
        clock->SetNow(c.first);
        CompleteWith(80);
        clock->SetNow(c.second);
        CompleteWith(20);
        // A period that just began has no entry yet, so the lower 20 becomes its best and is
        // flagged. A period that goes on keeps 80 unflagged. The all-time best has no boundary and
        // stays at 80 in every case.
        EXPECT_EQ(scores->TodayScore(), (ScoreViewData{c.day, c.day ? 20 : 80}));
        EXPECT_EQ(scores->WeeklyScore(), (ScoreViewData{c.week, c.week ? 20 : 80}));
        EXPECT_EQ(scores->MonthlyScore(), (ScoreViewData{c.month, c.month ? 20 : 80}));
        EXPECT_EQ(scores->AllTimeScore(), (ScoreViewData{false, 80}));
    }
}

TEST_F(ScoreComboTest, PeriodsFollowTheLocalCalendar) {
    clock->SetTimeZone("Asia/Tokyo");
    clock->SetNow(DateTime(2026, 3, 1, 20, 0, 0, DateTimeKind::Utc));  // Monday 05:00 in Tokyo
    CompleteWith(10);
    ASSERT_EQ(Data().TodayScore().size(), 1u);
    // Tokyo is nine hours ahead, so the entry is dated 2 March and opens a new week. By the UTC
    // date it would be 1 March, in the week from 23 February.
    EXPECT_EQ(Data().TodayScore()[0].DateTime, DateTime(2026, 3, 2));
    EXPECT_EQ(Data().WeeklyScore()[0].StartDateTime, DateTime(2026, 3, 2));
    EXPECT_EQ(Data().MonthlyScore()[0].StartDateTime, DateTime(2026, 3, 1));
}

TEST_F(ScoreComboTest, FirstCompletionOfZeroIsNewAndADayWithoutEntryReadsZero) {
    clock->SetNow(DateTime(2026, 5, 5, 9, 0, 0, DateTimeKind::Utc));
    EXPECT_EQ(scores->TodayScore(), (ScoreViewData{false, 0}));
    EXPECT_EQ(scores->WeeklyScore(), (ScoreViewData{false, 0}));
    CompleteWith(0);
    // The day had no entry, so even a score of zero creates one and counts as new. The all-time
    // best starts at zero and has to be exceeded, so it is not flagged.
    EXPECT_EQ(scores->TodayScore(), (ScoreViewData{true, 0}));
    EXPECT_EQ(scores->AllTimeScore(), (ScoreViewData{false, 0}));
    CompleteWith(0);
    EXPECT_EQ(scores->TodayScore(), (ScoreViewData{false, 0}));
    // Moving the clock alone is enough: the day is looked up at each read, and one without an
    // entry reads as zero and not new.
    clock->Advance(TimeSpan::FromDays(1));
    EXPECT_EQ(scores->TodayScore(), (ScoreViewData{false, 0}));
}

TEST_F(ScoreComboTest, DisposeStopsListening) {
    Load(LoadDefault());
    // The level is loaded while both still listen, so the zeros below come from the ended
    // subscriptions and not from a missing level.
    combo->Dispose();
    scores->Dispose();
    Chain(3);
    EXPECT_EQ(Data().CurrentLevelScore(), 0);
    EXPECT_EQ(Data().ComboMultiplier(), 0);
}

}  // namespace
}  // namespace tessaline::game::score
