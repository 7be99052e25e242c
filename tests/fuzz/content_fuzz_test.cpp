// A bounded mutation run over every reader of stored data and content: the level file, the player document, the
// remote-settings cache and fetched bodies, the content catalog, the locales list and its tables, the level
// databases and generator settings, and the configuration assets. Inputs are mutated from the real files with a
// fixed seed. A reader must neither throw nor trip the sanitizers, and what it accepts must hold its promises.
//
// Environment: TESSALINE_FUZZ_ITERATIONS (inputs per reader, default 200), TESSALINE_FUZZ_SECONDS (a time bound per
// reader; with it and no iteration count the run goes on until the time is up), TESSALINE_FUZZ_SEED, and
// TESSALINE_FUZZ_REPLAY=<file> (runs only that input, through the reader its name starts with). The input in work
// is kept in <build>/fuzz/<reader>.last, so a crash can be replayed; a failing one also as <reader>-<n>.fail.

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include "app/config/config_providers.hpp"
#include "app/config/remote_configs_adapter.hpp"
#include "app/config/remote_segmentation_service.hpp"
#include "app/content/event_resources.hpp"
#include "app/content/level_database.hpp"
#include "app/content/pattern_database.hpp"
#include "app/content/presentation_configs.hpp"
#include "app/content/quote_database.hpp"
#include "app/content/word_database.hpp"
#include "app/save/user.hpp"
#include "app/save/user_fixture.hpp"
#include "engine/content/content_catalog.hpp"
#include "engine/content/resources.hpp"
#include "engine/core/bounded_json.hpp"
#include "engine/scene/object_template.hpp"
#include "engine/localization/localization_settings.hpp"
#include "features/daily_bonus/bonus/bonus_level_config.hpp"
#include "features/daily_bonus/daily/daily_challenge_config.hpp"
#include "foundation/logging/log_manager.hpp"
#include "fuzz/mutator.hpp"
#include "game/core/levels/level_file.hpp"
#include "game/core/levels/level_generator.hpp"
#include "game/core/levels/level_store.hpp"
#include "platform/crypto/compression.hpp"
#include "platform/files/file_io.hpp"
#include "platform/storage/memory_key_value_store.hpp"
#include "platform/storage/sqlite_record_table.hpp"
#include "services/backend/analytics/analytics_service.hpp"
#include "services/backend/attribution/appsflyer_module_settings.hpp"
#include "tessaline_source_dir.hpp"

namespace tessaline::fuzz {
namespace {

namespace fs = std::filesystem;

fs::path Content() { return fs::path(TESSALINE_SOURCE_DIR) / "content"; }

// A missing file is recorded as a failure, yet the caller still gets "{}", which parses. EXPECT is
// used because ASSERT cannot leave a function that returns a value.
std::string ReadText(const fs::path& path) {
    auto text = platform::files::ReadFile(path);
    EXPECT_TRUE(text) << path;
    return text.value_or("{}");
}

void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary, so it is flushed and closed at the end of this statement and a
    // reader can open the file right after. Truncation keeps the tail of a longer earlier input
    // out of the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The whole value must be a decimal number of zero or more. "500" gives 500, while "12x", "-3", an
// empty value and an unset variable give the fallback.
long EnvNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v) return fallback;
    char* end = nullptr;
    long n = std::strtol(v, &end, 10);
    return end && *end == '\0' && n >= 0 ? n : fallback;
}

// A temporary directory of its own for one test, removed with everything in it when the object
// goes out of scope. Declare it before the objects that keep files open in it, so that they close
// first.
class Scratch {
public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "tessaline-fuzz-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and creates
        // the directory under the resulting name.
        if (char* made = ::mkdtemp(pattern.data())) _path = made;
    }
    ~Scratch() {
        std::error_code ec;
        // The error_code overload is used because a failed removal must not throw out of a
        // destructor.
        fs::remove_all(_path, ec);
    }
    const fs::path& Path() const { return _path; }

private:
    fs::path _path;
};

