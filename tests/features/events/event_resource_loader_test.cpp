// The event content loader over a small content folder: packages by "resources_id", their atlases, the
// built-in banner atlas, the save's list of packages on the device, and the gallery.

#include <fstream>

#include <gtest/gtest.h>

#include "app/config/test_log_capture.hpp"
#include "app/save/user_fixture.hpp"
#include "app/signals/feature_signals.hpp"
#include "engine/content/content_system.hpp"
#include "engine/content/resources.hpp"
#include "features/events/content_event_resource_loader.hpp"
#include "foundation/assets/content_asset_provider.hpp"
#include "platform/time/manual_clock.hpp"

namespace tessaline::features::events {
namespace {

using app::config::CalendarDateTime;
using app::save::EventInfo;
using platform::time::DateTime;
using platform::time::DateTimeKind;
using Downloaded = app::signals::EventsSignal::ContentDownloaded;

// Creates the parent folders first, because an ofstream does not make directories and would fail
// without an error. The stream is a temporary, so the file is flushed and closed when the
// statement ends and can be read at once.
void Write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// Copies only the wall-clock fields and drops the DateTimeKind, so the caller has to pass the
// local time that calendar entries are meant in, as AddCalendarEvent does with LocalNow.
CalendarDateTime Calendar(const DateTime& d) {
    return {d.Year(), d.Month(), d.Day(), d.Hour(), d.Minute(), d.Second()};
}

// Each test gets its own temporary content folder, save and manual clock. The loader is not built
// here but on the first call of Loader(), so a test can still change the configuration, the user
// or the `online` flag before the loader sees them.
class EventResourceLoaderTest : public ::testing::Test {
protected:
    EventResourceLoaderTest() {
        // mkdtemp replaces the six X characters in place, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/event-loader-XXXXXX";
        _root = mkdtemp(pattern);
        const std::string package = R"({"eventResourcesAtlasAsset": "ATLAS", "stages": []})";
        // Works on a copy of the template, so each package starts from the same text. The search
        // is case-sensitive and passes over "Atlas" in the key: packageWith("garden_atlas") gives
        // {"eventResourcesAtlasAsset": "garden_atlas", "stages": []}. The 5 is the length of the
        // placeholder ATLAS.
        auto packageWith = [&](const std::string& atlas) {
            std::string text = package;
            return text.replace(text.find("ATLAS"), 5, atlas);
        };
        Write(_root / "events/pkg_garden.json", packageWith("garden_atlas"));
        Write(_root / "events/pkg_scenes_1.json", packageWith("scenes_atlas"));
        // The package itself is readable, but missing_atlas has neither a file nor a catalog
        // entry, so a load gets past the package and fails at its atlas.
        Write(_root / "events/pkg_broken.json", packageWith("missing_atlas"));
        Write(_root / "events/pkg_no_atlas.json", packageWith(""));
        Write(_root / "events/garden_atlas.json", R"({"sprites": ["event_item", "event_back_1", "1_sticker_unlock"]})");
        Write(_root / "events/scenes_atlas.json", R"({"sprites": ["event_item"]})");
        // Catalog keys carry neither folder nor extension. The packages and the event atlases are
        // found through these keys, so a new test package needs both a file above and an entry
        // here.
        Write(_root / "catalog.json", R"({"version": 1, "bundles": {"events": {}}, "entries": {
            "pkg_garden": {"file": "events/pkg_garden.json", "type": "json", "bundle": "events"},
            "pkg_scenes_1": {"file": "events/pkg_scenes_1.json", "type": "json", "bundle": "events"},
            "pkg_broken": {"file": "events/pkg_broken.json", "type": "json", "bundle": "events"},
            "pkg_no_atlas": {"file": "events/pkg_no_atlas.json", "type": "json", "bundle": "events"},
            "garden_atlas": {"file": "events/garden_atlas.json", "type": "json", "bundle": "events"},
            "scenes_atlas": {"file": "events/scenes_atlas.json", "type": "json", "bundle": "events"}}})");
        // The banner atlas lies under resources/ and is not in the catalog; the loader reaches it
        // through the Resources object that Loader() creates over that folder.
        Write(_root / "resources/EventsSharedSprites.json", R"({"sprites": ["Garden Banner"]})");

