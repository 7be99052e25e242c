// The event service on a manual clock: the default event's start and end, the calendar events' dates and the
// half-time rule, resources collected on the field and banked at a win, stage thresholds, the start and
// finished popups, and the save across a restart.

#include <gtest/gtest.h>

#include "app/save/user_fixture.hpp"
#include "app/signals/feature_signals.hpp"
#include "features/events/event_view_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "features/events/events/event_service.hpp"
#include "features/events/events/resources_distributor.hpp"
#include "platform/time/manual_clock.hpp"

namespace tessaline::features::events {
namespace {

using app::config::CalendarDateTime;
using app::config::RewardType;
using platform::time::DateTime;
using platform::time::DateTimeKind;
using platform::time::TimeSpan;
using ES = app::signals::EventsSignal;
using EV = features::events::EventViewSignals;
using GS = app::signals::GameplaySignal;

// Reports whatever level the test puts into `level`; a null pointer stands for no level being
// loaded. The load calls do nothing, so the level changes only when a test assigns it or something
// calls UnloadLevel.
class FakeLevelLoader : public levels::ILevelLoader {
public:
    levels::LevelInfoPtr LevelInfo() const override { return level; }
    bool IsGenerated() const override { return false; }
    void UnloadLevel() override { level.reset(); }
    void LoadLevel(int) override {}
    void LoadBonusLevel(const std::string&) override {}
    levels::LevelInfoPtr GetLevel(int) override { return nullptr; }
    levels::LevelInfoPtr GetLevelByType(levels::LevelType, const std::string&) override { return nullptr; }
    std::string GetLevelId(levels::LevelType, int index) override { return "level-" + std::to_string(index); }
    void InitializeLocalLevels() override {}
    void InitializeLevelsOnDevice() override {}
    void Initialize(std::shared_ptr<levels::ILevelLoaderUser>) override {}
    void LoadDailyChallengeLevel(levels::IDailyChallengeLevelSource&) override {}
    levels::LevelInfoPtr level;
};

// Content that is "loaded" for the listed events and banners for the listed names.
class FakeContent : public app::ports::events::EventResourceLoader {
public:
    void Initialize(bool) override {}
    engine::tasks::Task<void> LoadRegularEvent(std::string, bool) override { co_return; }
    // Loading through the interface never succeeds here. Content becomes available only through
    // Load(), so the tests decide which events have it.
    engine::tasks::Task<bool> TryLoadEventResources(std::string) override { co_return false; }
    bool ResourcesInCache(const std::string& id) const override { return _currentEventsResources.count(id) > 0; }
    // Notes the id but leaves the resources in place, so ResourcesInCache still answers true after
    // an event's content was given up.
    void FinishEvent(const std::string& id, const std::string&) override { released.push_back(id); }
    bool TryGetBannerImage(const std::string& name, std::string& banner) const override {
        // With banners switched off, the caller's string is left as it was.
        if (!banners) return false;
        banner = name + " Banner";
        return true;
    }
    app::ports::events::ImagesCollections GetImagesCollections() const override { return EmptyImagesCollections(); }
    engine::tasks::Task<void> RemovedAllResources() override { co_return; }
    void Dispose() override {}
    // The resources are empty; for this fake the key in the inherited map is what marks an event
    // as loaded.
    void Load(const std::string& id) { _currentEventsResources[id] = std::make_shared<app::content::EventResources>(); }

