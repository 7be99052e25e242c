// The local notifications in the running game: the start-up registers the channel and clears what the last run
// left shown, a level schedules the reminders beside the event notices, gaining focus clears them and a quit
// schedules them again on its way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ports/events/i_event_service.hpp"
#include "platform/time/manual_clock.hpp"
#include "support/composition/full_game_fixture.hpp"

namespace tessaline::composition {
namespace {

using platform::time::DateTime;
using platform::time::DateTimeKind;

class NotificationsFlowTest : public testing::FullGameFixture {
protected:
    void Configure(engine::di::Container& c) override {
        auto clock = std::dynamic_pointer_cast<platform::time::ManualClock>(c.Resolve<platform::time::IClock>());
        ASSERT_NE(clock, nullptr);
        clock->SetTimeZone("Europe/Berlin");
        clock->SetNow(now);
    }
    std::vector<nlohmann::json> Record() {
        std::vector<nlohmann::json> out;
        for (const auto& line : app->SdkRecord("notifications")) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    // The sends after the last cancel of everything.
    std::vector<nlohmann::json> Held() {
        std::vector<nlohmann::json> held;
        for (const auto& line : Record()) {
            if (line["call"] == "CancelAllNotifications") held.clear();
            if (line["call"] == "SendNotification") held.push_back(line);
        }
        return held;
    }

    DateTime now = DateTime(2026, 6, 10, 10, 42, 17, DateTimeKind::Local);
};

TEST_F(NotificationsFlowTest, ALevelSchedulesRemindersFocusClearsThemAndAQuitSchedulesThemAgain) {
    ReturningPlayer(2);
    Start();
    auto record = Record();
    ASSERT_FALSE(record.empty());
    EXPECT_EQ(record[0]["call"], "Initialize");
    EXPECT_EQ(record[1]["call"], "RegisterNotificationChannel");
    EXPECT_EQ(record[1]["id"], "channel_id");
    EXPECT_TRUE(Held().empty());  // the start-up rebuild: event notices only, and no event runs

    EnterLevel();
    Driver().RunFrames(3);
    auto held = Held();
    ASSERT_EQ(held.size(), 4u);
    const char* times[] = {"2026-06-10T11:12:17+02:00", "2026-06-17T18:00:17+02:00", "2026-06-24T18:00:17+02:00",
                           "2026-07-08T18:00:17+02:00"};
    for (size_t i = 0; i < held.size(); ++i) {
        EXPECT_EQ(held[i]["channel"], "channel_id");
        EXPECT_EQ(held[i]["fire_time"], times[i]);
        EXPECT_FALSE(held[i]["title"].get<std::string>().empty());
        EXPECT_FALSE(held[i]["text"].get<std::string>().empty());
        EXPECT_EQ(held[i]["title"].get<std::string>().find('{'), std::string::npos) << held[i]["title"];
        EXPECT_EQ(held[i]["text"].get<std::string>().find('{'), std::string::npos) << held[i]["text"];
    }

    Driver().Focus(false);
    Driver().RunFrames(2);
    EXPECT_EQ(Held().size(), 4u);
    Driver().Focus(true);
    Driver().RunFrames(1);
    EXPECT_TRUE(Held().empty());

    Driver().Quit();
    EXPECT_EQ(Held().size(), 4u);
}

TEST_F(NotificationsFlowTest, TheNextStartClearsTheRemindersShownMeanwhile) {
    ReturningPlayer(2);
    Start();
    EnterLevel();
    Driver().RunFrames(3);
    ASSERT_EQ(Held().size(), 4u);
    std::vector<int> ids;
    for (const auto& n : Held()) ids.push_back(n["id"].get<int>());

    // The game closes and opens again eight days later over the same store and data folder: today's reminder
    // and the one a week later have been shown meanwhile.
    const auto file = app->data.Path() / "sdk/notifications.jsonl";
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto store = app->store;
    ReleaseHandles();
    Driver().RunFrames(30);
    app.reset();
    app = std::make_unique<testing::AppContextFixture>();
    app->store = store;
    std::filesystem::create_directories(app->data.Path() / "sdk");
    std::ofstream(app->data.Path() / "sdk/notifications.jsonl") << text;
    now = now.AddDays(8);
    Start();
    nlohmann::json shown;
    for (const auto& line : Record())
        if (line["call"] == "CancelAllDisplayedNotifications") shown = line["ids"];
    EXPECT_EQ(shown, nlohmann::json::array({ids[0], ids[1]}));
    EXPECT_TRUE(Held().empty());
}

// The shipped calendar event that begins after the default one is announced with its own texts, on its first
// day and once more the next, between 12:00 and 15:00.
TEST_F(NotificationsFlowTest, ACalendarEventAfterTheDefaultOneIsAnnouncedWithItsOwnTexts) {
    now = DateTime(2027, 2, 20, 10, 0, 0, DateTimeKind::Local);
    ReturningPlayer(7);
    Start();
    auto events = app->Container().Resolve<app::ports::events::IEventService>();
    ASSERT_TRUE(Driver().RunUntil([&] { return events->HasActiveEvents(); }, 300));
    ASSERT_EQ(events->GetEventName(), "aquarium_event");
    EnterLevel();
    Driver().RunFrames(3);

    const std::vector<std::string> titles = {"The On Stage event has begun!", "The curtain is rising"};
    const std::vector<std::string> texts = {"Collect stars on every level and unlock new stickers.",
                                            "A new event is waiting for you. Take your seat and play!"};
    std::vector<std::string> days;
    for (const auto& n : Held()) {
        const auto title = n["title"].get<std::string>();
        if (std::find(titles.begin(), titles.end(), title) == titles.end()) continue;
        EXPECT_NE(std::find(texts.begin(), texts.end(), n["text"].get<std::string>()), texts.end()) << n["text"];
        const auto time = n["fire_time"].get<std::string>();
        days.push_back(time.substr(0, 10));
        const int hour = std::stoi(time.substr(11, 2));
        EXPECT_GE(hour, 12) << time;
        EXPECT_LE(hour, 15) << time;
    }
    EXPECT_EQ(days, (std::vector<std::string>{"2027-03-01", "2027-03-02"}));
}

}  // namespace
}  // namespace tessaline::composition