        content =
            std::make_shared<engine::content::ContentSystem>(_root, engine::content::ContentSystem::Reads::NextFrame);
        provider = std::make_shared<foundation::assets::ContentAssetProvider>(content);
        user = std::shared_ptr<app::save::User>(f.MakeUser());
        bus = std::make_shared<engine::signals::SignalBus>();
        bus->DeclareSignal<Downloaded>();
        // Keeps a copy of each announcement, so tests can check how many were fired as well as
        // what they said.
        subscription = bus->Subscribe<Downloaded>([this](const Downloaded& s) { downloaded.push_back(s); });

        auto& events = f.Live().regular_events;
        events.enable = true;
        // 86400 seconds are 24 hours. The fetch-ahead test puts its cases at 23 and 25 hours, on
        // either side of this limit.
        events.download_time = 86400;
        // Id, display name and package id differ on purpose-relevant lookups: "garden" is the key
        // of the loaded resources, "Garden" finds the banner, and "pkg_garden" is what the save
        // lists as being on the device.
        events.events = {Definition("garden", "Garden", "pkg_garden"), Definition("scenes", "Scenes", "pkg_scenes_1"),
                         Definition("broken", "Broken", "pkg_broken"),
                         Definition("no_atlas", "NoAtlas", "pkg_no_atlas")};
        auto& calendar = f.Live().event_system_calendar;
        // Exactly one default event, garden, and no calendar events, so whatever a test finds in
        // the calendar it has added itself.
        calendar.default_events.resize(1);
        calendar.default_events[0].event_id = "garden";
        calendar.calendar_events.clear();
    }
    // The body runs before the members are destroyed, so the loader goes while its content system,
    // user and bus still exist, and before the folder it reads from is deleted.
    ~EventResourceLoaderTest() override {
        loader.reset();
        std::filesystem::remove_all(_root);
    }

    static app::config::Events Definition(std::string id, std::string name, std::string resources) {
        app::config::Events e;
        e.id = std::move(id);
        e.event_name = std::move(name);
        e.resources_id = std::move(resources);
        return e;
    }
    // A calendar entry whose first day starts `startHours` from now and which lasts `days` days.
    void AddCalendarEvent(const std::string& id, double startHours, int days = 7) {
        app::config::CalendarEvent e;
        e.event_id = id;
        // A negative `startHours` puts the start in the past, which is how a test gets an event
        // that is already running.
        const DateTime start = clock->LocalNow().AddHours(startHours);
        // The end passed on is the last day itself, hence days - 1: a start on 10 March with 7
        // days gives 16 March as the last day.
        e.SetAdaptedData(app::config::CalendarEventType::RegularEvent, Calendar(start),
                         Calendar(start.AddDays(days - 1)));
        f.Live().event_system_calendar.calendar_events.push_back(e);
    }
    // Builds a save record with two stages that began seven days before `end`. `finishedStages` is
    // used as an index bound, so it must stay between 0 and 2. The id also serves as the event's
    // name.
    static app::save::EventInfoPtr Record(const std::string& id, const std::string& resources, DateTime end,
                                          int finishedStages = 0, bool active = true) {
        std::vector<app::config::StageInfo> infos(2);
        auto record = std::make_shared<EventInfo>(id, id, active, std::vector<int>{1, 2}, 1, end.AddDays(-7), end,
                                                  resources, infos);
        // Finishes from the front: a count of 1 finishes stage 0 and leaves stage 1 open.
        for (int i = 0; i < finishedStages; ++i) record->Stages()[i].Finish();
        return record;
    }
    // The default event's record, ended an hour ago: calendar events that follow get enough time.
    void AddDefaultRecord() { user->AddEventInfo(Record("garden", "pkg_garden", clock->LocalNow().AddHours(-1))); }