// Quiet logs: the readers report every damaged input, which is what they should do, but not a million times.
class QuietLogs : public ::testing::Environment {
public:
    void SetUp() override {
        spdlog::set_level(spdlog::level::off);
        foundation::logging::LogManager::SetMinimumLevel(foundation::logging::LogLevel::None);
    }
};
// The variable exists only so that the call runs during static initialization, before the tests
// start. The test framework takes ownership of the environment, so it is not deleted here.
const auto* const kQuiet = ::testing::AddGlobalTestEnvironment(new QuietLogs);

// Runs `one` over the seeds, then over mutated inputs, within the budget.
// `timeShare` is the part of the time bound this reader gets (readers fuzzed in one test share it).
void FuzzReader(const std::string& name, const std::vector<std::string>& seeds,
                const std::function<void(const std::string&)>& one, long defaultIterations = 200,
                double timeShare = 1) {
    // Mutation needs at least one seed. This also catches a caller that skips missing files and
    // ends up with none.
    ASSERT_FALSE(seeds.empty());
    const fs::path dir = fs::path(TESSALINE_BINARY_DIR) / "fuzz";
    fs::create_directories(dir);
    const fs::path last = dir / (name + ".last");

    if (const char* replay = std::getenv("TESSALINE_FUZZ_REPLAY"); replay && *replay) {
        // The reader is chosen by file name prefix, so "level_file-17.fail" runs only under
        // "level_file". The skip returns from this function, not from the calling test, so a test
        // that loops over several readers still gets to the matching one.
        if (fs::path(replay).filename().string().rfind(name, 0) != 0) GTEST_SKIP() << "replaying another reader";
        // A replay runs outside the try block below and leaves the .last file as it was.
        one(ReadText(replay));
        return;
    }
    const long seconds = EnvNumber("TESSALINE_FUZZ_SECONDS", 0);
    // A negative count means no limit by number. With seconds set and no count the loop ends at
    // the deadline, with both set whichever comes first ends it, and with neither the default
    // count applies.
    const long iterations = EnvNumber("TESSALINE_FUZZ_ITERATIONS", seconds > 0 ? -1 : defaultIterations);
    // Mixing in the name gives readers different mutation sequences from the same base seed.
    // std::hash may differ between standard libraries, so a seed need not give the same inputs on
    // another platform; the saved file is the dependable way to repeat a failure.
    const auto seed =
        static_cast<std::uint64_t>(EnvNumber("TESSALINE_FUZZ_SEED", 20261227)) ^ std::hash<std::string>{}(name);
    // The share scales the bound: 60 seconds at a share of 0.5 gives 30,000 ms. Without a time
    // bound the deadline is not looked at.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000 * timeShare));
    Mutator mutator(seed);
    int failures = 0;
    long i = 0;
    // The untouched seeds come on top of the count: 200 iterations with 4 seeds make 204 inputs,
    // of which 0 to 3 are the seeds and 4 to 203 are mutated.
    for (; iterations < 0 || i < iterations + static_cast<long>(seeds.size()); ++i) {
        // The time is checked between inputs, so a slow input is finished and not cut short.
        if (seconds > 0 && std::chrono::steady_clock::now() > deadline) break;
        const std::string input = i < static_cast<long>(seeds.size()) ? seeds[i] : mutator.Mutate(seeds);
        // This must come before the reader runs, because a sanitizer abort ends the process and
        // nothing after it would be written.
        WriteText(last, input);
        std::string failure;
        // A passing EXPECT adds no result part, so growth during the call means an assertion
        // failed inside it. The number is taken anew for each input because the failures reported
        // below add parts too.
        const int partsBefore = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
        try {
            one(input);
        } catch (const std::exception& e) {
            // Catching the exception here ties it to the input that caused it and lets the run go
            // on with the next one.
            failure = std::string("threw ") + e.what();
        } catch (...) {
            failure = "threw an unknown exception";
        }
        if (failure.empty() &&
            ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() > partsBefore)
            failure = "broke a promise (see above)";
        if (!failure.empty()) {
            // The name begins with the reader's name, as a replay requires, and the index keeps
            // several failures of one run apart.
            const fs::path kept = dir / (name + "-" + std::to_string(i) + ".fail");
            WriteText(kept, input);
            ADD_FAILURE() << name << " input " << i << " " << failure << "; the input is in " << kept;
            // The run stops at the third failure, so a broken reader does not fill the directory
            // with copies of one problem.
            if (++failures >= 3) break;
        }
    }
    std::cout << name << ": " << i << " inputs\n";
}

