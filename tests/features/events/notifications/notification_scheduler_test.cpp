// When the reminders fire: today's time window, the stored same-day time, and the later days at 18:00.

#include "features/events/notifications/notification_scheduler.hpp"

#include <gtest/gtest.h>

#include "notifications_fixture.hpp"

namespace tessaline::features::events::notifications::testing {
namespace {

class NotificationSchedulerTest : public NotificationsFixture {
protected:
    NotificationSchedulerTest() { Build(); }
    std::string Stored() { return users.store->GetString(NotificationScheduler::LastTime, ""); }
};

TEST_F(NotificationSchedulerTest, TodaysReminderComesHalfAnHourLaterOnlyBetweenNineAndTwentyOne) {
    struct Case {
        int hour, minute;
        std::optional<std::pair<int, int>> fires;
    } cases[] = {{20, 29, {{20, 59}}}, {20, 31, std::nullopt}, {8, 29, std::nullopt},
                 {8, 30, {{9, 0}}},    {23, 50, std::nullopt}, {0, 10, std::nullopt}};
    for (const auto& c : cases) {
        users.store->DeleteKey(NotificationScheduler::LastTime);
        clock->SetNow(LocalTime(2026, 6, 10, c.hour, c.minute));
        const DateTime today = scheduler->GetTodayNotificationTime();
        if (!c.fires) {
            EXPECT_EQ(today, DateTime::MinValue()) << c.hour << ":" << c.minute;
            EXPECT_EQ(Stored(), "") << c.hour << ":" << c.minute;
            continue;
        }
        EXPECT_EQ(today, LocalTime(2026, 6, 10, c.fires->first, c.fires->second)) << c.hour << ":" << c.minute;
        EXPECT_EQ(today.Kind(), DateTimeKind::Local);
        EXPECT_EQ(Stored(), today.ToIsoString(clock->LocalZone()));
    }
}

TEST_F(NotificationSchedulerTest, AWaitingReminderMovesOnAndOneThatFiredEndsTheDay) {
    clock->SetNow(LocalTime(2026, 6, 10, 10, 0));
    EXPECT_EQ(scheduler->GetTodayNotificationTime(), LocalTime(2026, 6, 10, 10, 30));
    // Ten minutes later, before it fired: replaced by one half an hour after now, and that time is kept.
    clock->SetNow(LocalTime(2026, 6, 10, 10, 10));
    EXPECT_EQ(scheduler->GetTodayNotificationTime(), LocalTime(2026, 6, 10, 10, 40));
    EXPECT_EQ(Stored(), "2026-06-10T10:40:00+02:00");
    // Once it fired, nothing more today ...
    clock->SetNow(LocalTime(2026, 6, 10, 12, 0));
    EXPECT_EQ(scheduler->GetTodayNotificationTime(), DateTime::MinValue());
    EXPECT_EQ(Stored(), "2026-06-10T10:40:00+02:00");
    // ... and again the next day.
    clock->SetNow(LocalTime(2026, 6, 11, 10, 0));
    EXPECT_EQ(scheduler->GetTodayNotificationTime(), LocalTime(2026, 6, 11, 10, 30));
}

TEST_F(NotificationSchedulerTest, TheStoredTimeReadsTheSameAfterTheZoneChanges) {
    clock->SetNow(LocalTime(2026, 6, 10, 10, 0));
    scheduler->GetTodayNotificationTime();  // 10:30 in Berlin, 09:30 in London
    clock->SetNow(LocalTime(2026, 6, 10, 11, 0));
    clock->SetTimeZone("Europe/London");  // 10:00 there: the reminder has fired
    EXPECT_TRUE(scheduler->IsNotificationReceivedToday(Stored()));
    for (const char* text : {"", "garbage", "13/45/2026 10:00:00", "2026-06-10T25:00:00"})
        EXPECT_FALSE(scheduler->IsNotificationReceivedToday(text)) << text;
}

TEST_F(NotificationSchedulerTest, LaterRemindersFallAtSixOnTheSeventhFourteenthAndTwentyEighthDay) {
    clock->SetNow(LocalTime(2026, 6, 10, 23, 50, 17));
    auto schedule = scheduler->GetNotificationSchedule();
    ASSERT_EQ(schedule.size(), 3u);
    EXPECT_EQ(schedule[0], LocalTime(2026, 6, 17, 18, 0, 17));
    EXPECT_EQ(schedule[1], LocalTime(2026, 6, 24, 18, 0, 17));
    EXPECT_EQ(schedule[2], LocalTime(2026, 7, 8, 18, 0, 17));
    // Across the change to summer time (29 March 2026) the reminder is still at 18:00 on the clock.
    clock->SetNow(LocalTime(2026, 3, 25, 10, 42, 17));
    schedule = scheduler->GetNotificationSchedule();
    EXPECT_EQ(schedule[0], LocalTime(2026, 4, 1, 18, 0, 17));
    EXPECT_EQ(schedule[0].ToIsoString(clock->LocalZone()), "2026-04-01T18:00:17+02:00");
}

}  // namespace
}  // namespace tessaline::features::events::notifications::testing