    // Builds the loader on first use and returns the same one afterwards. It takes the `user` of
    // that moment, so a test that swaps the user has to reset `loader` first, or the old save
    // stays in use.
    ContentEventResourceLoader& Loader() {
        if (!loader) {
            loader = std::make_shared<ContentEventResourceLoader>(
                user, std::make_shared<app::config::RegularEventsConfigProvider>(f.settings),
                std::make_shared<app::config::EventSystemCalendarConfigProvider>(f.settings), provider, content,
                std::make_shared<engine::content::Resources>(_root / "resources"), bus, clock);
            // The lambda reads `online` at each call, so changing the flag takes effect on a
            // loader that already exists.
            loader->SetReachability([this] { return online; });
        }
        return *loader;
    }
    // Looks up by event id, not by package id, and builds the loader if there is none yet.
    bool Loaded(const std::string& id) { return Loader().CurrentEventsResources().count(id) > 0; }
    // Asks the save's list by package id. It does not look at the disk, where the test packages
    // exist whether or not they are listed.
    bool OnDevice(const std::string& resources) {
        const auto& ids = user->DownloadedBundlesIds();
        return std::find(ids.begin(), ids.end(), resources) != ids.end();
    }

    app::save::testing::UserFixture f;
    std::filesystem::path _root;
    std::shared_ptr<engine::content::ContentSystem> content;
    std::shared_ptr<foundation::assets::ContentAssetProvider> provider;
    std::shared_ptr<app::save::User> user;
    std::shared_ptr<engine::signals::SignalBus> bus;
    engine::signals::Subscription subscription;
    std::vector<Downloaded> downloaded;
    // Time moves only when a test calls Advance, so the hour offsets in the calendar helpers are
    // exact.
    std::shared_ptr<platform::time::ManualClock> clock =
        std::make_shared<platform::time::ManualClock>(DateTime(2027, 3, 10, 12, 0, 0, DateTimeKind::Utc));
    bool online = true;
    std::shared_ptr<ContentEventResourceLoader> loader;
};

TEST_F(EventResourceLoaderTest, StartLoadsTheDefaultEventAndTheBannerAtlas) {
    Loader().Initialize(true);
    ASSERT_TRUE(Loaded("garden"));
    const auto& garden = *Loader().CurrentEventsResources().at("garden");
    EXPECT_EQ(garden.LevelResource(), "event_item");
    // Stage indexes count from 0 while sprite names count from 1, so index 0 finds
    // "1_sticker_unlock". The garden atlas has no locked counterpart, which the next check relies
    // on.
    EXPECT_EQ(garden.GetUnlockedSticker(0), "1_sticker_unlock");
    EXPECT_EQ(garden.GetLockedSticker(0), "") << "a sprite the atlas lacks is no sprite";
    EXPECT_TRUE(OnDevice("pkg_garden"));
    EXPECT_TRUE(Loader().ResourcesInCache("garden"));
    EXPECT_FALSE(Loader().ContentDownloading());
    std::string banner;
    EXPECT_TRUE(Loader().TryGetBannerImage("Garden", banner));
    EXPECT_EQ(banner, "Garden Banner");
    // The banner name is the event name plus " Banner", and the shared atlas holds only the one
    // for Garden.
    EXPECT_FALSE(Loader().TryGetBannerImage("Scenes", banner));
    // No event record yet: calendar content is not fetched before the default event has started.
    AddCalendarEvent("scenes", 1);
    // The event begins in one hour, well inside the 24-hour window, so the time limit cannot be
    // what keeps it from loading.
    Loader().Initialize(false);
    EXPECT_FALSE(Loaded("scenes"));
}