// ---- the level file and the level content ----

std::string FirstRecords(const std::string& text, std::size_t n) {
    auto j = ojson::parse(text);
    // Records are dropped from the end of each list, so the first n stay in their order. The short
    // text keeps parsing quick and makes a mutation more likely to hit the structure than one of
    // many similar records.
    for (const char* list : {"defaultLevels", "dailyChallengeLevels", "bonusLevels"}) {
        auto& l = j[list];
        while (l.size() > n) l.erase(l.size() - 1);
    }
    return j.dump(1);
}

TEST(ContentFuzz, LevelFile) {
    auto levels = ojson::parse(ReadText(Content() / "levels/levels.json"));
    // The level file holds a plain array of records, unlike the content file with its named lists,
    // so the seed is rebuilt in that shape.
    ojson file = ojson::array();
    for (std::size_t i = 1; i < 4; ++i) file.push_back(levels["defaultLevels"][i]);
    Scratch scratch;
    FuzzReader("level_file", {file.dump(2)}, [&](const std::string& input) {
        WriteText(scratch.Path() / levels::LevelFile::kFileName, input);
        // A new LevelFile for each input keeps the outcome of one from affecting the next.
        levels::LevelFile level(scratch.Path());
        auto read = level.Read();
        // Refusing the whole file is a valid outcome. The promise covers only the records that are
        // handed back.
        if (!read) return;
        for (const auto& l : *read) {
            // The pointer is checked first because the next line dereferences it. ASSERT leaves
            // only this lambda, and the run goes on with the next input.
            ASSERT_TRUE(l);
            EXPECT_EQ(levels::CheckLevelPlayable(*l), std::nullopt) << "a record the file reader kept is unplayable";
        }
    });
}

TEST(ContentFuzz, LevelDatabases) {
    const std::string levels = FirstRecords(ReadText(Content() / "levels/levels.json"), 2);
    auto words = ojson::parse(ReadText(Content() / "levels/word_database.json"));
    auto& list = words["wordDatabaseFromJson"];
    while (list.size() > 4) list.erase(list.size() - 1);
    // Inputs are not matched to a reader: each one that parses goes through all four databases, so
    // a reader also meets well-formed documents of another kind.
    const std::vector<std::string> seeds = {levels, words.dump(1), ReadText(Content() / "levels/pattern_database.json"),
                                            ReadText(Content() / "levels/quotes_database.json")};
    FuzzReader("level_databases", seeds, [](const std::string& input) {
        auto j = engine::ParseJson<ojson>(input);
        if (j.is_discarded()) return;
        // This reader is not held to keeping only playable levels, so the result of the check is
        // dropped. The check and the sequence lookup must merely cope with whatever was loaded.
        if (auto db = configs::SOLevels::FromJson(j))
            for (const auto* l : {&db->defaultLevels, &db->dailyChallengeLevels, &db->bonusLevels})
                for (const auto& level : *l) {
                    (void)levels::CheckLevelPlayable(*level);
                    (void)db->GetDefaultLevelSequence(level->id);
                }
        (void)configs::SOWordDatabase::FromJson(j);
        (void)configs::SOPatternDatabase::FromJson(j);
        (void)configs::SOQuotesDatabase::FromJson(j);
    });
}

TEST(ContentFuzz, GeneratorSettings) {
    std::vector<std::string> seeds;
    for (const char* f : {"level_generator.json", "trash_level_generator.json", "bonus_level_generator.json",
                          "generator_profiles/p24x6.json"})
        seeds.push_back(ReadText(Content() / "levels" / f));
    // A refusal with an error text is as good as a success here; only an exception or a sanitizer
    // report fails the input.
    FuzzReader("generator_settings", seeds, [](const std::string& input) {
        auto j = engine::ParseJson<ojson>(input);
        if (j.is_discarded()) return;
        std::string error;
        (void)levels::LevelGeneratorSettings::FromJson(j, &error);
    });
}

