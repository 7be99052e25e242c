// The live-event notices: the default event's finish notice, a calendar event's start and finish notices, the
// quiet-hours move, the texts, and what turns them off.

#include "features/events/notifications/notification_event_builder.hpp"

#include <gtest/gtest.h>

#include "notifications_fixture.hpp"

namespace tessaline::features::events::notifications::testing {
namespace {

using app::config::CalendarDateTime;
using app::save::EventInfo;

// Checks which live-event notices get scheduled, when they fire and what they say. Tests set up
// the live configuration and the player's event records, and Notices then runs the event builder
// and reads back what the SDK holds, in local time. Two sources feed the builder: saved records,
// made by Record, and calendar entries, made by Calendar. The default event acts as a gate, since
// calendar events get their notices once it is running or finished. Held notifications pile up
// between runs, so a test that calls Notices again after some were scheduled has to cancel them
// first.
CalendarDateTime Day(int y, int m, int d) { return {y, m, d, 0, 0, 0}; }

class NotificationEventBuilderTest : public NotificationsFixture {
protected:
    NotificationEventBuilderTest() {
        BuildReady();
        auto& calendar = Live().event_system_calendar;
        calendar.default_events.resize(1);
        calendar.default_events[0].event_id = "garden";
        calendar.calendar_events.clear();
        auto& regular = Live().regular_events;
        regular.enable = true;
        regular.events.clear();
        regular.events.push_back(Event("garden", "Garden"));
        regular.events.push_back(Event("sea", "Aquarium"));
        // One day in seconds. It is how long before an event's end the finish notice falls due,
        // and tests that count notices depend on it.
        Live().notification_event_settings.time_to_activation = 86400;
    }
    static app::config::Events Event(const std::string& id, const std::string& name) {
        app::config::Events e;
        e.id = id;
        e.event_name = name;
        return e;
    }
    // The last day is inclusive: the event ends at the midnight after it. With a last day of 20
    // June the end is 21 June 00:00, and the finish notice falls on 20 June 00:00.
    void Calendar(const std::string& id, CalendarDateTime start, CalendarDateTime lastDay) {
        app::config::CalendarEvent entry;
        entry.event_id = id;
        entry.SetAdaptedData(app::config::CalendarEventType::RegularEvent, start, lastDay);
        Live().event_system_calendar.calendar_events.push_back(entry);
    }
    // A saved event record; the default one is running unless told otherwise.
    std::shared_ptr<EventInfo> Record(const std::string& id, const std::string& name, DateTime start, DateTime end,
                                      bool active = true) {
        // The record gets a single stage, so finishing Stages()[0] finishes the whole event. The
        // returned pointer is the object given to the player's data, which lets a test change the
        // record after it is stored.
        auto info = std::make_shared<EventInfo>(name, id, active, std::vector<int>{}, 1, start, end, "res",
                                                std::vector<app::config::StageInfo>(1));
        user->AddEventInfo(info);
        if (active) user->AddActiveEvent(info);
        return info;
    }
    std::vector<app::ports::events::NotificationData> Notices() {
        auto task = eventBuilder->CreateNotifications();
        EXPECT_TRUE(task.IsCompleted());
        task.Result();
        std::vector<app::ports::events::NotificationData> out;
        // Reads everything the SDK still holds, not just what this run added. The fire times are
        // held in UTC and are converted so that tests can compare them with LocalTime values.
        for (const auto& n : Held()) {
            const auto local = n.fireTimeUtc.ToLocalTime(clock->LocalZone());
            out.emplace_back(n.title, n.text, "", local);
        }
        return out;
    }
};

TEST_F(NotificationEventBuilderTest, TheRunningDefaultEventGetsAFinishNoticeADayBeforeItsEnd) {
    Record("garden", "Garden", LocalTime(2026, 6, 8, 0, 0), LocalTime(2026, 6, 15, 12, 0));
    auto notices = Notices();
    ASSERT_EQ(notices.size(), 1u);
    // The end, 15 June 12:00, less 86400 seconds. Noon lies outside the quiet hours, so the time
    // isn't moved.
    EXPECT_EQ(notices[0].FireTime, LocalTime(2026, 6, 14, 12, 0));
    EXPECT_EQ(notices[0].Title, "It ends soon");
    EXPECT_EQ(notices[0].Body, "Finish the garden now");  // no emoji for this event: "{0}" goes
}

TEST_F(NotificationEventBuilderTest, WhatTurnsTheNoticesOff) {
    struct Case {
        const char* what;
        // Kept as a function so that the setup runs inside the loop, after the reset. Done while
        // the table is built, the setups of all cases would mix and then be wiped.
        std::function<void()> set;
        size_t notices;
    };
    const Case cases[] = {
        {"regular events off while the default event runs",
         [&] {
             Record("garden", "Garden", LocalTime(2026, 6, 8, 0, 0), LocalTime(2026, 6, 15, 12, 0));
             Live().regular_events.enable = false;
         },
         0},
        {"the default event neither running nor finished: its records' finish notices only",
         [&] {
             Record("garden", "Garden", LocalTime(2026, 6, 8, 0, 0), LocalTime(2026, 6, 15, 12, 0), false);
             // Without the gate, this entry would add notices of its own. The count of 1 is the
             // garden record's finish notice alone.
             Calendar("sea", Day(2026, 6, 20), Day(2026, 6, 25));
         },
         1},
        {"no default event record and none running", [&] { Calendar("sea", Day(2026, 6, 20), Day(2026, 6, 25)); }, 0},
        {"no default event at all",
         [&] {
             Record("garden", "Garden", LocalTime(2026, 6, 8, 0, 0), LocalTime(2026, 6, 15, 12, 0));
             Live().event_system_calendar.default_events.clear();
         },
         0},
        {"a calendar event whose stages are all finished",
         [&] {
             // The garden ended on 2 June, so its own finish notice is long past and can't add to
             // the count. It is still marked as running, which leaves the finished stage as the
             // reason for zero.
             Record("garden", "Garden", LocalTime(2026, 6, 1, 0, 0), LocalTime(2026, 6, 2, 0, 0));
             auto sea = Record("sea", "Aquarium", LocalTime(2026, 6, 9, 0, 0), LocalTime(2026, 6, 26, 0, 0));
             sea->Stages()[0].Finish();
             Calendar("sea", Day(2026, 6, 9), Day(2026, 6, 25));
         },
         0},
    };
    for (const auto& c : cases) {
        // Undoes whatever the previous case changed: records, the regular events switch, the
        // default event that one case removes, calendar entries and held notifications. A new case
        // that touches other settings needs its own reset here.
        user->EventData() = app::save::EventData();
        Live().regular_events.enable = true;
        Live().event_system_calendar.default_events.resize(1);
        Live().event_system_calendar.default_events[0].event_id = "garden";
        Live().event_system_calendar.calendar_events.clear();
        sdk->CancelAllNotifications();
        c.set();
        EXPECT_EQ(Notices().size(), c.notices) << c.what;
    }
}

TEST_F(NotificationEventBuilderTest, ACalendarEventAfterTheDefaultOneGetsTwoStartNoticesAndAFinishNotice) {
    Record("garden", "Garden", LocalTime(2026, 6, 5, 0, 0), LocalTime(2026, 6, 11, 0, 0));
    Calendar("sea", Day(2026, 6, 13), Day(2026, 6, 20));
    auto notices = Notices();
    ASSERT_EQ(notices.size(), 3u);  // the default event's finish notice would be less than a day ahead
    // The start notices fall on the first two days, 13 and 14 June, each at some time from 12:00
    // to 15:00. The exact time isn't fixed, so only the range is checked, along with the two times
    // of day being different.
    for (int i = 0; i < 2; ++i) {
        const DateTime day = LocalTime(2026, 6, 13 + i, 0, 0);
        EXPECT_GE(notices[i].FireTime, day.AddHours(12)) << i;
        EXPECT_LE(notices[i].FireTime, day.AddHours(15)) << i;
        // "It begins" is 9 characters long, so this asks for a title that ends with it and leaves
        // room for an emoji in front.
        EXPECT_EQ(notices[i].Title.rfind("It begins"), notices[i].Title.size() - 9) << notices[i].Title;
        EXPECT_EQ(notices[i].Body, "Come and play");
    }
    EXPECT_NE(notices[0].FireTime.TimeOfDay(), notices[1].FireTime.TimeOfDay());
    // A day before the midnight after its last day, not moved out of the night.
    EXPECT_EQ(notices[2].FireTime, LocalTime(2026, 6, 20, 0, 0));
    EXPECT_EQ(notices[2].Title, "It ends soon");
}

TEST_F(NotificationEventBuilderTest, AquariumStartTitlesBeginWithAFishAndItsFinishTextWithOne) {
    Record("garden", "Garden", LocalTime(2026, 6, 5, 0, 0), LocalTime(2026, 6, 11, 0, 0));
    Calendar("sea", Day(2026, 6, 13), Day(2026, 6, 20));
    const std::vector<std::string> fish = {"🐠", "🦑", "🐟", "🐙", "🐡"};
    // Which fish appears isn't fixed, so several rounds are run and any of the five is accepted.
    for (int round = 0; round < 4; ++round) {
        sdk->CancelAllNotifications();
        auto notices = Notices();
        ASSERT_EQ(notices.size(), 3u);
        for (int i = 0; i < 2; ++i) {
            const auto space = notices[i].Title.find(' ');
            ASSERT_NE(space, std::string::npos);
            // An emoji takes several bytes in UTF-8, so the title is cut at the first space rather
            // than after a set number of characters.
            const auto first = notices[i].Title.substr(0, space);
            EXPECT_NE(std::find(fish.begin(), fish.end(), first), fish.end()) << notices[i].Title;
        }
        const auto body = notices[2].Body;
        EXPECT_NE(std::find(fish.begin(), fish.end(), body.substr(0, body.find(' '))), fish.end()) << body;
        EXPECT_NE(body.find("Finish the aquarium now"), std::string::npos) << body;
    }
}

TEST_F(NotificationEventBuilderTest, AStartNoticeAlreadyPastIsSkippedAndTheNextDaysOneNeedsAWholeDay) {
    clock->SetNow(LocalTime(2026, 6, 10, 16, 0));
    auto garden = Record("garden", "Garden", LocalTime(2026, 6, 1, 0, 0), LocalTime(2026, 6, 9, 0, 0), false);
    // The garden isn't running, so being listed as finished is what lets the calendar event
    // through.
    user->AddFinishedEvent(garden);
    Calendar("sea", Day(2026, 6, 10), Day(2026, 6, 20));
    // At 16:00 on the 10th, that day's start slot of 12:00 to 15:00 has passed. The slot on the
    // 11th is 20 to 23 hours ahead, short of the 24 required, so only the finish notice remains.
    auto notices = Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].Title, "It ends soon");
    // Shown its start popup: the finish notice only, whatever the dates.
    sdk->CancelAllNotifications();
    // At 10:00 the start slot on the 11th is 26 to 29 hours ahead and would qualify by time, so it
    // is the shown popup that holds the start notices back.
    clock->SetNow(LocalTime(2026, 6, 10, 10, 0));
    auto sea = Record("sea", "Aquarium", LocalTime(2026, 6, 10, 0, 0), LocalTime(2026, 6, 21, 0, 0));
    sea->SetUpStartPopupShowValue();
    notices = Notices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].FireTime, LocalTime(2026, 6, 20, 0, 0));
}