TEST_F(EventResourceLoaderTest, DefaultEventThatFailsToLoadIsNotRecordedAsOnTheDevice) {
    // pkg_broken is in the catalog but its atlas is not, so this covers a load that fails halfway:
    // the package must not reach the save's list just because its own file was read.
    f.Live().event_system_calendar.default_events[0].event_id = "broken";
    Loader().Initialize(true);
    EXPECT_FALSE(Loaded("broken"));
    EXPECT_FALSE(OnDevice("pkg_broken"));
    EXPECT_FALSE(Loader().ResourcesInCache("broken"));
}

// A remote "resources_id" is only ever an exact catalog key: one reaching out of the content folder loads
// nothing.
TEST_F(EventResourceLoaderTest, ResourcesIdOutsideTheCatalogLoadsNothing) {
    // The file exists, is a valid package and names a real atlas. Seen from events/, "../outside"
    // would lead straight to it, so the load can fail only because the id is not a catalog key.
    Write(_root / "outside.json", R"({"eventResourcesAtlasAsset": "garden_atlas", "stages": []})");
    f.Live().regular_events.events.push_back(Definition("escape", "Escape", "../outside"));
    Loader().Initialize(false);
    EXPECT_FALSE(Loader().TryLoadEventResources("escape").Result());
    EXPECT_FALSE(Loaded("escape"));
    EXPECT_FALSE(OnDevice("../outside"));
}

// The garden package and its banner are both present, so the switch alone accounts for the empty
// result. It also covers the built-in banner atlas, not just downloaded content.
TEST_F(EventResourceLoaderTest, EventsSwitchedOffLoadNothing) {
    f.Live().regular_events.enable = false;
    Loader().Initialize(true);
    EXPECT_TRUE(Loader().CurrentEventsResources().empty());
    std::string banner;
    EXPECT_FALSE(Loader().TryGetBannerImage("Garden", banner));
    EXPECT_FALSE(OnDevice("pkg_garden"));
}

TEST_F(EventResourceLoaderTest, CalendarContentIsFetchedAheadWithinTheDownloadTime) {
    struct Case {
        double startHours;
        bool alreadyOnDevice;
        bool loaded;
    } cases[] = {{23, false, true}, {25, false, false}, {25, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.startHours << " h ahead, on device " << c.alreadyOnDevice);
        // The order matters: the loader holds the old user, so it goes first, then the store is
        // emptied, and only then is a new user read from it. Otherwise the device list of one case
        // would leak into the next.
        loader.reset();
        f.store->DeleteAll();
        user = std::shared_ptr<app::save::User>(f.MakeUser());
        f.Live().event_system_calendar.calendar_events.clear();
        // Without a record of the default event no calendar content is fetched, and each case
        // would come out as not loaded.
        AddDefaultRecord();
        if (c.alreadyOnDevice) user->AddDownloadedBundlesId("pkg_scenes_1");
        AddCalendarEvent("scenes", c.startHours);
        Loader().Initialize(false);
        EXPECT_EQ(Loaded("scenes"), c.loaded);
        EXPECT_TRUE(downloaded.empty()) << "only a running event's download is announced";
    }
}

TEST_F(EventResourceLoaderTest, OfflineOnlyPackagesOnTheDeviceAreTried) {
    online = false;
    Loader().Initialize(false);
    EXPECT_FALSE(Loader().TryLoadEventResources("scenes").Result());
    EXPECT_FALSE(Loaded("scenes"));
    // Only the save's list changes here; the test stays offline and the files were in the folder
    // all along. The same call now succeeds, so the list decides what may be tried without a
    // connection.
    user->AddDownloadedBundlesId("pkg_scenes_1");
    auto task = Loader().TryLoadEventResources("scenes");
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_TRUE(task.Result());
    EXPECT_TRUE(Loaded("scenes"));
}