// ---- the player document ----

TEST(ContentFuzz, PlayerDocument) {
    const auto golden = fs::path(TESSALINE_SOURCE_DIR) / "tests/app/save/golden";
    std::vector<std::string> seeds;
    for (const char* f : {"user_full.json", "user_handwritten.json", "user_fresh.json"})
        seeds.push_back(ReadText(golden / f));
    // The fixture is shared by all inputs, while the store and the user are made anew for each, so
    // no saved state passes from one input to the next.
    app::save::testing::UserFixture f;
    f.loader->ids[0] = "tutorial";
    FuzzReader("player_document", seeds, [&](const std::string& input) {
        auto store = std::make_shared<platform::storage::MemoryKeyValueStore>();
        // The damaged text goes in under the key the user loads from, so it takes the same path as
        // a real save at launch.
        store->SetString(app::save::kUserKey, input);
        app::save::User user(store, f.loader, std::make_shared<app::config::ShuffleConfigProvider>(f.settings),
                             std::make_shared<app::config::HintDataConfigProvider>(f.settings),
                             std::make_shared<app::config::TrashCategoryConfigProvider>(f.settings),
                             std::make_shared<app::config::HapticConfigProvider>(f.settings));
        // What was loaded is in range and writes back as a document the next launch reads.
        EXPECT_GE(user.LevelIndex(), 0);
        // A mutated document can hold negative numbers. These getters must not pass them on,
        // whatever the text said.
        EXPECT_GE(user.GetBoosterCount(), 0);
        EXPECT_GE(user.ShuffleCount(), 0);
        (void)user.LevelProgress();
        (void)user.DailyChallengeData().GetLevelIndex(
            platform::time::DateTime(2026, 12, 1, platform::time::DateTimeKind::Local));
        const std::string saved = user.ToJsonText();
        // With false as the last argument the parser returns a discarded value instead of
        // throwing. A discarded value is not an object, so the assertion below covers both broken
        // text and a wrong top-level type.
        auto back = app::save::Json::parse(saved, nullptr, false);
        ASSERT_TRUE(back.is_object()) << "the written document does not parse";
    });
}

// ---- the remote settings: the cache at start and fetched bodies ----

struct RemoteSettings {
    // The text is read once, but Defaults parses it again on each call, so a service gets a
    // settings root of its own and changes made by one input do not reach the defaults of the
    // next.
    std::string defaults = ReadText(Content() / "config/default_remote_configs.json");
    app::config::RemoteConfigsAdapter adapter;
    std::shared_ptr<app::config::RemoteSettingsRoot> Defaults() const {
        std::string error;
        auto configs = app::config::ReadDefaultRemoteConfigs(defaults, &error);
        EXPECT_TRUE(configs) << error;
        return app::config::MakeRemoteSettingsRoot(configs);
    }
};

std::vector<std::string> RemoteBodies(const RemoteSettings& r) {
    auto configs = ojson::parse(r.defaults)["remoteConfigs"];
    ojson body = {{"success", true}, {"data", {{"configs", configs}, {"abTest", {{"id", 7}, {"segmentTitle", "b"}}}}}};
    // The second body has only two configs and neither a success flag nor an A/B test. It covers a
    // partial answer, and its short text concentrates the mutations on those two configs.
    ojson small = {
        {"data",
         {{"configs", {{"hint", configs["hint"]}, {"event_system_calendar", configs["event_system_calendar"]}}}}}};
    return {body.dump(), small.dump()};
}

