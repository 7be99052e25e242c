/*
 * Exercises the records inside the player's save: daily challenges with their unfinished play,
 * events with their stages and resources, and scores. The tests change a record through its own
 * methods and read it back, some of them after a trip through JSON text as in a save and a load.
 * Where the current time matters, the test passes it in, so results do not hang on the machine's
 * clock. Lookups go by day, clock value or id and not by object identity.
 */
#include <clocale>

#include <gtest/gtest.h>

#include "app/config/test_log_capture.hpp"
#include "app/save/daily_challenge_data.hpp"
#include "app/save/event_data.hpp"
#include "app/save/save_json_types.hpp"

namespace tessaline::app::save {
namespace {

using platform::time::DateTime;
using platform::time::DateTimeKind;
using tests::LogCapture;

// Goes through text and not just a JSON tree, so the written form of each value is tested too.
// r.Ok() fails the test if the reader noted a problem, even when the result looks right.
template <class T>
T RoundTrip(const T& value) {
    JsonReader r;
    T back = FromJson<T>(Json::parse(ToJson(value).dump(2)), r);
    EXPECT_TRUE(r.Ok());
    return back;
}

// ---- daily ----

TEST(DailyRecords, StateOfADayThatIsNotStored) {
    DailyChallengeData d;
    // 23:30 local on the 27th (UTC may already be the 28th): the local day decides.
    DateTime localNow(2026, 12, 27, 23, 30, 0, DateTimeKind::Local);
    // With nothing stored, the days are compared: the 26th and 27th are not after the local 27th
    // and are Available, while the 28th lies ahead and is Unavailable.
    EXPECT_EQ(d.GetChallengeState(DateTime(2026, 12, 27), localNow), DayChallengeState::Available);
    EXPECT_EQ(d.GetChallengeState(DateTime(2026, 12, 26), localNow), DayChallengeState::Available);
    EXPECT_EQ(d.GetChallengeState(DateTime(2026, 12, 28), localNow), DayChallengeState::Unavailable);
    // A stored state wins over the date rule: the 28th still lies ahead but now reads Skipped,
    // also when asked for at 15:00.
    d.UpdateChallengeData("x", DateTime(2026, 12, 28), DayChallengeState::Skipped);
    EXPECT_EQ(d.GetChallengeState(DateTime(2026, 12, 28, 15, 0, 0), localNow), DayChallengeState::Skipped);
}

TEST(DailyRecords, UpdateChallengeDataKeepsOneEntryPerDay) {
    DailyChallengeData d;
    d.UpdateChallengeData("a", DateTime(2026, 12, 1), DayChallengeState::Available);
    // The same day at 18:00 replaces the id and state of the first entry instead of adding a
    // second.
    d.UpdateChallengeData("b", DateTime(2026, 12, 1, 18, 0, 0), DayChallengeState::Completed);
    ASSERT_EQ(d.DaysData().Size(), 1u);
    EXPECT_EQ(d.TryGetDayData(DateTime(2026, 12, 1))->LevelId(), "b");
    EXPECT_EQ(d.TryGetDayData(DateTime(2026, 12, 1))->State(), DayChallengeState::Completed);
    EXPECT_EQ(d.GetLevelIndex(DateTime(2026, 12, 1)), 0);
    d.UpdateChallengeData("c", DateTime(2026, 12, 2), DayChallengeState::Available);
    d.UpdateChallengeData("d", DateTime(2026, 12, 3), DayChallengeState::Available);
    d.UpdateChallengeData("e", DateTime(2026, 12, 4), DayChallengeState::Available);
    // Four days are stored, so the 4th has index 3 and number 4, the index plus one.
    EXPECT_EQ(d.GetLevelIndex(DateTime(2026, 12, 4)), 3);
    EXPECT_EQ(d.GetLevelNumber(DateTime(2026, 12, 4)), 4);
    // The 9th is not stored; its number falls back to 1, as for the first day.
    EXPECT_EQ(d.GetLevelNumber(DateTime(2026, 12, 9)), 1);
}

TEST(DailyRecords, AllChallengesCompleted) {
    struct Case {
        std::vector<DayChallengeState> days;
        bool expected;
    } cases[] = {
        {{DayChallengeState::Completed, DayChallengeState::Completed}, false},
        {{DayChallengeState::Completed, DayChallengeState::Completed, DayChallengeState::Completed}, true},
        {{DayChallengeState::Completed, DayChallengeState::Skipped, DayChallengeState::Completed}, false},
    };
    for (const auto& c : cases) {
        DailyChallengeData d;
        // The start moves to the first of the month, so with a last day of the 3rd the window
        // spans three days. Two Completed entries leave the 3rd open and give false.
        d.SetStartDay(DateTime(2026, 12, 15, 8, 0, 0, DateTimeKind::Utc));
        d.UpdateLastDay(DateTime(2026, 12, 3));
        for (std::size_t i = 0; i < c.days.size(); ++i)
            d.UpdateChallengeData("l", DateTime(2026, 12, 1 + static_cast<int>(i)), c.days[i]);
        EXPECT_EQ(d.AllChallengesCompleted(), c.expected);
        // On the 2nd, inside the window, the answer is true just when all days are completed. One
        // second into the 3rd, the last day, it is true in all three cases.
        EXPECT_EQ(d.HasDailyChallengeContent(DateTime(2026, 12, 2, DateTimeKind::Utc)), c.expected);
        EXPECT_TRUE(d.HasDailyChallengeContent(DateTime(2026, 12, 3, 0, 0, 1, DateTimeKind::Utc)));
    }
    EXPECT_FALSE(DailyChallengeData().AllChallengesCompleted());  // no window yet
}

TEST(DailyRecords, DatesSurviveASaveAndALoadUnderAnotherLocale) {
    DailyChallengeData d;
    d.SetStartDay(DateTime(2026, 12, 15, 8, 0, 0, DateTimeKind::Utc));
    d.SetStartDay(DateTime(2027, 5, 15, 8, 0, 0, DateTimeKind::Utc));  // a start is stored: nothing changes
    d.UpdateLastDay(DateTime(2026, 12, 31));
    d.Activate(DateTime(2026, 12, 15, 8, 5, 9, DateTimeKind::Utc));
    d.UpdateChallengeData("a", DateTime(2026, 12, 2), DayChallengeState::Completed);
    d.UpdateChallengeData("b", DateTime(2026, 12, 13), DayChallengeState::Available);
    d.UpdateChallengeData("c", DateTime(2026, 12, 5), DayChallengeState::Skipped);
    std::string text = ToJson(d).dump(2);
    // The month is written first. Since 13 cannot be a month, a day-first reading under the German
    // locale below would fail on this date instead of quietly swapping its parts.
    EXPECT_NE(text.find("\"12/13/2026 00:00:00\""), std::string::npos);
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied because the next setlocale call may overwrite the text that the returned pointer
    // refers to.
    std::string saved = previous ? previous : "C";
    std::setlocale(LC_ALL, "de_DE.UTF-8");
    JsonReader r;
    auto back = FromJson<DailyChallengeData>(Json::parse(text), r);
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_TRUE(r.Ok());
    EXPECT_EQ(back.StartDate(), DateTime(2026, 12, 1));
    EXPECT_EQ(back.EndDate(), DateTime(2026, 12, 31));
    EXPECT_EQ(back.ActivationDate(), DateTime(2026, 12, 15, 8, 5, 9));
    EXPECT_TRUE(back.IsActivated());
    ASSERT_NE(back.GetLastSave(), nullptr);
    // The last save is the entry added last, not the one with the latest date: c is for the 5th,
    // although b is for the 13th. The order of entries must therefore survive the JSON.
    EXPECT_EQ(back.GetLastSave()->LevelId(), "c");
    EXPECT_EQ(back.TryGetDayData(DateTime(2026, 12, 13))->LevelId(), "b");
    EXPECT_EQ(back.GetLastSave()->Date(), DateTime(2026, 12, 5));
    EXPECT_EQ(DailyChallengeData().GetLastSave(), nullptr);
}

TEST(DailyRecords, DatesThatAreNotSetReadAsAbsent) {
    DailyChallengeData d;
    EXPECT_FALSE(d.StartDate());
    EXPECT_FALSE(d.GetUnfinishedDailyPlayData().UnfinishedPlayDate());
    EXPECT_FALSE(d.IsActivated());
    Json j = ToJson(d);
    EXPECT_TRUE(j["daily_challenge_start_date"].is_null());
    EXPECT_EQ(j["daily_challenge_data"]["daily_challenge_unfinished_play_date"], "");
    d.Activate(DateTime(2026, 12, 1, DateTimeKind::Utc));
    d.UpdateSelectedChallengeDate(DateTime(2026, 12, 9));
    d.ResetData();
    EXPECT_FALSE(d.ActivationDate());
    EXPECT_FALSE(d.IsActivated());
    // This field was null before the date was ever set and is a string after the reset, so a
    // reader of saves must take both forms as no date.
    EXPECT_EQ(ToJson(d)["daily_challenge_start_date"], "");
    // The reset drops the activation but keeps the day the player had selected.
    EXPECT_EQ(d.SelectedChallengeDate(), DateTime(2026, 12, 9));
    // Accepts ISO 8601 too.
    JsonReader r;
    auto iso = FromJson<DailyChallengeData>(Json::parse(R"({"daily_challenge_end_date": "2026-12-31T00:00:00"})"), r);
    EXPECT_EQ(iso.EndDate(), DateTime(2026, 12, 31));
    // Day-first text with dots is not an accepted format and leaves the date absent.
    auto bad = FromJson<DailyChallengeData>(Json::parse(R"({"daily_challenge_end_date": "31.12.2026"})"), r);
    EXPECT_FALSE(bad.EndDate());
}

TEST(DailyRecords, UnfinishedData) {
    DailyChallengeData d;
    EXPECT_FALSE(d.IsUnfinishedPlayDataExists());
    d.UpdateUnfinishedData(DateTime(2026, 12, 4), "lvl");
    d.UpdateUnfinishedData(2, 1, 3);
    EXPECT_TRUE(d.IsUnfinishedPlayDataExists());
    d.ResetUnfinishedPlayData();
    EXPECT_FALSE(d.IsUnfinishedPlayDataExists());
    EXPECT_EQ(d.GetUnfinishedDailyPlayData().MistakesDone(), 0);
    // The reset clears the mistakes but keeps the booster count, the 3 passed as the last argument
    // above.
    EXPECT_EQ(d.GetUnfinishedDailyPlayData().BroomBoosterUsed(), 3);
    d.UpdateTodayForce(DateTime(2026, 12, 4));
    EXPECT_EQ(d.LastDailyForceDate(), DateTime(2026, 12, 4));
}

TEST(DailyRecords, DayClearKeepsStateAndIds) {
    DayChallengeData day(2, "id", DateTime(2026, 12, 4, 13, 0, 0), DayChallengeState::Available);
    // The constructor drops the 13:00, leaving midnight of that day.
    EXPECT_EQ(day.Date(), DateTime(2026, 12, 4));
    day.SetPluses();
    day.SetLifes();
    day.IncrementUndoBoosterUsed();
    day.SetWordData({WordInfo()});
    day.SetLastPlayedLevelTimeSpent(3);
    // Clear resets pluses, lifes and words but keeps the undo count; the words become an empty
    // list, not an absent one.
    day.Clear();
    EXPECT_EQ(day.Pluses(), 0);
    EXPECT_EQ(day.Lifes(), 0);
    EXPECT_EQ(day.UndoUsed(), 1);
    ASSERT_TRUE(day.WordsData());
    EXPECT_TRUE(day.WordsData()->empty());
    EXPECT_EQ(RoundTrip(day), day);
}

// ---- events and scores ----

EventInfoPtr MakeEvent(const std::string& id, const std::string& resources) {
    // Both stages are equal, so the tests tell them apart by index alone.
    config::StageInfo s;
    s.resource_count = 5;
    s.reward_count = 1;
    s.rewardTypes = {config::RewardType::Hint, config::RewardType::Puzzle};
    return std::make_shared<EventInfo>(
        "name", id, true, std::vector<int>{1, 4}, 2, DateTime(2026, 12, 1, DateTimeKind::Utc),
        DateTime(2026, 12, 8, DateTimeKind::Utc), resources, std::vector<config::StageInfo>{s, s});
}

TEST(EventRecords, NewRecordAndStages) {
    auto e = MakeEvent("e", "r");
    EXPECT_TRUE(e->FirstPlayLevel());
    ASSERT_EQ(e->Stages().size(), 2u);
    EXPECT_TRUE(e->Stages()[0].IsFirstShow());
    EXPECT_EQ(e->Stages()[0].GetRewardsInString(), "Hint, Puzzle");
    EXPECT_FALSE(e->IsAllFinishedStages());
    e->FinishStage(0);
    e->FinishStage(1);
    // Index 5 is past the two stages and must be ignored.
    e->FinishStage(5);
    EXPECT_TRUE(e->IsAllFinishedStages());
    EventInfo none("n", "x", true, {}, 1, DateTime(), DateTime(), "r", {});
    // Without stages nothing is left unfinished, so the answer is true.
    EXPECT_TRUE(none.IsAllFinishedStages());
    // The event ended on the 8th, so the time left goes below zero instead of stopping there. A
    // full day's gap is wider than a time zone offset, so the local zone does not change the sign.
    EXPECT_EQ(e->TimeLeft(DateTime(2026, 12, 9, DateTimeKind::Local)).Ticks() < 0, true);
}

TEST(EventRecords, OperationsByEventId) {
    EventData d;
    // Two records share the id a, to show which calls reach both and which stop at the first.
    auto a1 = MakeEvent("a", "ra"), a2 = MakeEvent("a", "ra"), b = MakeEvent("b", "rb");
    d.AddEventInfo(a1);
    d.AddEventInfo(a2);
    d.AddEventInfo(b);
    d.SetUpStartPopupShowValue("a");
    EXPECT_TRUE(a1->StartPopupShowed());
    EXPECT_TRUE(a2->StartPopupShowed());
    EXPECT_FALSE(b->StartPopupShowed());
    // Unlike the popup flag, this marks just the first record with the id.
    d.CompleteAnimationShowed("a");
    EXPECT_TRUE(a1->CompletedAnimationShowed());
    EXPECT_FALSE(a2->CompletedAnimationShowed());
    d.CompleteAnimationShowed("missing");  // changes nothing
    d.AddFinishedEvent(a1);
    d.AddFinishedEvent(b);
    // Its id is already in the finished list through a1, so nothing is added.
    d.AddFinishedEvent(a2);
    auto finished = d.GetFinishedEvents();
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished[0], a1);
    EXPECT_EQ(finished[1], b);
    EXPECT_TRUE(d.IsEventFinished("b"));
    EXPECT_FALSE(d.IsEventFinished("c"));
}

TEST(EventRecords, DeactivateAfterASaveAndALoadRemovesTheSeparateCopy) {
    EventData d;
    auto e = MakeEvent("e", "r");
    d.AddEventInfo(e);
    // The same pointer goes into both lists, but the JSON holds it twice, so loading yields two
    // objects.
    d.AddActiveEvent(e);
    JsonReader r;
    auto back = FromJson<EventData>(Json::parse(ToJson(d).dump()), r);
    EXPECT_NE(back.Events()[0].get(), back.CurrentActiveEvents()[0].get());  // separate before re-linking
    // A third object at its own address, so the match must go by content: the active copy is
    // removed and the one in Events() loses its active flag.
    EventInfo copy = *back.Events()[0];
    back.DeactivateEvent(copy);
    EXPECT_TRUE(back.CurrentActiveEvents().empty());
    EXPECT_FALSE(back.Events()[0]->Active());
    EXPECT_TRUE(back.GetActiveEvents().empty());
}

TEST(EventRecords, ResourcesPerPhaseStayInTheList) {
    LogCapture log;
    EventData d;
    d.SetUpResourcesOnLevel("lvl", {4, 3});
    // The first argument is the amount taken and the second the phase index: 3 - 1 leaves 2 in
    // phase 1. Indexes -1 and 2 lie outside the two phases, so each logs a warning and changes
    // nothing.
    d.UpdateResourcesOnLevel(1, 1);
    d.UpdateResourcesOnLevel(1, -1);
    d.UpdateResourcesOnLevel(1, 2);
    EXPECT_EQ(d.LevelResources()->ResourcesCount(), (std::vector<int>{4, 2}));
    EXPECT_EQ(log.Count("warning", "outside"), 2);
    d.CollectResourcesOnLevel(3);
    d.UpdateAllResources(9);
    d.ClearEventData();
    EXPECT_EQ(d.CollectedResourcesAllLevel(), 0);
    EXPECT_EQ(d.CollectedResources(), 0);
    EXPECT_EQ(d.LevelResources()->LevelId(), "");
}

TEST(ScoreRecords, UpdatesMatchByClockValue) {
    ScoreData s;
    s.SetupNewTodayScore(DateTime(2026, 12, 26, DateTimeKind::Local), 10);
    s.SetupNewTodayScore(DateTime(2026, 12, 27, DateTimeKind::Local), 20);
    // Stored as Local and updated as Unspecified: the clock value is the same, so the entry is
    // found.
    s.UpdateTodayScore(DateTime(2026, 12, 27, DateTimeKind::Unspecified), 25);
    // An update for a day without an entry adds none, so the size stays 2.
    s.UpdateTodayScore(DateTime(2026, 12, 28), 99);
    EXPECT_EQ(s.TodayScore()[0].score, 10);
    EXPECT_EQ(s.TodayScore()[1].score, 25);
    EXPECT_EQ(s.TodayScore().size(), 2u);
    s.SetupNewWeeklyScore(DateTime(2026, 12, 21), DateTime(2026, 12, 27), 5);
    // A weekly score is found by the first day of its week, again whatever the kind.
    s.UpdateWeeklyScore(DateTime(2026, 12, 21, DateTimeKind::Utc), 6);
    EXPECT_EQ(s.GetWeeklyScore(DateTime(2026, 12, 21))->score, 6);
    // A period without a score gives null, so callers must check before they dereference.
    EXPECT_EQ(s.GetMonthlyScore(DateTime(2026, 12, 1)), nullptr);
}

}  // namespace
}  // namespace tessaline::app::save