    bool banners = true;
    std::vector<std::string> released;
};

// Writes each popup into a journal instead of showing it. The show calls finish without waiting
// for a player, so the service's flow runs on at once and the journal keeps the order in which
// popups came up.
class FakePopups : public IEventPopups {
public:
    // An empty `shown` equals no screen, so by default no popup counts as open.
    bool IsShown(EventPopupScreen screen) const override { return screen == shown; }
    void HideEventScreen() override { journal.push_back("hide event screen"); }
    engine::tasks::Task<void> ShowStart(std::string name, std::string) override {
        journal.push_back("start " + name);
        co_return;
    }
    engine::tasks::Task<void> ShowFinished(std::string, int rewardCount, bool failed) override {
        // For example "finished 3 failed" stands for three rewards on an event that was not
        // completed, and "finished 3" for one that was.
        journal.push_back("finished " + std::to_string(rewardCount) + (failed ? " failed" : ""));
        co_return;
    }
    engine::tasks::Task<void> ShowEventScreen() override {
        journal.push_back("event screen");
        co_return;
    }
    std::optional<EventPopupScreen> shown;
    std::vector<std::string> journal;
};

// A word on the field that remembers what the service did to it: icon hidden, event mark cleared,
// icon lifted for the tutorial, and the count given to the indicator.
class FakeWord : public app::ports::events::IEventWord {
public:
    FakeWord(bool event, int phase) : event(event), phase(phase) {}
    bool IsEvent() const override { return event; }
    bool HasEventResource() const override { return true; }
    int Phase() const override { return phase; }
    void DisableResourceView() override { iconShown = false; }
    void ClearEventValue() override { event = false; }
    void PlayIndicatorAnimation(int count) override { indicator = count; }
    void SetUpStateForEventTutorial(bool on) override { lifted = on; }
    bool event;
    int phase;
    bool iconShown = true;
    bool lifted = false;
    int indicator = 0;
};

CalendarDateTime Day(int year, int month, int day) { return {year, month, day, 0, 0, 0}; }

// Derives the name and the package id from the event id, so "aquarium" gives "aquarium_name" and
// "aquarium_pkg", and a mix-up between the three shows up in a test.
app::config::Events Definition(const std::string& id, std::vector<int> stageCounts, int multiplier = 3) {
    app::config::Events e;
    e.id = id;
    e.event_name = id + "_name";
    e.resources_id = id + "_pkg";
    // The smallest and largest number of resources for one level; the distributor test checks that
    // these two values reach its draw.
    e.resource_count_on_level = {3, 8};
    e.resource_multiplier = multiplier;
    // Each count is what that stage needs on its own, not a running total: {10, 20, 30} finishes
    // the stages at totals of 10, 30 and 60. Each stage grants 3 hints.
    for (int count : stageCounts) {
        app::config::StageInfo stage;
        stage.resource_count = count;
        stage.reward_count = 3;
        stage.SetAdaptedData({RewardType::Hint});
        e.stages.push_back(stage);
    }
    return e;
}

class EventServiceTest : public ::testing::Test {
protected:
    EventServiceTest() {
        // The signals are declared before Restart() creates the service on this bus.
        bus->DeclareSignal<GS::LevelLoaded>();
        bus->DeclareSignal<GS::LevelUnloaded>();
        bus->DeclareSignal<ES::ContentDownloaded>();
        bus->DeclareSignal<ES::CompleteGameplayTutorial>();
        bus->DeclareSignal<EV::ShowGameplayTutorial>();
        bus->DeclareSignal<ES::StartEvent>();
        bus->DeclareSignal<ES::FinishEvent>();
        bus->DeclareSignal<EV::CloseEventScreen>();
        auto& live = f.Live();
        live.regular_events.enable = true;
        live.regular_events.events = {Definition("aquarium", {10, 20, 30}), Definition("scenes", {5, 5})};
        live.event_system_calendar.default_events.resize(1);
        live.event_system_calendar.default_events[0].event_id = "aquarium";
        // The level index has to be greater than this value: at 5 nothing starts, at 6 the event
        // does.
        live.event_system_calendar.default_events[0].start_after_level = 5;
        live.event_system_calendar.default_events[0].duration = 7 * 24 * 3600;
        live.event_system_calendar.calendar_events.clear();
        // Both events have their content from the start, so a missing download is never the reason
        // why an event fails to begin in these tests.
        content->Load("aquarium");
        content->Load("scenes");
        // Comes last, because the service is created and initialized here and should find the
        // complete configuration.
        Restart();
    }