TEST(ContentFuzz, RemoteSettingsCache) {
    RemoteSettings r;
    Scratch scratch;
    const fs::path cache = scratch.Path() / app::config::kRemoteConfigCacheFileName;
    // A separate mutator for the packed bytes, with its own fixed seed, leaves the sequence of
    // text mutations undisturbed.
    Mutator raw(99);
    long n = 0;
    FuzzReader("remote_cache", RemoteBodies(r), [&](const std::string& input) {
        // Mostly the text as the cache holds it; now and then the packed bytes themselves are damaged.
        std::string bytes = *platform::crypto::Gzip(input);
        // Inputs 5, 10, 15 and so on get damaged bytes after compression, which tests unpacking.
        // The others unpack correctly and so reach the JSON and settings checks behind it.
        if (++n % 5 == 0) bytes = raw.Mutate({bytes});
        WriteText(cache, bytes);
        // The cache is read at the start of a service, so each input needs a new one.
        auto service = std::make_shared<app::config::RemoteSegmentationService>(cache);
        service->Initialize(r.Defaults(), r.adapter);
        // Whatever was there, the cache left behind is one the next launch can use.
        auto left = service->ReadCache();
        // This must stop the lambda on failure, since the next check dereferences the optional.
        ASSERT_TRUE(left) << "no usable cache after the start";
        std::string error;
        EXPECT_TRUE(service->Validate(*left, r.adapter, &error)) << error;
    });
}

TEST(ContentFuzz, RemoteSettingsBody) {
    RemoteSettings r;
    // One service takes all the inputs, so an accepted body becomes the state on which later ones
    // are applied.
    auto service = std::make_shared<app::config::RemoteSegmentationService>(fs::path());
    service->Initialize(r.Defaults(), r.adapter);
    FuzzReader("remote_body", RemoteBodies(r), [&](const std::string& input) {
        // The snapshot is taken for each input because earlier accepted bodies may have changed
        // the live settings.
        const std::string before = service->SerializeLive();
        std::string error;
        // Applying is all or nothing: a body refused halfway through must leave no config of its
        // own behind.
        if (!service->ApplyText(input, r.adapter, &error)) {
            EXPECT_EQ(service->SerializeLive(), before) << "a rejected body changed the live settings";
        }
    });
}

// ---- the content catalog and the locales ----

TEST(ContentFuzz, ContentCatalog) {
    FuzzReader("content_catalog", {ReadText(Content() / "catalog.json")}, [](const std::string& input) {
        auto doc = engine::ParseJson<nlohmann::ordered_json>(input);
        if (doc.is_discarded()) return;
        auto catalog = engine::content::ContentCatalog::Parse(doc, Content());
        // Addresses and Find must agree: whatever the catalog lists can be looked up. A mutated
        // path such as "../x" must not survive as the location of a listed entry.
        for (const auto& address : catalog.Addresses()) {
            const auto* loc = catalog.Find(address);
            ASSERT_TRUE(loc);
            EXPECT_TRUE(engine::content::ContentCatalog::IsInsideRoot(Content(), loc->file)) << loc->file;
        }
    });
}

TEST(ContentFuzz, Locales) {
    const std::string locales = ReadText(Content() / "localization/locales.json");
    const std::string strings = ReadText(Content() / "localization/en/Strings.json");
    Scratch scratch;
    long n = 0;
    FuzzReader("locales", {locales, strings}, [&](const std::string& input) {
        // The list and a table take turns being damaged.
        const bool list = ++n % 2 == 0;
        // Both files are rewritten each time, one with the input and the other intact. A problem
        // then comes from a single damaged file, and the damage of the previous round is gone.
        WriteText(scratch.Path() / "locales.json", list ? input : locales);
        WriteText(scratch.Path() / "en/Strings.json", list ? strings : input);
        engine::localization::LocalizationSettings settings(scratch.Path());
        auto ready = settings.InitializeAsync();  // no frame loop: at once
        ASSERT_TRUE(ready.IsCompletedSuccessfully()) << "the initialisation did not complete";
        // Damage may leave no table at all, which is accepted. The lookup is tried only when the
        // table exists, and its key may be missing from it.
        if (settings.HasTable("Strings")) (void)settings.GetLocalizedString("Strings", "play");
    });
}

// ---- the configuration assets ----

template <class T>
std::function<void(const std::string&)> Asset() {
    // Wraps the reader for T in a common function type so that different assets fit in one table.
    // The result is dropped: accepting and refusing are both fine, throwing is not.
    return [](const std::string& text) {
        std::string error;
        (void)app::content::ReadConfigAsset<T>(text, &error);
    };
}

