#pragma once
// The notifications module over a manual clock in a given zone, an in-memory store, the saved player (with a
// scripted level loader), a small set of string tables, and the notifications stand-in recording into a scratch
// folder; frames come from a headless engine driver.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/config/config_providers.hpp"
#include "app/save/user_fixture.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/localization/localization_settings.hpp"
#include "engine/signals/signal_bus.hpp"
#include "features/events/notifications/android_notification_service.hpp"
#include "features/events/notifications/check_notifications.hpp"
#include "features/events/notifications/notification_builder.hpp"
#include "features/events/notifications/notification_event_builder.hpp"
#include "features/events/notifications/notification_manager.hpp"
#include "features/events/notifications/notification_scheduler.hpp"
#include "foundation/app_events/i_application_events_listener_collector.hpp"
#include "foundation/utils/list_extensions.hpp"
#include "platform/time/manual_clock.hpp"
#include "support/engine/engine_driver.hpp"

namespace tessaline::features::events::notifications::testing {

using platform::time::DateTime;
using platform::time::DateTimeKind;
using platform::time::TimeSpan;

// The value carries the Local kind but no zone, so it means a moment only together with the zone
// that converts it, here the clock's.
inline DateTime LocalTime(int y, int mo, int d, int h, int mi, int s = 0) {
    return DateTime(y, mo, d, h, mi, s, DateTimeKind::Local);
}

// Keeps the listeners as the collector's Normal level would, in order.
class ListenerList : public foundation::app_events::IApplicationEventsListenerCollector {
public:
    // The level is ignored and a repeated listener is stored again, so the order is plain
    // registration order.
    void AddListener(foundation::app_events::IApplicationEventsListener* l,
                     foundation::app_events::ListenerPriorityLevel) override {
        listeners.push_back(l);
    }
    // Erases every entry for this listener, and does nothing if there is none.
    // ApplicationEventsInvoker differs: it takes away one registration per call.
    void RemoveListener(foundation::app_events::IApplicationEventsListener* l) override { std::erase(listeners, l); }
    void Pause(bool paused) {
        // Walks a copy, because a listener may add or remove entries while it handles the notice
        // and that would invalidate the iterators. A listener removed during the round is still
        // called.
        for (auto* l : std::vector(listeners)) l->OnPause(paused, {});
    }
    void Focus(bool focused) {
        // The returned task is dropped, so right after the call a test can rely only on what the
        // listener did before its first wait.
        for (auto* l : std::vector(listeners)) l->OnFocus(focused, {});
    }
    std::vector<foundation::app_events::IApplicationEventsListener*> listeners;
};

// Owns a temporary folder from construction to destruction, so tests running side by side do not
// share files.
class Scratch {
public:
    Scratch() {
        // The name must end in six X characters, which mkdtemp overwrites in place; hence a
        // writable string and not a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "tessaline-notifications-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) path = made;
    }
    ~Scratch() {
        // The overload with an error code reports a failed removal there instead of throwing a
        // filesystem error out of a destructor.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    void Write(const std::string& name, const std::string& text) const {
        // A name may contain folders: "en/Strings.json" needs "en" to exist first, since opening a
        // stream does not create it.
        std::filesystem::create_directories((path / name).parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file can be read as soon as Write returns.
        std::ofstream(path / name) << text;
    }
    std::filesystem::path path;
};

// A test calls Build or BuildReady before it touches sdk, service, scheduler, builder,
// eventBuilder, check or manager. Whoever wants the manager to react to signals also calls its
// Initialize.
class NotificationsFixture : public ::testing::Test {
protected:
    NotificationsFixture() {
        texts.Write("locales.json", R"({"defaultTable": "Strings", "fallback": "en",
            "locales": [{"code": "en", "name": "English"}]})");
        // Several values differ from their keys, so a title shows that the table was read. The key
        // "What is associated with Cosmic objects {0}" gives "Cosmic objects {0}?", which becomes
        // "Cosmic objects C?" once the group's letter is filled in.
        texts.Write("en/Strings.json", R"({
            "animals": "Animals", "fruits": "Fruits", "planets": "Planets", "cheeses": "Cheeses",
            ". Can you continue the list?": "- can you continue the list?",
            "Category:": "Category:", "Words in this category:": "Words in this category:",
            ": which word is extra?": "- which word is extra?", "What is associated with {0}?": "What goes with {0}",
            "Boy names {0}": "Boy names {0}", "Isaac, Jack, Kevin. Can you continue the list?": "Isaac, Jack, Kevin?",
            "Category: Food {0}": "Category: Food {0}", "Words in this category: omelet, pizza, pasta.": "Omelet...",
            "What is associated with Cosmic objects {0}": "Cosmic objects {0}?",
            "Meteor, pepper, galaxy: which word is extra?": "Meteor, pepper, galaxy?"})");
        texts.Write("en/WordDatabase.json", R"({"cat": "Cat", "dog": "Dog", "cow": "Cow", "hen": "Hen",
            "apple": "Apple", "pear": "Pear", "plum": "Plum", "mars": "Mars", "venus": "Venus", "earth": "Earth",
            "brie": "Brie", "gouda": "Gouda", "feta": "Feta"})");
        texts.Write("en/GameData.json", R"({"start_title": "It begins", "start_body": "Come and play",
            "end_title": "It ends soon", "end_body": "{0} Finish {1} now", "Garden": "the garden",
            "Aquarium": "the aquarium"})");
        // The files must be written before this point, which is why the member is an optional
        // filled here and not built with the other members.
        localization.emplace(texts.path);
        // The instance is process-wide and is set as a plain pointer into this fixture, so the
        // destructor has to take it back.
        engine::localization::LocalizationSettings::SetInstance(&*localization);
        localization->InitializeAsync();
        // Initialisation is not awaited; these frames let it finish before anything asks for a
        // text.
        driver.RunFrames(2);

        clock = std::make_shared<platform::time::ManualClock>(LocalTime(2026, 6, 10, 10, 42, 17), zone);
        // The odd 17 seconds make a time derived from now recognisable: 10:42:17 plus half an hour
        // is 11:12:17, not a full minute.
        clock->SetNow(LocalTime(2026, 6, 10, 10, 42, 17));
        user = std::shared_ptr<app::save::User>(users.MakeUser());
        database = std::make_shared<configs::SOWordDatabase>();
        database->wordDatabaseFromJson = {levels::Category("g", "2", "Animals", {"cat", "dog", "cow", "hen"}),
                                          levels::Category("g", "5", "Fruits", {"apple", "pear", "plum"}),
                                          levels::Category("g", "", "Planets", {"mars", "venus", "earth"})};
        // Plain letters take the place of emoji, so expected titles stay readable: "Category: Food
        // {0}" becomes "Category: Food O".
        emoji = std::make_shared<app::content::EmojiGroupConfig>(std::vector<app::content::EmojiGroup>{
            {"Animals", "A"}, {"Fruits", "F"}, {"Boy Names", "B"}, {"Food", "O"}, {"Cosmic Objects", "C"}});
        eventConfig = std::make_shared<app::content::NotificationEventConfig>();
        // These are keys into the GameData table, not finished texts; "start_title" reads as "It
        // begins".
        eventConfig->notificationStartData = {{"Garden", {{"start_title"}, {"start_body"}}},
                                              {"Aquarium", {{"start_title"}, {"start_body"}}}};
        eventConfig->notificationTitleDescriptionData = {{"end_title"}, {"end_body"}};
        // The signals are declared here, ahead of the manager's Initialize and of any Fire in a
        // test.
        bus->DeclareSignal<G::LevelLoaded>();
        bus->DeclareSignal<G::SaveLevelProgress>();
        bus->DeclareSignal<G::SendNotifications>();
        bus->DeclareSignal<G::LanguageToggleChanged>();
        bus->DeclareSignal<E::FinishEvent>();
        bus->DeclareSignal<E::StartEvent>();
        // The seed is fixed so that random picks come out the same on each run.
        foundation::utils::ListRandom::Seed(7);
    }
    ~NotificationsFixture() override {
        // A test that never built the module has no manager. Otherwise it is disposed while the
        // bus and the listener list still exist.
        if (manager) manager->Dispose();
        // Must come before the members are destroyed, or the global pointer would outlive the
        // object it refers to.
        engine::localization::LocalizationSettings::SetInstance(nullptr);
    }

    // Builds the module's classes (after a test's settings for the stand-in and the clock's zone).
    void Build() {
        platform::sdk::SdkPaths paths;
        paths.dataDir = data.path;
        // The same folder StandInSettings writes to, so that call belongs before Build.
        paths.settingsDir = data.path / "settings";
        sdk = std::make_shared<platform::sdk::notifications::NotificationsSdk>(paths, clock);
        service = std::make_shared<AndroidNotificationService>(sdk, logger);
        scheduler = std::make_shared<NotificationScheduler>(users.store, clock);
        builder = std::make_shared<NotificationBuilder>(user, database, emoji, logger);
        // The three providers share the settings that Live() edits, and NotificationManagerTest
        // makes its edits after this point.
        eventBuilder = std::make_shared<NotificationEventBuilder>(
            eventConfig, user, std::make_shared<app::config::RegularEventsConfigProvider>(users.settings),
            std::make_shared<app::config::NotificationEventSettingsConfigProvider>(users.settings),
            std::make_shared<app::config::EventSystemCalendarConfigProvider>(users.settings), service, clock, logger);
        check = std::make_shared<CheckNotifications>(service);
        manager = std::make_shared<NotificationManager>(service, builder, bus, scheduler, check, listeners,
                                                        eventBuilder, logger);
    }
    // Builds and initialises the service as the start-up step does.
    void BuildReady() {
        Build();
        auto init = service->Initialize({});
        // Initialisation needs frames to finish. The bound of 10 turns a start that never
        // completes into a failed check below instead of a hang.
        driver.RunUntil([&] { return init.IsCompleted(); }, 10);
        // A failed ASSERT leaves this function only; a constructor that called BuildReady carries
        // on with its next line.
        ASSERT_TRUE(service->IsInitialized());
    }
    void StandInSettings(const std::string& json) { data.Write("settings/notifications.json", json); }

    // A saved default level whose progress holds these categories (name -> tiles).
    void SavedLevel(const std::vector<std::pair<std::string, std::vector<app::save::WordInfo>>>& categories) {
        // The loader is given its level before the index is set, and the tiles come last, so the
        // progress is stored against a level that is already in place.
        users.loader->loaded = app::save::testing::MakeLevel("level-a");
        user->SetLevelIndex(1);
        app::save::LevelProgress::WordsByCategory byCategory;
        std::vector<app::save::WordInfo> all;
        for (const auto& [name, tiles] : categories) {
            byCategory.Set(name, tiles);
            // The tiles go in twice, by category and as one flat list in the same order:
            // categories of four and three tiles give a list of seven.
            all.insert(all.end(), tiles.begin(), tiles.end());
        }
        user->SetWordDataForShuffle(all, byCategory);
    }
    static app::save::WordInfo Tile(const std::string& word, bool grouped = false, bool disabled = false) {
        app::save::WordInfo w;
        w.Word = word;
        w.GroupState = grouped;
        w.IsDisabled = disabled;
        return w;
    }

    app::config::RemoteConfigs& Live() { return users.Live(); }
    // Notices already shown are counted after the waiting ones, so a reminder does not vanish from
    // the result just because its time has passed.
    std::vector<platform::sdk::notifications::HeldNotification> Held() {
        auto held = sdk->Scheduled();
        auto shown = sdk->Displayed();
        held.insert(held.end(), shown.begin(), shown.end());
        return held;
    }
    // The record's lines of one call.
    std::vector<nlohmann::json> Calls(const std::string& call) const {
        std::vector<nlohmann::json> out;
        // The record is read afresh on each call and covers the whole test, so counts add up over
        // several rebuilds. Without a file the loop does not run and the result is empty.
        std::ifstream in(data.path / "sdk/notifications.jsonl");
        for (std::string line; std::getline(in, line);) {
            // Parsing with exceptions switched off turns a malformed line into a discarded value,
            // which is not an object and so is skipped.
            auto j = nlohmann::json::parse(line, nullptr, false);
            if (j.is_object() && j.value("call", "") == call) out.push_back(j);
        }
        return out;
    }

    using G = app::signals::GameplaySignal;
    using E = app::signals::EventsSignal;

    std::string zone = "Europe/Berlin";
    // Members are destroyed in reverse order, so the driver and the scratch folders outlast the
    // localization and the module objects declared below them.
    tessaline::testing::EngineDriver driver;
    Scratch texts, data;
    std::optional<engine::localization::LocalizationSettings> localization;
    app::save::testing::UserFixture users;
    std::shared_ptr<platform::time::ManualClock> clock;
    std::shared_ptr<app::save::User> user;
    std::shared_ptr<configs::SOWordDatabase> database;
    std::shared_ptr<app::content::EmojiGroupConfig> emoji;
    std::shared_ptr<app::content::NotificationEventConfig> eventConfig;
    std::shared_ptr<engine::signals::SignalBus> bus = std::make_shared<engine::signals::SignalBus>();
    std::shared_ptr<ListenerList> listeners = std::make_shared<ListenerList>();
    std::shared_ptr<NotificationsLogger> logger =
        NotificationsLogger::Create(std::make_shared<NotificationsLogSettings>());
    std::shared_ptr<platform::sdk::notifications::NotificationsSdk> sdk;
    std::shared_ptr<AndroidNotificationService> service;
    std::shared_ptr<NotificationScheduler> scheduler;
    std::shared_ptr<NotificationBuilder> builder;
    std::shared_ptr<NotificationEventBuilder> eventBuilder;
    std::shared_ptr<CheckNotifications> check;
    std::shared_ptr<NotificationManager> manager;
};

}  // namespace tessaline::features::events::notifications::testing
