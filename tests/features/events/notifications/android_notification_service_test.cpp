// The notification service over the stand-in: the channel, the permission wait, what is scheduled and how it is
// cleared.

#include "features/events/notifications/android_notification_service.hpp"

#include <gtest/gtest.h>

#include "notifications_fixture.hpp"

namespace tessaline::features::events::notifications::testing {
namespace {

using app::ports::events::NotificationData;
using platform::sdk::notifications::PermissionStatus;

class AndroidNotificationServiceTest : public NotificationsFixture {};

TEST_F(AndroidNotificationServiceTest, TheChannelAndEachNotificationCarryTheAppsFields) {
    BuildReady();
    auto channel = Calls("RegisterNotificationChannel");
    ASSERT_EQ(channel.size(), 1u);
    // Comparing whole dumps makes an extra or missing field fail, not just a wrong one. The key
    // order of the literal doesn't matter, because nlohmann::json sorts object keys by default.
    EXPECT_EQ(channel[0].dump(),
              nlohmann::json::parse(R"({"call": "RegisterNotificationChannel", "can_bypass_dnd": false,
                  "can_show_badge": false, "description": "Reminder notifications", "enable_lights": false,
                  "enable_vibration": false, "group": null, "id": "channel_id", "importance": 4,
                  "lock_screen_visibility": 0, "name": "Notifications Channel", "vibration_pattern": []})")
                  .dump());
    service->SendNotification(NotificationData("Title", "Body", "ignored", LocalTime(2026, 6, 17, 18, 0, 17)));
    auto sent = Calls("SendNotification");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["channel"], "channel_id");
    EXPECT_EQ(sent[0]["title"], "Title");
    EXPECT_EQ(sent[0]["text"], "Body");
    // The 17 seconds and the +02:00 offset must both survive: the local time is passed on with its
    // zone and isn't rounded to the minute.
    EXPECT_EQ(sent[0]["fire_time"], "2026-06-17T18:00:17+02:00");
    EXPECT_EQ(sent[0]["small_icon"], "icon_small");
    EXPECT_EQ(sent[0]["large_icon"], "icon_large");
    EXPECT_EQ(sent[0]["show_timestamp"], true);
}

TEST_F(AndroidNotificationServiceTest, SendsBeforeTheStartAreDroppedAndAfterADenialStillScheduled) {
    StandInSettings(R"({"permission": "denied"})");
    Build();
    service->SendNotification(NotificationData("Early", "", "", LocalTime(2026, 6, 11, 10, 0)));
    auto init = service->Initialize({});
    driver.RunUntil([&] { return init.IsCompleted(); }, 10);
    ASSERT_TRUE(init.IsCompleted());
    EXPECT_EQ(service->PermissionStatus(), PermissionStatus::Denied);
    EXPECT_FALSE(service->IsNotificationsActive());
    // Uses the same fire time as the early send, so what differs is that the start has completed.
    // One held entry titled "Later" shows that the early send was dropped rather than queued, and
    // that a denial doesn't stop scheduling.
    service->SendNotification(NotificationData("Later", "", "", LocalTime(2026, 6, 11, 10, 0)));
    auto held = Held();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].title, "Later");
}

TEST_F(AndroidNotificationServiceTest, TheStartWaitsForThePlayersAnswerOrItsCancellation) {
    StandInSettings(R"({"permission": "not_asked", "answer": "granted", "answer_after_ms": 2000})");
    Build();
    auto init = service->Initialize({});
    driver.RunFor(1500);
    EXPECT_FALSE(init.IsCompleted());
    // 1500 + 700 = 2200 ms, just past the 2000 ms at which the answer arrives.
    driver.RunFor(700);
    ASSERT_TRUE(init.IsCompleted());
    EXPECT_TRUE(service->IsNotificationsActive());

    StandInSettings(R"({"permission": "pending"})");
    Build();
    engine::tasks::CancellationTokenSource cancel;
    auto waiting = service->Initialize(cancel.Token());
    driver.RunFrames(30);
    EXPECT_FALSE(waiting.IsCompleted());
    cancel.Cancel();
    // The cancellation is checked after one more frame, which gives the waiting task its chance to
    // end. It ends as canceled and leaves the service uninitialized.
    driver.RunFrames(1);
    ASSERT_TRUE(waiting.IsCompleted());
    EXPECT_TRUE(waiting.IsCanceled());
    EXPECT_FALSE(service->IsInitialized());
}

TEST_F(AndroidNotificationServiceTest, ClearingCancelsShownThenWaitingThenAllNotifications) {
    BuildReady();
    service->SendNotification(NotificationData("Shown", "", "", LocalTime(2026, 6, 10, 11, 0)));
    service->SendNotification(NotificationData("Waiting", "", "", LocalTime(2026, 6, 17, 18, 0)));
    // Noon is past the first fire time and a week short of the second, so one notification counts
    // as displayed and the other as scheduled.
    clock->SetNow(LocalTime(2026, 6, 10, 12, 0));
    ASSERT_EQ(sdk->Displayed().size(), 1u);
    service->ClearNotificationsList();
    EXPECT_TRUE(Held().empty());
    auto shown = Calls("CancelAllDisplayedNotifications");
    auto waiting = Calls("CancelAllScheduledNotifications");
    auto all = Calls("CancelAllNotifications");
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(waiting.size(), 1u);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(shown[0]["ids"], nlohmann::json::array({1}));
    EXPECT_EQ(waiting[0]["ids"], nlohmann::json::array({2}));
    // The empty list is what proves the order: had the call for all notifications come first, it
    // would have listed 1 and 2.
    EXPECT_EQ(all[0]["ids"], nlohmann::json::array());
}

TEST_F(AndroidNotificationServiceTest, TheNextRunKnowsWhatWasScheduledAndWhatHasBeenShownSince) {
    BuildReady();
    service->SendNotification(NotificationData("Today", "", "", LocalTime(2026, 6, 10, 11, 0)));
    service->SendNotification(NotificationData("Next week", "", "", LocalTime(2026, 6, 17, 18, 0)));
    service->SendNotification(NotificationData("Gone", "", "", LocalTime(2026, 6, 18, 18, 0)));
    sdk->CancelAllScheduledNotifications();  // everything so far was still waiting
    // The first three sends used up ids 1 to 3. Canceling doesn't give ids back, so these two
    // become 4 and 5.
    service->SendNotification(NotificationData("Today", "", "", LocalTime(2026, 6, 10, 11, 0)));
    service->SendNotification(NotificationData("Next week", "", "", LocalTime(2026, 6, 17, 18, 0)));
    clock->SetNow(LocalTime(2026, 6, 12, 9, 0));
    BuildReady();  // a new run over the same record
    auto shown = sdk->Displayed();
    auto waiting = sdk->Scheduled();
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_EQ(waiting.size(), 1u);
    EXPECT_EQ(shown[0].title, "Today");
    EXPECT_EQ(waiting[0].title, "Next week");
    service->ClearNotificationsList();
    // The list was copied before the clearing, so its id can still be compared with what was
    // canceled.
    EXPECT_EQ(Calls("CancelAllDisplayedNotifications").back()["ids"], nlohmann::json::array({shown[0].id}));
    EXPECT_EQ(shown[0].id, 4);
}

}  // namespace
}  // namespace tessaline::features::events::notifications::testing