TEST(ContentFuzz, ConfigAssets) {
    namespace ac = app::content;
    namespace db = features::daily_bonus;
    // Pairs each file with the reader for its type. A type can appear more than once, as with the
    // atlases, because the files differ in content and so give different seeds.
    const std::pair<const char*, std::function<void(const std::string&)>> assets[] = {
        {"app_config.json", Asset<ac::AppConfig>()},
        {"background_settings.json", Asset<ac::BackgroundSettings>()},
        {"collections_tabs_config.json", Asset<ac::CollectionsTabsConfig>()},
        {"color_category_config.json", Asset<ac::ColorCategoryConfig>()},
        {"combo_settings.json", Asset<ac::ComboSettings>()},
        {"events_collection_config.json", Asset<ac::EventsCollectionConfig>()},
        {"events_shared_resources_config.json", Asset<ac::EventsSharedResourcesConfig>()},
        {"gameplay_word_config.json", Asset<ac::GameplayWordConfig>()},
        {"iap_product_id_config.json", Asset<ac::IAPProductIDConfig>()},
        {"notification_event_config.json", Asset<ac::NotificationEventConfig>()},
        {"tutorial_description_config.json", Asset<ac::TutorialDescriptionConfig>()},
        {"words_group_icon_settings_config.json", Asset<ac::WordsGroupIconSettingsConfig>()},
        {"event_resources_aquarium.json", Asset<ac::EventResources>()},
        {"levels_sequence_settings.json", Asset<ac::LevelsSequenceSettings>()},
        {"events_shared_atlas.json", Asset<ac::SpriteAtlas>()},
        {"event_aquarium_atlas.json", Asset<ac::SpriteAtlas>()},
        {"event_resources_scenes.json", Asset<ac::EventResources>()},
        {"event_scenes_atlas.json", Asset<ac::SpriteAtlas>()},
        {"daily_challenge_config.json", Asset<db::DailyChallengeConfig>()},
        {"bonus_level_config.json", Asset<db::BonusLevelConfig>()},
        {"analytics_core_settings.json", Asset<services::backend::analytics::AnalyticsCoreSettings>()},
        {"appsflyer_module_settings.json", Asset<services::backend::attribution::AppsflyerModuleSettings>()},
        {"default_remote_configs.json",
         [](const std::string& text) {
             // The default settings have a reader of their own instead of ReadConfigAsset, hence
             // the separate function here.
             std::string error;
             (void)app::config::ReadDefaultRemoteConfigs(text, &error);
         }},
    };
    // Each asset through its own reader, with a share of the budget each.
    for (const auto& [file, read] : assets) {
        // Adds the file name to assertion messages raised inside the reader, which would otherwise
        // look alike for all assets.
        SCOPED_TRACE(file);
        // The default falls to 50 inputs because this one test runs many readers, and a time bound
        // is split evenly between them. The reader name keeps the extension, so the saved input
        // is, for example, "config_app_config.json.last".
        FuzzReader(std::string("config_") + file, {ReadText(Content() / "config" / file)}, read, 50,
                   1.0 / static_cast<double>(std::size(assets)));
    }
}

// ---- the stored level records, templates and built-in resources ----

TEST(ContentFuzz, StoredLevelRecord) {
    const auto levels = ojson::parse(ReadText(Content() / "levels/levels.json"));
    std::vector<std::string> seeds;
    for (std::size_t i = 1; i < 4; ++i) seeds.push_back(levels["defaultLevels"][i].dump());
    Scratch scratch;
    FuzzReader("stored_level_record", seeds, [&](const std::string& input) {
        // The input is parsed here only to find the id it should be stored under. Text that does
        // not parse, or has no string id, goes in under "L" and so still reaches the store.
        auto j = engine::ParseJson<ojson>(input);
        const std::string id =
            j.is_object() && j.contains("id") && j["id"].is_string() ? j["id"].get<std::string>() : std::string("L");
        {
            // The inner scope closes the table before the level store opens the same file. The raw
            // text is put in directly, past any check the store makes when it saves a level
            // itself.
            platform::storage::SqliteRecordTable table(scratch.Path() / levels::LevelStore::kFileName);
            ASSERT_TRUE(table.Put(id, input));
        }
        // The database file lasts for the whole test, so records of earlier inputs under other ids
        // may still be present. Only the id just written is looked up.
        levels::LevelStore store(scratch.Path());
        if (auto level = store.Find(id))
            EXPECT_EQ(levels::CheckLevelPlayable(*level), std::nullopt)
                << "a stored record the store kept is unplayable";
    });
}