TEST_F(NotificationEventBuilderTest, NightTimesMoveToNineInTheEvening) {
    // Times from 9:00 to 21:00 stay, both ends included. Later ones go back to 21:00 the same day
    // and earlier ones to 21:00 the day before, so a notice is only ever moved earlier.
    struct Case {
        DateTime in, out;
    } cases[] = {{LocalTime(2026, 6, 12, 2, 30), LocalTime(2026, 6, 11, 21, 0)},
                 {LocalTime(2026, 6, 12, 23, 10), LocalTime(2026, 6, 12, 21, 0)},
                 {LocalTime(2026, 6, 12, 20, 59), LocalTime(2026, 6, 12, 20, 59)},
                 {LocalTime(2026, 6, 12, 21, 0), LocalTime(2026, 6, 12, 21, 0)},
                 {LocalTime(2026, 6, 12, 8, 59), LocalTime(2026, 6, 11, 21, 0)},
                 {LocalTime(2026, 6, 12, 9, 0), LocalTime(2026, 6, 12, 9, 0)}};
    for (const auto& c : cases)
        EXPECT_EQ(NotificationEventBuilder::AdjustNotificationTime(c.in), c.out) << c.in.ToInvariantString();
    // A default event ending at 03:30 the day after tomorrow: its notice comes at 21:00 two days before.
    Record("garden", "Garden", LocalTime(2026, 6, 1, 0, 0), LocalTime(2026, 6, 13, 3, 30));
    auto notices = Notices();
    ASSERT_EQ(notices.size(), 1u);
    // 13 June 03:30 less a day is 12 June 03:30, which is before nine and so goes back to the
    // evening of the 11th.
    EXPECT_EQ(notices[0].FireTime, LocalTime(2026, 6, 11, 21, 0));
}

TEST_F(NotificationEventBuilderTest, TimesAreComparedWithTheLocalClockEastOfUtc) {
    clock->SetTimeZone("Europe/Moscow");
    clock->SetNow(LocalTime(2026, 6, 10, 14, 0));
    // With no lead, the finish notice falls due at the event's end itself, so the end times below
    // can be set against the clock directly.
    Live().notification_event_settings.time_to_activation = 0;
    // Due an hour ago on the local clock (two hours ahead of UTC's reading): not scheduled.
    Record("garden", "Garden", LocalTime(2026, 6, 1, 0, 0), LocalTime(2026, 6, 10, 13, 0));
    EXPECT_TRUE(Notices().empty());
    // Drops the first record, so the one notice expected below can only come from the event ending
    // at 15:00, an hour ahead on the local clock.
    user->EventData() = app::save::EventData();
    Record("garden", "Garden", LocalTime(2026, 6, 1, 0, 0), LocalTime(2026, 6, 10, 15, 0));
    EXPECT_EQ(Notices().size(), 1u);
}

}  // namespace
}  // namespace tessaline::features::events::notifications::testing