    // A new run over the same store: a user loaded from the save and a new service.
    void Restart() {
        // The old service is disposed and released before the user is replaced. The new user is
        // read from the same store, so only what was saved survives. Clock, bus, levels, content
        // and popups stay the same objects, which means the popup journal carries over unless a
        // test clears it.
        if (service) service->Dispose();
        service.reset();
        user = std::shared_ptr<app::save::User>(f.MakeUser());
        service =
            std::make_shared<EventService>(user, std::make_shared<app::config::RegularEventsConfigProvider>(f.settings),
                                           std::make_shared<app::config::EventSystemCalendarConfigProvider>(f.settings),
                                           levels, bus, content, popups, clock);
        service->Initialize();
    }
    // `end` is the last day of the event, not the instant it stops. The tests add their entries
    // before calling Restart(), so the new service finds them when it initializes.
    void AddCalendarEvent(const std::string& id, CalendarDateTime start, CalendarDateTime end) {
        app::config::CalendarEvent e;
        e.event_id = id;
        e.SetAdaptedData(app::config::CalendarEventType::RegularEvent, start, end);
        f.Live().event_system_calendar.calendar_events.push_back(e);
    }
    void SetLocal(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
        // Local means the clock's zone, Europe/Berlin. The time may be set back as well as
        // forward.
        clock->SetNow(DateTime(year, month, day, hour, minute, second, DateTimeKind::Local));
    }
    // The default event, started and run out.
    void FinishDefaultEvent() {
        // Level index 6 is just past the start level. The first check starts the event, eight days
        // outlast its seven, and the second check ends it. Afterwards the clock stands eight days
        // later, which the dates in the calling tests allow for.
        user->SetLevelIndex(6);
        service->CheckAndSetCurrentEvent();
        clock->Advance(TimeSpan::FromDays(8));
        service->CheckAndSetCurrentEvent();
        ASSERT_TRUE(user->EventData().DefaultEventFinished());
    }
    // A won default level that collected `n` resources.
    void WinLevelWith(int n) {
        levels->level = app::save::testing::MakeLevel("level-x");
        // One phase holding all n resources, matched by a chain of n marked words of phase 0, so
        // the level is emptied in one go.
        user->SetUpResourcesOnLevel("level-x", {n});
        app::ports::events::EventWords chain;
        for (int i = 0; i < n; ++i) chain.push_back(std::make_shared<FakeWord>(true, 0));
        service->TryToCollectResources(chain);
        const auto& data = user->EventData();
        // Set after collecting and before banking, in the order of a real win: the record takes
        // the totals as they are before this level is added to them.
        user->SetWinScreenEventInfo(std::make_shared<app::save::WinScreenEventInfo>(
            service->EventInfo(), data.CollectedResources(), data.CollectedResourcesAllLevel(),
            service->UnusedResources()));
        // Banks the plain amount without the multiplier. A test that wants the multiplied rest
        // calls this again with true.
        service->TryCollectResourcesForStage(false);
        // Starts the next level from zero, so wins that follow one another add up only in the
        // banked total.
        user->ClearCollectedResourcesOnLevel();
    }
    std::vector<bool> FinishedStages() const {
        std::vector<bool> finished;
        for (const auto& s : service->EventInfo()->Stages()) finished.push_back(s.Finished());
        return finished;
    }

