/*
 * Runs the level loader against a real on-disk store in a temporary folder, with hand-written
 * fakes for the user, the settings and the signal and banner receivers. A test builds a run over
 * the folder, which performs the start-up calls in order, then asks the loader for levels and
 * compares ids, records, flags and the store's contents. A restart is simulated by building
 * another run over the same folder, so whatever survives must have come from disk. Further tests
 * cover loading the content as a whole and passing loader events on to the signal bus.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/exceptions.hpp"
#include "game/core/levels/level_ids.hpp"
#include "game/core/levels/level_loader.hpp"
#include "level_test_support.hpp"
#include "platform/storage/memory_key_value_store.hpp"
#include "platform/storage/sqlite_record_table.hpp"

namespace tessaline::levels {
namespace {

using test::Shipped;
using test::TempFolder;
using ojson = nlohmann::ordered_json;

// Stands in for the player's saved state: tests set the fields directly and the loader reads them
// through the interface. An empty progressWithTiles means that no level is in progress with tiles.
// Calls to SetUpAnimationPlayedState are appended rather than overwritten, so a test can check
// both the values and the number of calls.
struct FakeUser : ILevelLoaderUser {
    bool hasProgress = false;
    bool tutorialFinished = true;
    std::optional<std::string> progressWithTiles;
    std::vector<bool> animationPlayed;
    bool HasLevelProgress() const override { return hasProgress; }
    void SetUpAnimationPlayedState(bool v) override { animationPlayed.push_back(v); }
    bool IsTutorialFinished() const override { return tutorialFinished; }
    std::optional<std::string> LevelIdOfProgressWithTiles() const override { return progressWithTiles; }
};

// Tests change these fields while a loader is already running and expect the next call to follow
// the new value, so the loader may not cache what it reads at start-up.
struct FakeSettings : ILevelLoaderSettings {
    std::string sequence, daily, bonus;
    bool newTutorial = false;
    std::string DefaultLevelSequence() const override { return sequence; }
    std::string DailyLevelOrder() const override { return daily; }
    std::string BonusLevelsOrder() const override { return bonus; }
    bool NewTutorial() const override { return newTutorial; }
};

// One object implements both receiving interfaces, which is why AppRun passes it to the loader
// twice. Loaded levels are kept as pointers, so tests can check object identity as well as
// content.
struct Recorder : ILevelSignals, app::ports::ads::IBannerAds {
    std::vector<LevelInfoPtr> loaded;
    int unloaded = 0, banners = 0;
    // Runs inside ShowBanner, letting a test inspect state at exactly that moment of a load. It
    // may stay empty.
    std::function<void()> onBanner;
    void LevelLoaded(const LevelInfoPtr& l) override { loaded.push_back(l); }
    void LevelUnloaded() override { ++unloaded; }
    void ShowBanner() override {
        ++banners;
        if (onBanner) onBanner();
    }
    void HideBanner() override {}
};

// One application run over a data folder: fresh databases objects, generator and loader, initialised as the
// start-up step does.
struct AppRun {
    std::shared_ptr<configs::SOLevels> levels;
    std::shared_ptr<FakeUser> user = std::make_shared<FakeUser>();
    std::shared_ptr<FakeSettings> settings = std::make_shared<FakeSettings>();
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<platform::storage::MemoryKeyValueStore> store =
        std::make_shared<platform::storage::MemoryKeyValueStore>();
    std::shared_ptr<LevelGenerator> generator;
    std::shared_ptr<LevelLoader> loader;

    // The optional arguments replace the shipped generator settings or the authored levels. The
    // before callback runs when the loader and the fakes exist but Initialize has not been called,
    // so it is the place for state that start-up itself must see, such as a level in progress.
    explicit AppRun(const std::filesystem::path& data,
                    std::optional<LevelGeneratorSettings> generatorSettings = std::nullopt,
                    std::shared_ptr<configs::SOLevels> authored = nullptr, std::function<void(AppRun&)> before = {}) {
        const auto& s = Shipped::Get();
        // Without an override the levels are read from the file again for each run. Loading a
        // bonus level changes its record in place, so sharing one set would let a run affect the
        // next.
        levels = authored ? authored
                          : std::make_shared<configs::SOLevels>(
                                *configs::SOLevels::LoadFile(test::ShippedContent() / "levels" / "levels.json"));
        // The generator and the loader receive the same levels object, and the store is opened on
        // the run's data folder, which is what ties two runs over one folder together.
        generator = std::make_shared<LevelGenerator>(generatorSettings.value_or(s.generator),
                                                     std::make_shared<PatternGenerator>(s.patterns), levels, s.words,
                                                     s.quotes, std::make_shared<LevelStore>(data));
        loader = std::make_shared<LevelLoader>(levels, recorder, generator, recorder, settings, store);
        if (before) before(*this);
        loader->Initialize(user);
        loader->InitializeLocalLevels();
        loader->InitializeLevelsOnDevice();
    }
    // Indexes start at 0, so this count is also the first index past the authored list: with 40
    // authored levels, 39 is the last authored index and 40 is generated.
    std::size_t Authored() const { return levels->defaultLevels.size(); }
};

TEST(LevelLoader, IdsByTypeAndIndex) {
    TempFolder data;
    AppRun run(data.Path());
    auto& loader = *run.loader;
    const auto& authored = run.levels->defaultLevels;
    const int last = static_cast<int>(authored.size()) - 1;

    // GetLevelId also updates the flag behind IsGenerated, so each flag check has to follow
    // directly after the lookup it belongs to.
    EXPECT_EQ(loader.GetLevelId(LevelType::Default, 1), authored[1]->id);
    EXPECT_FALSE(loader.IsGenerated());
    EXPECT_EQ(loader.GetLevelId(LevelType::Default, last), authored.back()->id);
    EXPECT_FALSE(loader.IsGenerated());
    EXPECT_EQ(loader.GetLevelId(LevelType::Default, last + 1), GeneratedLevelId(last + 1));
    EXPECT_TRUE(loader.IsGenerated());
    // Stored records are looked up by these ids, so the literals pin the derivation: if it
    // changed, generated levels already in a store could no longer be found by their index.
    EXPECT_EQ(GeneratedLevelId(150), "7a260705-a639-5ef9-8721-80af922dcc0a");  // independent UUID v5 value
    EXPECT_EQ(GeneratedLevelId(41), "7a5a33b7-7611-5dff-aa89-25ab78e82646");

    // Index 0 is always a tutorial level and leaves the generated flag alone.
    EXPECT_EQ(loader.GetLevel(0)->id, kTutorialLevelId);
    EXPECT_TRUE(loader.IsGenerated());
    run.settings->newTutorial = true;
    EXPECT_EQ(loader.GetLevel(0)->id, kNewTutorialLevelId);

    const auto& daily = run.levels->dailyChallengeLevels;
    // Daily index 30 is still served, while 31 and -1 give an empty id. A bonus index out of range
    // behaves differently: 99 falls back to the first bonus level.
    EXPECT_EQ(loader.GetLevelId(LevelType::DailyChallenge, 30), daily[30]->id);
    EXPECT_EQ(loader.GetLevelId(LevelType::DailyChallenge, 31), "");
    EXPECT_EQ(loader.GetLevelId(LevelType::DailyChallenge, -1), "");
    const auto& bonus = run.levels->bonusLevels;
    EXPECT_EQ(loader.GetLevelId(LevelType::BonusLevel, 2), bonus[2]->id);
    EXPECT_EQ(loader.GetLevelId(LevelType::BonusLevel, 99), bonus[0]->id);

    // Caught by hand rather than with EXPECT_THROW because the message, with the numeric type in
    // it, is checked too. ADD_FAILURE covers the case where nothing is thrown.
    try {
        loader.GetLevelId(static_cast<LevelType>(7), 0);
        ADD_FAILURE() << "no exception";
    } catch (const engine::NotImplementedException& e) {
        EXPECT_STREQ(e.what(), "Level type 7 is not implemented!");
    }
    EXPECT_THROW(loader.GetLevelByType(static_cast<LevelType>(3), "x"), engine::NotImplementedException);
}

// A remote order replaces the authored one only if it parses and has entries. Empty text, an empty
// array with or without a space, and malformed JSON all leave the authored order in force.
TEST(LevelLoader, RemoteLevelOrder) {
    TempFolder data;
    AppRun run(data.Path());
    const auto second = run.levels->defaultLevels[1]->id;
    struct Case {
        const char* remote;
        std::string atOne;
    } cases[] = {{"", second}, {"[]", second}, {"[ ]", second}, {"{broken", second}, {"[\"a\", \"b\"]", "b"}};
    for (const auto& c : cases) {
        run.settings->sequence = c.remote;
        EXPECT_EQ(run.loader->GetLevelId(LevelType::Default, 1), c.atOne) << c.remote;
    }
    run.settings->sequence = "[\"a\", \"b\"]";
    // The remote list has two entries, at indexes 0 and 1, so index 2 is already past its end and
    // is generated, even though an authored level exists there. The remote ids are returned as
    // given, although "a" and "b" are not authored levels.
    EXPECT_EQ(run.loader->GetLevelId(LevelType::Default, 2), GeneratedLevelId(2));
    EXPECT_TRUE(run.loader->IsGenerated());
}

// Covers three sources of the same level: the object still held in memory, the record read back
// after many other levels were requested, and the record found by a new run.
TEST(LevelLoader, GeneratedLevelsAreStableAcrossRestarts) {
    TempFolder data;
    LevelInfo first("");
    const int index = 60;
    {
        AppRun run(data.Path());
        auto level = run.loader->GetLevel(index);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->id, GeneratedLevelId(index));
        EXPECT_TRUE(level->isGenerated);
        EXPECT_EQ(run.loader->GetLevel(index), level) << "the same object while it is played";
        // Copied by value, because the object belongs to a run that ends with this scope and the
        // later comparisons need its content as it was at this point.
        first = *level;
        run.loader->GetLevel(index + 1);
        // Many levels later the record is no longer held in memory: it comes back from the store unchanged.
        for (int later = 2; later < 2 + static_cast<int>(LevelLoader::kRecentLevels) * 2; ++later)
            run.loader->GetLevel(index + later);
        // Compared by content, unlike the pointer check above, since a level read back from the
        // store need not be the same object.
        EXPECT_EQ(*run.loader->GetLevel(index), first);
    }
    // Restart without progress on the level: it must come back as the same record, not a new random one.
    for (int restart = 0; restart < 2; ++restart) {
        AppRun run(data.Path());
        auto level = run.loader->GetLevel(index);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(*level, first);
        LevelStore stored(data.Path());
        // The first run made index, index + 1 and two more batches of kRecentLevels. If that limit
        // were 4, indexes 60 to 69 would give ten records. The second pass shows that the first
        // restart added none.
        EXPECT_EQ(stored.Count(), 2 + static_cast<int>(LevelLoader::kRecentLevels) * 2)
            << "every generated level, no duplicate";
        ASSERT_NE(stored.Find(GeneratedLevelId(index + 1)), nullptr);
    }
}

// Builds the old layout by hand: a run supplies one generated record, the database files are
// deleted, and a level file with that record and the authored ones is put in their place.
TEST(LevelLoader, ALevelFileOfAnEarlierVersionMovesIntoTheStoreOnce) {
    TempFolder data;
    const int index = 70;
    LevelInfo generated("");
    std::vector<LevelInfoPtr> records;
    {
        AppRun made(data.Path());
        generated = *made.loader->GetLevel(index);
        records = made.levels->defaultLevels;
        records.push_back(std::make_shared<LevelInfo>(generated));
    }
    // The earlier version kept the authored levels and every generated one in "Levels.json".
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(data.Path() / (std::string(LevelStore::kFileName) + suffix));
    // Written after the database is gone, so the first run below can get the generated record only
    // from this file, and the second only from the store.
    ASSERT_TRUE(LevelFile(data.Path()).Write(records));
    for (int restart = 0; restart < 2; ++restart) {
        AppRun run(data.Path());
        EXPECT_FALSE(std::filesystem::exists(data.Path() / LevelFile::kFileName)) << "read once, then removed";
        auto level = run.loader->GetLevel(index);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(*level, generated) << "restart " << restart;
        // One record for each authored level plus the generated one. The same total on the second
        // pass means that nothing was imported twice.
        EXPECT_EQ(LevelStore(data.Path()).Count(), static_cast<std::int64_t>(run.Authored()) + 1);
    }
}

// The stored copy of an authored level counts only while the player has tiles on the field for it.
// Otherwise the current authored record is used, so a content update takes effect.
TEST(LevelLoader, TheRecordOfTheLevelInProgressIsKeptAsStored) {
    TempFolder data;
    const auto authoredId = Shipped::Get().levels->defaultLevels[3]->id;
    {
        AppRun run(data.Path());
        run.loader->LoadLevel(3);  // a played level's record is kept as it was played
    }
    {
        // The authored record changes afterwards (a content update).
        LevelStore store(data.Path());
        auto played = store.Find(authoredId);
        ASSERT_NE(played, nullptr);
        // Confirms that loading stored an exact copy, so any difference seen later comes from the
        // edit below.
        ASSERT_EQ(*played, *Shipped::Get().levels->defaultLevels[3]);
        played->wordsPlus = 0;
        // Moves the words of the removed plus batches to the start, so the total stays the same
        // and the record is still usable: 3 batches of 8 would add 24 starting words. The authored
        // wordsPlus is the factor because the stored one has just been set to 0.
        played->wordsOnStart += played->wordsPerPlus * Shipped::Get().levels->defaultLevels[3]->wordsPlus;
        ASSERT_TRUE(store.Put(played));
    }

    // Set through the before callback, because the progress has to be known when start-up decides
    // which record to use.
    AppRun withTiles(data.Path(), std::nullopt, nullptr, [&](AppRun& r) { r.user->progressWithTiles = authoredId; });
    EXPECT_EQ(withTiles.loader->GetLevel(3)->wordsPlus, 0) << "progress with tiles resumes against the stored record";

    AppRun withoutTiles(data.Path());
    EXPECT_EQ(*withoutTiles.loader->GetLevel(3), *withoutTiles.levels->defaultLevels[3]);
    // The single record is the one written by LoadLevel(3). Neither of the later runs added to it.
    EXPECT_EQ(LevelStore(data.Path()).Count(), 1) << "a start writes nothing";
}

// An unreadable level file is renamed rather than deleted, nothing from it enters the store, and
// start-up carries on.
TEST(LevelLoader, ACorruptLevelFileFallsBackToTheAuthoredLevels) {
    TempFolder data;
    // The temporary stream is closed at the end of this statement, so the truncated text is on
    // disk before the run starts.
    std::ofstream(data.Path() / "Levels.json") << "[{\"id\": \"x\",";
    AppRun run(data.Path());
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "Levels.json.bad"));
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "Levels.json"));
    EXPECT_EQ(LevelStore(data.Path()).Count(), 0);
    // A pointer comparison: the loader hands out the authored object itself, not a copy.
    EXPECT_EQ(run.loader->GetLevel(5), run.levels->defaultLevels[5]);
}

TEST(LevelLoader, AStoredRecordThatCannotBeUsedIsMadeAgain) {
    TempFolder data;
    const int index = 80;
    const auto id = GeneratedLevelId(index);
    {
        // Writes through the table beneath LevelStore, which accepts raw text, whereas LevelStore
        // takes a level record. The scope closes the table before the run opens the same file.
        platform::storage::SqliteRecordTable table(data.Path() / LevelStore::kFileName);
        ASSERT_TRUE(table.Put(id, "{not json"));
    }
    LevelInfoPtr level;
    {
        AppRun run(data.Path());
        level = run.loader->GetLevel(index);
    }  // the run's store has written its records
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->id, id);
    EXPECT_FALSE(CheckLevelPlayable(*level).has_value());
    auto stored = LevelStore(data.Path()).Find(id);
    ASSERT_NE(stored, nullptr) << "the new record replaces the unusable one";
    EXPECT_EQ(*stored, *level);
}

// A stored record with a mistyped count, or counts whose rows and plus batches cannot bring every word onto the
// field, is left out: a generated level is made again, a played authored level uses the authored record.
TEST(LevelLoader, AStoredRecordWhoseCountsCannotPlaceEveryWordIsLeftOut) {
    // Each case overwrites one member of an otherwise valid record, so a rejection can be traced
    // to that member. The shifted value is 2147483648, one more than a signed 32-bit integer can
    // hold.
    const struct {
        const char* member;
        ojson value;
    } cases[] = {
        {"wordsPerPlus", "x"}, {"wordsPerPlus", 0}, {"wordsPerPlus", std::int64_t{1} << 31},
        {"wordsPerPlus", 3},  // below one row of four: the plus shows nothing
        {"wordsPlus", 0},      {"wordsPlus", "1"},  {"wordsOnStart", 3},  // no row at the start
        {"wordsOnStart", 1.5}, {"columnGrid", "4"},
    };
    const auto authored = Shipped::Get().levels->defaultLevels[3];
    const int generatedIndex = 80;
    const auto generatedId = GeneratedLevelId(generatedIndex);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " = " + c.value.dump());
        TempFolder data;
        LevelInfo generated("");
        {
            AppRun run(data.Path());
            generated = *run.loader->GetLevel(generatedIndex);
        }
        {
            platform::storage::SqliteRecordTable table(data.Path() / LevelStore::kFileName);
            // Both records get the same fault: the generated one replaces its stored row, while
            // the authored one is added, as this run never loaded that level.
            for (const auto& record : {generated, *authored}) {
                auto j = LevelInfoToJson(record);
                j[c.member] = c.value;
                ASSERT_TRUE(table.Put(record.id, j.dump()));
            }
        }
        // An unusable record reads as absent: Find returns null instead of throwing, which lets
        // the loader treat it like a level that was never stored.
        EXPECT_EQ(LevelStore(data.Path()).Find(generatedId), nullptr);
        EXPECT_EQ(LevelStore(data.Path()).Find(authored->id), nullptr);
        // Marking the authored level as in progress makes the loader consult its stored record.
        // Without that the authored record would be used anyway, and the last check would prove
        // nothing.
        AppRun run(data.Path(), std::nullopt, nullptr, [&](AppRun& r) { r.user->progressWithTiles = authored->id; });
        auto level = run.loader->GetLevel(generatedIndex);
        ASSERT_NE(level, nullptr);
        // Equality with the first result requires generation to be repeatable for an index, given
        // the same settings and content.
        EXPECT_EQ(*level, generated) << "made again";
        EXPECT_EQ(*run.loader->GetLevel(3), *authored) << "the authored record stands in";
    }
}

TEST(LevelLoader, AFailedGenerationNeverReachesTheField) {
    TempFolder data;
    auto broken = Shipped::Get().generator;
    broken.categoryGroupSettings.resize(2);  // the pattern's other groups stay empty: every seed comes out short
    AppRun run(data.Path(), broken);
    // Three past the first generated index, so the level has to come from the generator, which
    // cannot succeed with the reduced settings. The loader then supplies a playable replacement
    // under the id of the requested index.
    const int index = static_cast<int>(run.Authored()) + 3;
    run.loader->LoadLevel(index);
    ASSERT_EQ(run.recorder->loaded.size(), 1u);
    const auto& level = run.recorder->loaded.front();
    EXPECT_EQ(level->id, GeneratedLevelId(index));
    EXPECT_TRUE(level->isGenerated);
    EXPECT_FALSE(CheckLevelPlayable(*level).has_value());
    auto stored = LevelStore(data.Path()).Find(level->id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*stored, *level) << "the stand-in is stored, so a restart resumes against it";

    // With nothing to stand in, nothing is loaded.
    TempFolder other;
    // Without authored levels there is no replacement to draw on. Index 4 is used because index 0
    // would ask for a tutorial level instead of a generated one.
    auto empty = std::make_shared<configs::SOLevels>();
    AppRun bare(other.Path(), broken, empty);
    bare.loader->LoadLevel(4);
    EXPECT_TRUE(bare.recorder->loaded.empty());
    EXPECT_FALSE(bare.loader->HasLevelLoaded());
}

TEST(LevelLoader, LoadLevelStoresThePositionFirstAndAnnouncesTheLevel) {
    TempFolder data;
    AppRun run(data.Path());
    std::optional<int> positionAtBanner;
    // Reads the stored position while the banner is being shown. A missing key would give -1, so
    // seeing 7 proves that the position was written before ShowBanner was called.
    run.recorder->onBanner = [&] { positionAtBanner = run.store->GetInt("last_level_pos", -1); };
    run.loader->LoadLevel(7);
    EXPECT_EQ(positionAtBanner, 7);
    // Loading a level without progress resets the flag to false. The second load below has
    // progress, so no further call may be recorded.
    EXPECT_EQ(run.user->animationPlayed, std::vector<bool>{false});
    ASSERT_EQ(run.recorder->loaded.size(), 1u);
    EXPECT_EQ(run.recorder->loaded[0]->id, run.levels->defaultLevels[7]->id);
    EXPECT_EQ(run.loader->LevelInfo(), run.recorder->loaded[0]);
    run.user->hasProgress = true;
    run.loader->LoadLevel(8);
    EXPECT_EQ(run.user->animationPlayed.size(), 1u) << "the flag is kept while the level has progress";
    run.loader->UnloadLevel();
    EXPECT_FALSE(run.loader->HasLevelLoaded());
    EXPECT_EQ(run.recorder->unloaded, 1);
}

// Loading a bonus level by its id advances its seed, and the change is made on the shared record
// itself, which is why it can be read through the bonus list.
TEST(LevelLoader, BonusLevelsByIdWithTheirSeed) {
    TempFolder data;
    AppRun run(data.Path());
    const auto& bonus = run.levels->bonusLevels;
    run.loader->LoadBonusLevel(bonus[2]->id);
    EXPECT_EQ(run.loader->LevelInfo(), bonus[2]);
    // After one load the seed is the second in the list if there are several, or the only one
    // otherwise.
    EXPECT_EQ(bonus[2]->seedIdBonusLevel,
              bonus[2]->seeds.size() > 1 ? bonus[2]->seeds[1].seedId : bonus[2]->seeds[0].seedId);
    run.loader->LoadBonusLevel("unknown");
    // An unknown id falls back to the first bonus level, and with no bonus levels at all nothing
    // is announced.
    EXPECT_EQ(run.loader->LevelInfo(), bonus[0]);
    EXPECT_EQ(bonus[0]->seedIdBonusLevel, 0) << "the fallback does not move the seed";

    TempFolder other;
    AppRun none(other.Path(), std::nullopt, std::make_shared<configs::SOLevels>());
    none.loader->LoadBonusLevel("x");
    EXPECT_TRUE(none.recorder->loaded.empty());
}

TEST(LevelLoader, OnlyTheFirstOfTwoAuthoredLevelsWithOneIdIsUsed) {
    TempFolder data;
    auto levels = std::make_shared<configs::SOLevels>(*Shipped::Get().levels);
    // A new record rather than another pointer to the old one, so the marker value 99 stays out of
    // the original. If a later duplicate replaced an earlier one in the lookup by id, index 2
    // would return 99.
    auto copy = std::make_shared<LevelInfo>(*levels->defaultLevels[2]);
    copy->wordsPlus = 99;
    levels->defaultLevels.push_back(copy);
    AppRun run(data.Path(), std::nullopt, levels);
    EXPECT_NE(run.loader->GetLevel(2)->wordsPlus, 99);
}

}  // namespace
}  // namespace tessaline::levels

#include "game/core/levels/level_content.hpp"

namespace tessaline::levels {
namespace {

TEST(LevelContent, LoadsTheShippedContentForTheLoader) {
    std::string error;
    auto content = LevelContent::Load(test::ShippedContent(), &error);
    ASSERT_TRUE(content) << error;
    TempFolder data;
    auto generator = content->MakeGenerator(data.Path());
    // Signals, banners, settings and the key-value store are all null and Initialize is never
    // called, so start-up and GetLevel have to work without any of them.
    auto loader = std::make_shared<LevelLoader>(content->soLevels, nullptr, generator, nullptr, nullptr, nullptr);
    loader->InitializeLocalLevels();
    loader->InitializeLevelsOnDevice();
    EXPECT_TRUE(std::filesystem::exists(data.Path() / LevelStore::kFileName));
    auto level = loader->GetLevel(static_cast<int>(content->soLevels->defaultLevels.size()) + 5);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->isGenerated);
    // The data folder holds a level store but no content files, so loading from it must fail and
    // put a reason in the error text.
    EXPECT_FALSE(LevelContent::Load(data.Path(), &error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tessaline::levels

#include "game/core/levels/level_loader_adapters.hpp"

namespace tessaline::levels {
namespace {

// Checks that the adapter passes on the same level object, not a copy, and that both signals are
// delivered during the call, as the results are read straight afterwards.
TEST(LevelLoaderAdapters, LevelSignalsReachTheSignalBus) {
    auto bus = std::make_shared<engine::signals::SignalBus>();
    bus->DeclareSignal<app::signals::GameplaySignal::LevelLoaded>();
    bus->DeclareSignal<app::signals::GameplaySignal::LevelUnloaded>();
    LevelInfoPtr seen;
    int unloaded = 0;
    auto a = bus->Subscribe<app::signals::GameplaySignal::LevelLoaded>(
        [&](const app::signals::GameplaySignal::LevelLoaded& s) { seen = s.LevelInfo; });
    auto b = bus->Subscribe<app::signals::GameplaySignal::LevelUnloaded>(
        [&](const app::signals::GameplaySignal::LevelUnloaded&) { ++unloaded; });
    SignalBusLevelSignals signals(bus);
    auto level = std::make_shared<LevelInfo>("x");
    signals.LevelLoaded(level);
    signals.LevelUnloaded();
    EXPECT_EQ(seen, level);
    EXPECT_EQ(unloaded, 1);
}

}  // namespace
}  // namespace tessaline::levels
