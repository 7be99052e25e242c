// The rebuilds: what triggers them, what the start-up one schedules, superseded rebuilds, and the focus and
// pause notices.

#include "features/events/notifications/notification_manager.hpp"

#include <gtest/gtest.h>

#include "notifications_fixture.hpp"

namespace tessaline::features::events::notifications::testing {
namespace {

// The set-up order matters. BuildReady starts the service and Initialize hooks the manager to the
// bus and the listeners, so each test can fire a trigger straight away. The event is added to the
// config and the saved player after that and before the first rebuild, which reads them.
class NotificationManagerTest : public NotificationsFixture {
protected:
    NotificationManagerTest() {
        BuildReady();
        manager->Initialize();
        // A running default event with a finish notice in five days.
        Live().event_system_calendar.default_events.resize(1);
        Live().event_system_calendar.default_events[0].event_id = "garden";
        // With the calendar's own events gone, the default event is the sole source of event
        // notices, and the title lists below hold exactly one of them.
        Live().event_system_calendar.calendar_events.clear();
        Live().regular_events.enable = true;
        // In seconds this is one day. Taken off the event's end at noon on 16 June it gives noon
        // on 15 June, five days after the fixture's date.
        Live().notification_event_settings.time_to_activation = 86400;
        auto garden = std::make_shared<app::save::EventInfo>("Garden", "garden", true, std::vector<int>{}, 1,
                                                             LocalTime(2026, 6, 8, 0, 0), LocalTime(2026, 6, 16, 12, 0),
                                                             "res", std::vector<app::config::StageInfo>(1));
        user->AddEventInfo(garden);
        user->AddActiveEvent(garden);
    }
    std::vector<std::string> Titles() {
        std::vector<std::string> out;
        for (const auto& n : Held()) out.push_back(n.title);
        return out;
    }
    // Fire times are held in UTC. Converting them with the clock's zone lets the tests write their
    // expectations with LocalTime.
    std::vector<DateTime> Times() {
        std::vector<DateTime> out;
        for (const auto& n : Held()) out.push_back(n.fireTimeUtc.ToLocalTime(clock->LocalZone()));
        return out;
    }
};

TEST_F(NotificationManagerTest, TheStartUpRebuildSchedulesTheEventNoticesOnly) {
    // This notice stands in for a leftover schedule. It has to disappear below, which shows that a
    // rebuild clears before it schedules.
    service->SendNotification({"Old", "", "", LocalTime(2026, 6, 20, 10, 0)});
    auto rebuild = manager->SendNotificationsAsync(true);
    EXPECT_EQ(Titles(), std::vector<std::string>{"Old"});  // nothing before the next frame
    driver.RunFrames(1);
    ASSERT_TRUE(rebuild.IsCompleted());
    EXPECT_EQ(Titles(), std::vector<std::string>{"It ends soon"});
    // Asking the scheduler for today's reminder would store its time, so a missing key shows that
    // the start-up rebuild never asked.
    EXPECT_FALSE(users.store->HasKey(NotificationScheduler::LastTime));
}

TEST_F(NotificationManagerTest, ARebuildSchedulesTodaysReminderThenTheLaterOnesBesideTheEventNotices) {
    manager->SendNotifications();
    driver.RunFrames(1);
    // Four reminders share three texts, so the fourth wraps round to the first one, "Boy names B".
    EXPECT_EQ(Titles(), (std::vector<std::string>{"It ends soon", "Boy names B", "Category: Food O",
                                                  "Cosmic objects C?", "Boy names B"}));
    const auto times = Times();
    // Half an hour after the fixture's 10:42:17. The later times are 7, 14 and 28 days on at 18:00
    // and keep the 17 seconds of the current time.
    EXPECT_EQ(times[1], LocalTime(2026, 6, 10, 11, 12, 17));
    EXPECT_EQ(times[2], LocalTime(2026, 6, 17, 18, 0, 17));
    EXPECT_EQ(times[3], LocalTime(2026, 6, 24, 18, 0, 17));
    EXPECT_EQ(times[4], LocalTime(2026, 7, 8, 18, 0, 17));
    // Past 20:30 there is no reminder for today; the rotation goes on.
    clock->SetNow(LocalTime(2026, 6, 10, 20, 40));
    manager->SendNotifications();
    driver.RunFrames(1);
    // The place in the rotation outlives a rebuild: the first one ended on "Boy names B", so this
    // one starts with "Category: Food O".
    EXPECT_EQ(Titles(),
              (std::vector<std::string>{"It ends soon", "Category: Food O", "Cosmic objects C?", "Boy names B"}));
}

TEST_F(NotificationManagerTest, EachTriggerRebuildsAndALaterRebuildSupersedesAnEarlierOne) {
    const std::vector<std::pair<const char*, std::function<void()>>> triggers = {
        {"LevelLoaded", [&] { bus->Fire(G::LevelLoaded{}); }},
        {"SaveLevelProgress", [&] { bus->Fire(G::SaveLevelProgress{}); }},
        {"SendNotifications", [&] { bus->Fire(G::SendNotifications{}); }},
        {"LanguageToggleChanged", [&] { bus->Fire(G::LanguageToggleChanged{}); }},
        {"FinishEvent", [&] { bus->Fire(E::FinishEvent{}); }},
        {"StartEvent", [&] { bus->Fire(E::StartEvent{}); }},
        {"focus lost", [&] { listeners->Focus(false); }},
    };
    // The clock stands still, so the reminder stored by the round before is still waiting and is
    // replaced. That is why the count stays at five in each round.
    for (const auto& [name, fire] : triggers) {
        service->ClearNotificationsList();
        fire();
        driver.RunFrames(1);
        EXPECT_EQ(Held().size(), 5u) << name;
    }
    // Several in a row within a frame: one set.
    service->ClearNotificationsList();
    bus->Fire(G::LevelLoaded{});
    bus->Fire(G::SendNotifications{});
    manager->SendNotifications();
    driver.RunFrames(3);
    EXPECT_EQ(Held().size(), 5u);
    // Each clear of the loop and of each rebuild, then one clear and one rebuild.
    EXPECT_EQ(Calls("CancelAllNotifications").size(), 2u * triggers.size() + 2u);
}

TEST_F(NotificationManagerTest, GainingFocusCancelsEverythingAndGoingToTheBackgroundRebuildsAtOnce) {
    manager->SendNotifications();
    driver.RunFrames(1);
    ASSERT_EQ(Held().size(), 5u);
    listeners->Focus(true);
    EXPECT_TRUE(Held().empty());
    // A pause may be the last notice the app hears: the schedule is back before the next frame.
    listeners->Pause(true);
    EXPECT_EQ(Held().size(), 5u);
    listeners->Pause(false);
    // Resuming leaves the schedule alone; it is the gain of focus that cancels it.
    EXPECT_EQ(Held().size(), 5u);
}

// The fixture's destructor calls Dispose once more, so a second call has to be harmless.
TEST_F(NotificationManagerTest, AfterDisposeNoTriggerRebuilds) {
    manager->Dispose();
    EXPECT_TRUE(listeners->listeners.empty());
    bus->Fire(G::LevelLoaded{});
    driver.RunFrames(2);
    EXPECT_TRUE(Held().empty());
}

}  // namespace
}  // namespace tessaline::features::events::notifications::testing