TEST(ContentFuzz, Templates) {
    std::vector<std::string> seeds;
    // Templates that do not exist are passed over. If none is found, the empty seed list fails the
    // test in FuzzReader.
    for (const char* f : {"screens/win_screen.json", "screens/pause_dialog.json", "game/word_tile.json"})
        if (fs::exists(Content() / "templates" / f)) seeds.push_back(ReadText(Content() / "templates" / f));
    FuzzReader("templates", seeds, [](const std::string& input) {
        std::string error;
        (void)engine::scene::ObjectTemplate::ParseText(input, "fuzz", &error);
    });
}

TEST(ContentFuzz, BuiltInResources) {
    Scratch scratch;
    FuzzReader("built_in_resources", {ReadText(Content() / "resources/Audio/Sfx Pack.json")},
               [&](const std::string& input) {
                   WriteText(scratch.Path() / "Audio/Sfx Pack.json", input);
                   engine::content::Resources resources(scratch.Path());
                   auto asset = resources.Load<engine::content::JsonAsset>("Audio/Sfx Pack");
                   // Writing the loaded document out walks the whole tree. dump() throws on a
                   // string that is not valid UTF-8, so an asset that kept one would fail here.
                   if (asset) (void)engine::ParseJson(asset->Json().dump());
               });
}

// ---- documents nested past the bound ----

// A member nested 200,000 deep before the others, and a chain of template children as deep.
std::string DeepFirstMember(const std::string& rest) {
    // The rest must be one or more members without the outer braces, since a comma is put before
    // it. With a depth of 2 and "a":1 the result is {"deep":[[]],"a":1}. The deep member comes
    // first, so a parser meets it before the members the reader wants.
    const int n = Mutator::kDeepLevels;
    return "{\"deep\":" + std::string(n, '[') + std::string(n, ']') + "," + rest + "}";
}

std::string DeepChildren() {
    std::string text;
    // Each round opens an object and an array, two levels, so half as many rounds reach the same
    // depth. Two rounds give {"name":"n","children":[{"name":"n","children":[]}]}.
    for (int i = 0; i < Mutator::kDeepLevels / 2; ++i) text += "{\"name\":\"n\",\"children\":[";
    for (int i = 0; i < Mutator::kDeepLevels / 2; ++i) text += "]}";
    return text;
}