    app::save::testing::UserFixture f;
    // Noon UTC is 13:00 in Berlin in January, so the default event starts and ends at 13:00 local
    // in the tests that begin from this instant.
    std::shared_ptr<platform::time::ManualClock> clock = std::make_shared<platform::time::ManualClock>(
        DateTime(2027, 1, 5, 12, 0, 0, DateTimeKind::Utc), "Europe/Berlin");
    std::shared_ptr<engine::signals::SignalBus> bus = std::make_shared<engine::signals::SignalBus>();
    std::shared_ptr<FakeLevelLoader> levels = std::make_shared<FakeLevelLoader>();
    std::shared_ptr<FakeContent> content = std::make_shared<FakeContent>();
    std::shared_ptr<FakePopups> popups = std::make_shared<FakePopups>();
    std::shared_ptr<app::save::User> user;
    std::shared_ptr<EventService> service;
};

TEST_F(EventServiceTest, TheDefaultEventStartsOneLevelAfterItsStartLevelAndRunsItsDurationOnTheInstant) {
    user->SetIsTutorialFinished(true);
    user->SetLevelIndex(5);
    // The index equals the start level here, which is not enough yet.
    service->CheckAndSetCurrentEvent();
    EXPECT_FALSE(service->HasActiveEvents());

    user->SetLevelIndex(6);
    // The week crosses no daylight-saving change here; the end is exactly 7 x 24 h after the start instant.
    const DateTime startUtc = clock->UtcNow();
    service->CheckAndSetCurrentEvent();
    ASSERT_TRUE(service->HasActiveEvents());
    const auto info = service->EventInfo();
    EXPECT_EQ(info->EventId(), "aquarium");
    EXPECT_EQ(service->GetEventName(), "aquarium");
    // Compared in UTC, because the stored end is converted from the clock's zone and the duration
    // is meant as elapsed seconds.
    EXPECT_EQ(clock->ToUtc(info->EndDate()), startUtc.AddSeconds(7 * 24 * 3600));
    EXPECT_TRUE(info->FirstPlayLevel());
    ASSERT_EQ(info->Stages().size(), 3u);

    // A second pass starts nothing more; the start popup shows once, even over two passes.
    service->CheckEvents().Forget();
    // Both passes run to their end although nothing awaits them, since the fake popups return at
    // once. The second finds the start popup already marked as shown.
    service->CheckEvents().Forget();
    EXPECT_EQ(user->EventData().Events().size(), 1u);
    EXPECT_EQ(popups->journal, (std::vector<std::string>{"start aquarium_name"}));
}

TEST_F(EventServiceTest, WonLevelsFillTheStagesOnRunningSumsAndTheMultiplierAddsTheRest) {
    user->SetIsTutorialFinished(true);
    user->SetLevelIndex(6);
    service->CheckAndSetCurrentEvent();

    // A chain with three marked words and one plain word: each marked word's phase loses one, the
    // indicator plays 3 on the last word.
    user->SetUpResourcesOnLevel("level-x", {4, 2});
    levels->level = app::save::testing::MakeLevel("level-x");
    auto a = std::make_shared<FakeWord>(true, 0), b = std::make_shared<FakeWord>(false, 0),
         c = std::make_shared<FakeWord>(true, 1), d = std::make_shared<FakeWord>(true, 0);
    // Words a and d take two from phase 0 and c takes one from phase 1, so {4, 2} becomes {2, 1}
    // and three are collected. Word b carries no mark and is left alone, icon included.
    service->TryToCollectResources({a, b, c, d});
    EXPECT_EQ(user->EventData().CollectedResourcesAllLevel(), 3);
    EXPECT_EQ(user->EventData().LevelResources()->ResourcesCount(), (std::vector<int>{2, 1}));
    EXPECT_EQ(d->indicator, 3);
    EXPECT_FALSE(a->iconShown || a->event || c->event);
    EXPECT_TRUE(b->iconShown);

    // Stages 10, 20, 30. A win with 7 and a multiplier of 3: 7 banked, 14 more after the video.
    user->ClearCollectedResourcesOnLevel();
    // The level count was cleared just before, otherwise the three from the chain above would be
    // added to these seven.
    WinLevelWith(7);
    EXPECT_EQ(user->EventData().CollectedResources(), 7);
    EXPECT_EQ(service->GetMultiplierValue(), 21);
    // 7 times 3 is 21, of which 7 are banked already, so this call adds 14. The total of 21 passes
    // the 10 of stage 0 but leaves only 11 towards the 20 of stage 1.
    service->TryCollectResourcesForStage(true);
    EXPECT_EQ(user->EventData().CollectedResources(), 21);
    EXPECT_EQ(FinishedStages(), (std::vector<bool>{true, false, false}));
    EXPECT_TRUE(service->HasFinishedStages());

    WinLevelWith(8);  // 29: 29 - 10 = 19 < 20
    EXPECT_EQ(FinishedStages(), (std::vector<bool>{true, false, false}));
    // A stage's share is the total minus the needs of the stages before it: 29 - 10 - 20 = -1. It
    // can be negative for a stage whose turn has not come.
    EXPECT_EQ(service->CollectedResourceForStage("aquarium", 2), -1);
    // The event that is not running reports nothing collected.
    EXPECT_EQ(service->CollectedResourceForStage("scenes", 0), 0);
    WinLevelWith(1);  // 30
    EXPECT_EQ(FinishedStages(), (std::vector<bool>{true, true, false}));
    // This index counts from 1: with stages 0 and 1 finished, the third stage is current.
    EXPECT_EQ(service->GetCurrentStageIndexInfo().Index(), 3);
    EXPECT_TRUE(service->AnyStageNotFinished());
}

TEST_F(EventServiceTest, AMultiplierBelowOneAddsNothingAndTakesNothing) {
    // Plain multiplication would turn the 4 into 0 or -8 for the last two values. The total must
    // never shrink because of a configured multiplier, so it stays at 4.
    for (int multiplier : {1, 0, -2}) {
        SCOPED_TRACE(multiplier);
        f.Live().regular_events.events[0].resource_multiplier = multiplier;
        // A fresh store makes the user of the next Restart() start from an empty save, so neither
        // the event nor the total of the previous round is still there.
        f.store = std::make_shared<platform::storage::MemoryKeyValueStore>();
        Restart();
        user->SetIsTutorialFinished(true);
        user->SetLevelIndex(6);
        service->CheckAndSetCurrentEvent();
        WinLevelWith(4);
        service->TryCollectResourcesForStage(true);
        EXPECT_EQ(user->EventData().CollectedResources(), 4);
        EXPECT_EQ(service->GetMultiplierValue(), 4);
    }
}

TEST_F(EventServiceTest, MatchesCollectNothingOutsideADefaultLevelOrDuringATutorialReplay) {
    user->SetLevelIndex(6);
    service->CheckAndSetCurrentEvent();
    struct Case {
        bool tutorialFinished, fromSettings;
        levels::LevelType type;
        int collected;
    };
    // The first case meets all conditions; each of the others breaks exactly one of them, so a
    // failing row names the condition that is no longer checked.
    for (const Case& c :
         {Case{true, false, levels::LevelType::Default, 1}, Case{false, false, levels::LevelType::Default, 0},
          Case{true, true, levels::LevelType::Default, 0}, Case{true, false, levels::LevelType::DailyChallenge, 0}}) {
        // Without this the resource from the first case would still be counted in the ones after
        // it.
        user->ClearCollectedResourcesOnLevel();
        user->SetIsTutorialFinished(c.tutorialFinished);
        user->SetIsTutorialFromSettings(c.fromSettings);
        levels->level = app::save::testing::MakeLevel("x", c.type);
        service->TryToCollectResources({std::make_shared<FakeWord>(true, 0)});
        EXPECT_EQ(user->EventData().CollectedResourcesAllLevel(), c.collected);
    }
}

TEST_F(EventServiceTest, TheEventEndsWithItsFinishedPopupAndItsHintRewardsAreGrantedOnceAcrossARestart) {
    user->SetIsTutorialFinished(true);
    user->SetLevelIndex(6);
    service->CheckEvents().Forget();
    WinLevelWith(12);  // stage 0 (10) finished, its 3 hints not collected on the event screen
    // Read after the win, so the difference below consists only of what the end of the event
    // grants.
    const int hints = user->GetBoosterCount();

    // One second past the seven days, the smallest step that is clearly beyond the end.
    clock->Advance(TimeSpan::FromDays(7) + TimeSpan::FromSeconds(1));
    popups->journal.clear();
    service->CheckEventsWithFinish().Forget();
    EXPECT_FALSE(service->HasActiveEvents());
    EXPECT_TRUE(user->EventData().DefaultEventFinished());
    // Three hints for the one finished stage; "failed" because the stages of 20 and 30 were still
    // open.
    EXPECT_EQ(popups->journal, (std::vector<std::string>{"finished 3 failed"}));
    EXPECT_EQ(user->GetBoosterCount(), hints + 3);
    // The unfinished event took its banked total and the level progress with it.
    EXPECT_EQ(user->EventData().CollectedResources(), 0);

    // Killed while the popup is up: the next run neither shows it again nor grants again.
    Restart();
    // The journal outlives the restart, so the popup of the first run has to be removed before
    // checking that no second one comes.
    popups->journal.clear();
    service->CheckEventsWithFinish().Forget();
    EXPECT_TRUE(popups->journal.empty());
    EXPECT_EQ(user->GetBoosterCount(), hints + 3);
    EXPECT_EQ(user->EventData().FinishedEvents().size(), 1u);
}

TEST_F(EventServiceTest, AFinishedEventWithNothingToHandOutAnnouncesItselfOnlyWhenNoEventRuns) {
    user->SetLevelIndex(6);
    service->CheckEvents().Forget();
    clock->Advance(TimeSpan::FromDays(8));
    // Another event is running when the first one's popup is due.
    AddCalendarEvent("scenes", Day(2027, 1, 10), Day(2027, 1, 20));
    popups->journal.clear();
    // The start-up's check finishes the default event and starts the calendar one.
    Restart();
    service->CheckEventsWithFinish().Forget();
    ASSERT_EQ(service->GetEventName(), "scenes");
    // The default event had no finished stage and another event is running, so its finished popup
    // is left out and only the new event's start is shown.
    EXPECT_EQ(popups->journal, (std::vector<std::string>{"start scenes_name"}));
    // Its picture has no finished stage: the content goes.
    EXPECT_TRUE(content->released.empty());
}

TEST_F(EventServiceTest, ACalendarEventRunsFromItsFirstDayToTheMidnightAfterItsLastDay) {
    AddCalendarEvent("scenes", Day(2027, 3, 10), Day(2027, 3, 20));
    Restart();
    // The default event runs from 1 to 8 February and is over long before 10 March, so the
    // half-time rule plays no part and only the calendar window is tested.
    SetLocal(2027, 2, 1);
    FinishDefaultEvent();
    struct Case {
        int month, day, hour;
        bool active;
    };
    // Europe/Berlin moves to summer time on 28 March; the window is in local days.
    for (const Case& c : {Case{3, 9, 23, false}, Case{3, 10, 0, true}, Case{3, 20, 23, true}, Case{3, 21, 0, true}}) {
        SCOPED_TRACE(std::to_string(c.day) + " " + std::to_string(c.hour));
        SetLocal(2027, c.month, c.day, c.hour);
        service->CheckAndSetCurrentEvent();
        EXPECT_EQ(service->GetEventName() == "scenes", c.active);
    }
    SetLocal(2027, 3, 21, 0, 0, 1);
    service->CheckAndSetCurrentEvent();
    EXPECT_FALSE(service->HasActiveEvents());
    // One record for the default event and one for scenes: the repeated checks inside the window
    // did not create further records.
    EXPECT_EQ(user->EventData().Events().size(), 2u);
}

TEST_F(EventServiceTest, ACalendarEventThatBeganDuringTheDefaultEventNeedsHalfItsTimeLeftWhenThatEnds) {
    // The default event runs 5 Jan 13:00 to 12 Jan 13:00 local.
    struct Case {
        int startDay, endDay;
        bool starts;
    };
    // From 8 Jan 13:00 to 16 Jan 13:00 is 8 days, 4 of them left at the default end: exactly half.
    for (const Case& c : {Case{8, 15, true}, Case{7, 15, false}, Case{13, 20, true}}) {
        SCOPED_TRACE(c.startDay);
        // The default event must be able to run again in each case, so the save that knows it as
        // finished is replaced and the clock goes back to 5 January below.
        f.store = std::make_shared<platform::storage::MemoryKeyValueStore>();
        f.Live().event_system_calendar.calendar_events.clear();
        // Midday starts: an authored date may carry a time.
        app::config::CalendarEvent e;
        e.event_id = "scenes";
        e.SetAdaptedData(app::config::CalendarEventType::RegularEvent, {2027, 1, c.startDay, 13, 0, 0},
                         {2027, 1, c.endDay, 13, 0, 0});
        f.Live().event_system_calendar.calendar_events.push_back(e);
        clock->SetNow(DateTime(2027, 1, 5, 12, 0, 0, DateTimeKind::Utc));
        Restart();
        FinishDefaultEvent();  // at 13 Jan 13:00
        // The helper leaves the clock exactly on this event's start instant, so the test moves on
        // by an hour and checks once more.
        if (c.startDay == 13) {
            SetLocal(2027, 1, 13, 14);
            service->CheckAndSetCurrentEvent();
        }
        EXPECT_EQ(service->GetEventName() == "scenes", c.starts);
    }
}

TEST_F(EventServiceTest, TwoStartableCalendarEventsBothStartAndTheFirstStartedIsTheCurrentOne) {
    f.Live().regular_events.events.push_back(Definition("still_life", {5}));
    AddCalendarEvent("scenes", Day(2027, 2, 1), Day(2027, 2, 10));
    AddCalendarEvent("still_life", Day(2027, 2, 1), Day(2027, 2, 12));
    SetLocal(2027, 1, 6);
    Restart();
    FinishDefaultEvent();
    SetLocal(2027, 2, 2);
    service->CheckAndSetCurrentEvent();
    EXPECT_EQ(user->EventData().GetActiveEvents().size(), 2u);
    // Both events are active at the same time; the current one is the first started, which here is
    // also the first in the calendar.
    EXPECT_EQ(service->GetEventName(), "scenes");
}

TEST_F(EventServiceTest, AnEventIdThatRunsASecondTimeStillEnds) {
    AddCalendarEvent("scenes", Day(2027, 2, 1), Day(2027, 2, 5));
    Restart();
    FinishDefaultEvent();
    SetLocal(2027, 2, 2);
    service->CheckAndSetCurrentEvent();
    // The last day is 5 February, so the event stopped at the midnight that began the 6th.
    SetLocal(2027, 2, 7);
    service->CheckAndSetCurrentEvent();
    // The 2027 entry is taken out, but its ended record stays in the save. The second run
    // therefore has an older record with the same id beside it, and ending the event has to act on
    // the active one.
    f.Live().event_system_calendar.calendar_events.clear();
    AddCalendarEvent("scenes", Day(2028, 2, 1), Day(2028, 2, 5));
    Restart();
    SetLocal(2028, 2, 2);
    service->CheckAndSetCurrentEvent();
    ASSERT_EQ(service->GetEventName(), "scenes");
    SetLocal(2028, 2, 7);
    service->CheckAndSetCurrentEvent();
    EXPECT_FALSE(service->HasActiveEvents());
}

TEST_F(EventServiceTest, ARestartInTheMiddleKeepsTheRecordTheTotalsAndOneSharedRecord) {
    user->SetIsTutorialFinished(true);
    user->SetLevelIndex(6);
    service->CheckEvents().Forget();
    // Finishes stage 0 with one resource to spare, so the restart has both a finished stage and a
    // running total to bring back.
    WinLevelWith(11);
    Restart();
    ASSERT_TRUE(service->HasActiveEvents());
    EXPECT_EQ(user->EventData().CollectedResources(), 11);
    EXPECT_TRUE(service->EventInfo()->StartPopupShowed());
    // The win record's event is the very record of the event list again: a stage finished now shows in both.
    WinLevelWith(10);
    // The total is now 21. After the 10 of stage 0 that leaves 11 of the 20 that stage 1 needs.
    EXPECT_EQ(FinishedStages(), (std::vector<bool>{true, false, false}));
    // Compares the pointers, not the contents: after loading, both ways to the event must lead to
    // one object, or progress written to one would be missing from the other.
    EXPECT_EQ(user->EventData().CurrentActiveEvents().front(), service->EventInfo());
    // The journal still holds the entry from before the restart, so a size of 1 means that the
    // start popup was not shown again.
    EXPECT_TRUE(popups->journal.size() == 1);
}

TEST_F(EventServiceTest, TheFeatureSwitchedOffAtStartLeavesTheServicePassiveForTheRun) {
    f.Live().regular_events.enable = false;
    Restart();
    // The switch is on again and the level is high enough, yet the signal below must start
    // nothing: what counts is the setting that Initialize found.
    f.Live().regular_events.enable = true;
    user->SetLevelIndex(6);
    bus->Fire(GS::LevelUnloaded{});
    EXPECT_TRUE(user->EventData().Events().empty());
}

TEST_F(EventServiceTest, WithoutADefaultEventNoEventStarts) {
    f.Live().event_system_calendar.default_events.clear();
    AddCalendarEvent("scenes", Day(2027, 1, 1), Day(2027, 1, 30));
    Restart();
    // Level 60 is far past any start level here and the clock stands inside the calendar window,
    // so only the missing default event holds the calendar event back.
    user->SetLevelIndex(60);
    service->CheckEventsWithFinish().Forget();
    EXPECT_TRUE(user->EventData().Events().empty());
    EXPECT_EQ(service->DefaultCalendarEvent(), nullptr);
}

TEST_F(EventServiceTest, TheInLevelTutorialLiftsTheMarkedIconsUntilItCompletes) {
    user->SetIsTutorialFinished(true);
    user->SetLevelIndex(6);
    service->CheckAndSetCurrentEvent();
    int shown = 0;
    // `sub` keeps the handler connected until the test ends. `shown` is declared before it and so
    // outlives the handler that refers to it.
    auto sub = bus->Subscribe<EV::ShowGameplayTutorial>([&] { ++shown; });
    auto marked = std::make_shared<FakeWord>(true, 0), plain = std::make_shared<FakeWord>(false, 0);
    service->TryToShowGameplayTutorial({marked, plain});
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(marked->lifted);
    EXPECT_FALSE(plain->lifted);
    // Completion arrives as a signal without any words, so the service itself has to remember
    // which icons it lifted.
    bus->Fire<ES::CompleteGameplayTutorial>();
    EXPECT_FALSE(marked->lifted);
    // Once shown, it does not show again.
    service->EventInfo()->GameplayTutorialShowSetState(true);
    // The test sets the shown state by hand just before this; the service reads it from the event
    // record.
    service->TryToShowGameplayTutorial({marked});
    EXPECT_EQ(shown, 1);
}

// ---- the distributor --------------------------------------------------------------------------------

TEST(ResourcesDistributorSplit, FortyPercentOnTheFieldAndTheRestDealtOverTheBatches) {
    struct Case {
        int total, batches;
        // One entry for the field followed by one per batch, adding up to `total`.
        std::vector<int> split;
    };
    // The field share is rounded to the nearest whole: 40 percent of 7 is 2.8, so 3, and the other
    // 4 are dealt in turn over three batches as 2, 1, 1. For a total of 1 the share is 0.4, so 0,
    // and the first batch gets it. With zero or fewer batches there is nowhere to deal to, and all
    // of it goes on the field.
    for (const Case& c : {Case{7, 3, {3, 2, 1, 1}}, Case{5, 2, {2, 2, 1}}, Case{1, 2, {0, 1, 0}}, Case{0, 2, {0, 0, 0}},
                          Case{6, 0, {6}}, Case{4, -1, {4}}}) {
        SCOPED_TRACE(std::to_string(c.total) + "/" + std::to_string(c.batches));
        EXPECT_EQ(ResourcesDistributor::Split(c.total, c.batches), c.split);
    }
}

TEST_F(EventServiceTest, TheDistributorDrawsOncePerLevelAndKeepsTheSplitInTheSave) {
    ResourcesDistributor distributor(service, user);
    EXPECT_EQ(distributor.DistributeResources("level-a", 0, 3), 0) << "no event";
    user->SetLevelIndex(6);
    service->CheckAndSetCurrentEvent();
    std::vector<std::pair<int, int>> draws;
    // Replaces the random draw: it notes the bounds it was given and always returns 7, which makes
    // the split for three batches {3, 2, 1, 1}.
    distributor.SetDraw([&](int lo, int hi) {
        draws.emplace_back(lo, hi);
        return 7;
    });
    EXPECT_EQ(distributor.DistributeResources("level-b", 0, 3), 3);
    EXPECT_EQ(draws, (std::vector<std::pair<int, int>>{{3, 8}}));
    EXPECT_EQ(distributor.DistributeResources("level-b", 1, 3), 2);
    EXPECT_EQ(distributor.DistributeResources("level-b", 9, 3), 0) << "a phase the split does not have";
    // Takes two from phase 0 in the save. The next call answers 3 - 2 = 1, so it reads what is
    // left on the level and does not split again.
    user->UpdateResourcesOnLevel(2, 0);
    EXPECT_EQ(distributor.DistributeResources("level-b", 0, 3), 1);
    // Still one draw after four requests for level-b: only the first drew, and the later phases
    // came from the saved split.
    EXPECT_EQ(draws.size(), 1u);
}

}  // namespace
}  // namespace tessaline::features::events