TEST_F(EventResourceLoaderTest, UnusablePackagesAnswerFalseAndAreNotRecorded) {
    // Has to exist before the loads below, since it is asked at the end for the errors they log.
    tests::LogCapture log;
    Loader().Initialize(false);
    // Three ways to fail: an atlas missing from the catalog, a package without a usable atlas
    // name, and an event id that has no definition. Each one completes with false instead of
    // throwing or staying pending.
    for (const char* id : {"broken", "no_atlas", "unknown_event"}) {
        SCOPED_TRACE(id);
        auto task = Loader().TryLoadEventResources(id);
        ASSERT_TRUE(task.IsCompleted());
        EXPECT_FALSE(task.Result());
        EXPECT_FALSE(Loaded(id));
    }
    EXPECT_FALSE(OnDevice("pkg_broken"));
    EXPECT_FALSE(OnDevice("pkg_no_atlas"));
    EXPECT_EQ(log.Count("error", "missing_atlas"), 1) << "the failed atlas load is logged";
}

TEST_F(EventResourceLoaderTest, RunningEventDownloadIsAnnouncedOnlyWhenNewAndWithoutProgress) {
    // An ASSERT inside a lambda leaves only the lambda, so the test goes on after a failure here.
    auto run = [&](bool progress) {
        auto task = Loader().LoadRegularEvent("scenes", progress);
        ASSERT_TRUE(task.IsCompleted());
    };
    Loader().Initialize(false);
    run(true);
    EXPECT_TRUE(downloaded.empty()) << "an event with progress is not announced";
    // The silent load above already put the package on the device. Finishing the event takes it
    // off again, so the next run counts as a new download; without this step nothing would be
    // announced.
    Loader().FinishEvent("scenes", "pkg_scenes_1");
    run(false);
    ASSERT_EQ(downloaded.size(), 1u);
    EXPECT_TRUE(downloaded[0].ContentAvailable);
    EXPECT_EQ(downloaded[0].EventId, "scenes");
    EXPECT_FALSE(Loader().CurrentEventContentDownloading());
    run(false);
    EXPECT_EQ(downloaded.size(), 1u) << "a package already on the device is not announced again";
}

// Content is kept for two separate reasons, being the default event's or belonging to a calendar
// event that still runs. The second reason ends with the event, so the same FinishEvent call that
// did nothing at first later removes the content.
TEST_F(EventResourceLoaderTest, FinishEventKeepsDefaultAndRunningContent) {
    AddCalendarEvent("scenes", -24);  // running since yesterday
    Loader().Initialize(false);
    ASSERT_TRUE(Loader().TryLoadEventResources("scenes").Result());
    Loader().FinishEvent("garden", "pkg_garden");
    Loader().FinishEvent("scenes", "pkg_scenes_1");
    EXPECT_TRUE(Loaded("garden"));
    EXPECT_TRUE(Loaded("scenes"));

    // The event began on 9 March and its last day is 15 March; eight days on, the clock stands at
    // 18 March.
    clock->Advance(platform::time::TimeSpan::FromDays(8));  // the calendar event is over
    Loader().FinishEvent("scenes", "pkg_scenes_1");
    EXPECT_FALSE(Loaded("scenes"));
    EXPECT_FALSE(OnDevice("pkg_scenes_1"));
    EXPECT_EQ(content->ReferenceCount("scenes_atlas"), 0) << "the atlas of finished content is released";
}

TEST_F(EventResourceLoaderTest, UnusedPackagesGoUnlessTheGalleryShowsThem) {
    // Two calendar events of the past, one with finished stages.
    const DateTime past = clock->LocalNow().AddDays(-30);
    // A record that is over, with one of its two stages finished. As the default event's package
    // it would stay even without that stage.
    user->AddEventInfo(Record("garden", "pkg_garden", past, 1, false));
    user->AddEventInfo(Record("no_atlas", "pkg_no_atlas", past, 0, false));
    user->AddEventInfo(Record("scenes", "pkg_scenes_1", past, 2, false));
    // A finished event whose package id is a prefix of the one above keeps nothing of it.
    f.Live().regular_events.events.push_back(Definition("scenes_old", "Old", "pkg_scenes"));
    user->AddEventInfo(Record("scenes_old", "pkg_scenes", past, 0, false));
    for (const char* id : {"pkg_scenes_1", "pkg_no_atlas", "pkg_orphan", "pkg_scenes"})
        user->AddDownloadedBundlesId(id);
    // The sweep runs as part of Initialize, so the records and the device list have to be complete
    // before this call.
    Loader().Initialize(true);
    EXPECT_FALSE(OnDevice("pkg_scenes")) << "matched by its exact id, not as part of pkg_scenes_1";
    EXPECT_TRUE(OnDevice("pkg_scenes_1")) << "two finished stages: its picture is in the gallery";
    EXPECT_FALSE(OnDevice("pkg_no_atlas")) << "no finished stage";
    EXPECT_FALSE(OnDevice("pkg_orphan")) << "no event and no definition use it";
    EXPECT_TRUE(OnDevice("pkg_garden")) << "the default event's package stays";
}