TEST(DeepDocuments, EveryReaderTakesItsFallback) {
    Scratch scratch;
    const fs::path& dir = scratch.Path();
    const std::string deep = DeepFirstMember("\"a\":1,\"b\":2,\"c\":[3]");
    EXPECT_FALSE(engine::JsonDepthWithin(deep));
    // Outside strings there is one array with one object in it, depth 2, which is just within the
    // bound. The escaped quote must not end its string, or the four braces after it would count.
    EXPECT_TRUE(engine::JsonDepthWithin("[\"[[[[[[\", {\"a\": \"\\\"{{{{\"}]", 2)) << "brackets in strings count not";
    // Three levels against a bound of 2, the smallest case that goes over.
    EXPECT_FALSE(engine::JsonDepthWithin("[[[1]]]", 2));

    {  // the player save is kept as an unreadable copy and a fresh record is used
        app::save::testing::UserFixture f;
        auto store = std::make_shared<platform::storage::MemoryKeyValueStore>();
        // The index 14 is valid apart from the nesting, so the 0 expected below shows that a fresh
        // record was used and not a partly read one.
        const std::string save = DeepFirstMember("\"current_level_index\":14");
        store->SetString(app::save::kUserKey, save);
        app::save::User user(store, f.loader, std::make_shared<app::config::ShuffleConfigProvider>(f.settings),
                             std::make_shared<app::config::HintDataConfigProvider>(f.settings),
                             std::make_shared<app::config::TrashCategoryConfigProvider>(f.settings),
                             std::make_shared<app::config::HapticConfigProvider>(f.settings));
        EXPECT_EQ(user.LevelIndex(), 0);
        // The kept copy is compared with what UnreadableSaveCopy makes of the save, so the test
        // follows that function's format instead of fixing one of its own.
        EXPECT_EQ(store->GetString(app::save::kUserUnreadableKey), app::save::UnreadableSaveCopy(save));
    }
    {  // the config cache is replaced by the defaults
        RemoteSettings r;
        const fs::path cache = dir / app::config::kRemoteConfigCacheFileName;
        // The substr call strips the outer braces from a valid body, turning {"data":1} into
        // "data":1, so its members can follow the deep one. The nesting is then the only thing
        // wrong with the cache.
        WriteText(cache, *platform::crypto::Gzip(
                             DeepFirstMember(RemoteBodies(r)[0].substr(1, RemoteBodies(r)[0].size() - 2))));
        auto service = std::make_shared<app::config::RemoteSegmentationService>(cache);
        service->Initialize(r.Defaults(), r.adapter);
        auto left = service->ReadCache();
        ASSERT_TRUE(left);
        std::string error;
        EXPECT_TRUE(service->Validate(*left, r.adapter, &error)) << error;
        // The replacement must itself be within the bound, or the next start would refuse it
        // again.
        EXPECT_TRUE(engine::JsonDepthWithin(*left));
    }
    {  // the stored record of a level is left out
        {
            platform::storage::SqliteRecordTable table(dir / levels::LevelStore::kFileName);
            // The id inside the record matches its key, so only the depth gives the store a reason
            // to leave it out.
            ASSERT_TRUE(table.Put("L", DeepFirstMember("\"id\":\"L\"")));
        }
        // A refused record looks the same to the caller as one that was never stored: a null
        // pointer.
        EXPECT_EQ(levels::LevelStore(dir).Find("L"), nullptr);
    }
    {  // a level file of an earlier version is moved aside
        // The record is wrapped in an array, the shape this file has, so the refusal comes from
        // the depth and not from the top-level type.
        WriteText(dir / levels::LevelFile::kFileName, "[" + DeepFirstMember("\"id\":\"L\"") + "]");
        EXPECT_EQ(levels::LevelFile(dir).Read(), std::nullopt);
        // Moving the file aside keeps its content and stops the next start from reading it again.
        EXPECT_TRUE(fs::exists(dir / (std::string(levels::LevelFile::kFileName) + ".bad")));
    }
    {  // content files, the levels tool's reader, templates and built-in resources refuse it
        std::string error;
        // The readers report a refusal in different ways: an empty optional, a null pointer or,
        // for the catalog, an object without addresses. None of them may throw or overflow the
        // stack.
        EXPECT_EQ(app::content::ReadConfigAsset<app::content::AppConfig>(deep, &error), std::nullopt);
        EXPECT_EQ(app::config::ReadDefaultRemoteConfigs(deep, &error), nullptr);
        WriteText(dir / "levels.json", deep);
        EXPECT_EQ(configs::ReadLevelContentJson(dir / "levels.json", &error), std::nullopt);
        // Here the depth lies in the template's own children, which a reader would follow level by
        // level. The next check puts it in a member unrelated to the template's structure.
        EXPECT_EQ(engine::scene::ObjectTemplate::ParseText(DeepChildren(), "deep", &error), nullptr);
        EXPECT_EQ(engine::scene::ObjectTemplate::ParseText(DeepFirstMember("\"name\":\"x\""), "deep", &error), nullptr);
        WriteText(dir / "resources/Audio/Sfx Pack.json", DeepFirstMember("\"name\":\"x\",\"entries\":[]"));
        EXPECT_EQ(engine::content::Resources(dir / "resources").Load("Audio/Sfx Pack"), nullptr);
        WriteText(dir / "catalog.json", deep);
        // A refused catalog is still a usable object, so callers can ask it for addresses and
        // simply find none.
        EXPECT_TRUE(engine::content::ContentCatalog::LoadFile(dir, dir / "catalog.json").Addresses().empty());
    }
}

}  // namespace
}  // namespace tessaline::fuzz