TEST_F(EventResourceLoaderTest, GalleryDatesAndCollections) {
    // Default event: its exact end. Calendar events store the day after their last day.
    user->AddFinishedEvent(
        Record("garden", "garden_aquarium", DateTime(2027, 2, 3, 15, 30, 0, DateTimeKind::Local), 1));
    // The stored end is midnight on 21 March, the day after the last day, so the gallery is
    // expected to show 20.03.2027.
    user->AddFinishedEvent(Record("scenes", "pkg_scenes_1", DateTime(2027, 3, 21, 0, 0, 0, DateTimeKind::Local), 2));
    user->AddFinishedEvent(Record("plain", "plain_pkg", DateTime(2027, 4, 2, 0, 0, 0, DateTimeKind::Local), 1));
    user->AddFinishedEvent(Record("unplayed", "still_life_pkg", DateTime(2027, 5, 2, 0, 0, 0, DateTimeKind::Local), 0));
    Loader().Initialize(false);
    // Only scenes is loaded, which lets the test check below that its gallery entry points to the
    // very resources the loader holds.
    ASSERT_TRUE(Loader().TryLoadEventResources("scenes").Result());

    const auto gallery = Loader().GetImagesCollections();
    std::vector<std::string> keys;
    for (const auto& [key, list] : gallery) keys.push_back(key);
    // Compared as a vector, so the order counts as well: named collections first, the unnamed one
    // last. The collection follows the package id and not the event id: event garden with package
    // garden_aquarium lands in aquarium_collection, while plain_pkg matches none and goes under
    // the empty key.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"aquarium_collection", "scenes_collection", "still_life_collection", ""}));
    ASSERT_EQ(gallery.Find("aquarium_collection")->size(), 1u);
    EXPECT_EQ(gallery.Find("aquarium_collection")->at(0).EndDate, "03.02.2027");
    ASSERT_EQ(gallery.Find("scenes_collection")->size(), 1u);
    const auto& scenes = gallery.Find("scenes_collection")->at(0);
    EXPECT_EQ(scenes.EndDate, "20.03.2027");
    EXPECT_EQ(scenes.CompletedStages, 2);
    EXPECT_EQ(scenes.EventResources, Loader().CurrentEventsResources().at("scenes"));
    // The key is still present with an empty list, so a collection without any finished stage can
    // be told apart from one that does not exist.
    EXPECT_TRUE(gallery.Find("still_life_collection")->empty()) << "no finished stage";
    ASSERT_EQ(gallery.Find("")->size(), 1u);
    EXPECT_EQ(gallery.Find("")->at(0).EndDate, "01.04.2027");
}

TEST_F(EventResourceLoaderTest, RemovingAllContentReleasesTheAtlases) {
    Loader().Initialize(false);
    ASSERT_TRUE(Loaded("garden"));
    // One load holds exactly one reference. A second one taken by accident would leave the count
    // at 1 after the removal below.
    EXPECT_EQ(content->ReferenceCount("garden_atlas"), 1);
    auto task = Loader().RemovedAllResources();
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(content->ReferenceCount("garden_atlas"), 0);
}

}  // namespace
}  // namespace tessaline::features::events
