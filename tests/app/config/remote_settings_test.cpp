/*
 * Checks how settings documents are read, merged over the built-in defaults, cached on disk and
 * served to the section providers. The service tests build a new defaults tree, hand it to
 * Initialize together with the adapter, then look at the result through a provider, the serialized
 * live settings or the cache. Services made within one test share a cache file, so a second one
 * plays the part of the next launch. The tests after them call the section getters and the adapter
 * directly, on hand-built values.
 */
#include <filesystem>
#include <fstream>
#include <random>

#include <gtest/gtest.h>

#include "app/config/config_providers.hpp"
#include "app/config/remote_configs_adapter.hpp"
#include "app/config/remote_segmentation_service.hpp"
#include "app/config/test_log_capture.hpp"
#include "platform/crypto/compression.hpp"
#include "engine/core/exceptions.hpp"
#include "platform/files/file_io.hpp"
#include "tessaline_source_dir.hpp"

namespace tessaline::app::config {
namespace {
using tests::LogCapture;

// Reads the defaults asset from the source tree. A missing file is recorded as a failure and gives
// an empty text, because the fatal ASSERT macros cannot be used in a function that returns a
// value.
std::string DefaultsText() {
    auto text = platform::files::ReadFile(std::filesystem::path(TESSALINE_SOURCE_DIR) /
                                          "content/config/default_remote_configs.json");
    EXPECT_TRUE(text.has_value());
    return text.value_or("");
}

// Parses the asset anew on each call. Initialize writes cached values into the very tree it is
// given, so a tree shared between services would carry values from one simulated launch into the
// next.
std::shared_ptr<RemoteSettingsRoot> DefaultsRoot() {
    std::string error;
    auto configs = ReadDefaultRemoteConfigs(DefaultsText(), &error);
    EXPECT_TRUE(configs) << error;
    return MakeRemoteSettingsRoot(configs);
}

// Owns a directory for its own lifetime and deletes it with its contents. create_directories
// accepts a directory that already exists, so keeping runs apart rests on the two random numbers
// in the name.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        _path = std::filesystem::temp_directory_path() / ("gamedata-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(_path);
    }
    ~TempDir() { std::filesystem::remove_all(_path); }
    std::filesystem::path operator/(const std::string& name) const { return _path / name; }

private:
    std::filesystem::path _path;
};

// GoogleTest builds a new fixture for each test, so a test starts with an empty directory and
// never meets a cache left by another one.
class RemoteSettingsTest : public ::testing::Test {
protected:
    // The path is the same on every call within a test, which lets a later service find what an
    // earlier one stored.
    std::shared_ptr<RemoteSegmentationService> MakeService() {
        return std::make_shared<RemoteSegmentationService>(_dir / kRemoteConfigCacheFileName);
    }
    // Stores the bytes as they are, so a test can plant a damaged cache. The ASSERT leaves only
    // this helper, not the calling test.
    void WriteRawCache(const std::string& bytes) {
        ASSERT_TRUE(platform::files::AtomicWriteFile(_dir / kRemoteConfigCacheFileName, bytes));
    }
    // The cache file has to be gzip data: plain JSON in it is one of the rejected cases below.
    void WriteCacheText(const std::string& text) { WriteRawCache(*platform::crypto::Gzip(text)); }

    TempDir _dir;
    RemoteConfigsAdapter _adapter;
};

TEST_F(RemoteSettingsTest, DefaultsAssetHoldsEveryPlayableSection) {
    auto root = DefaultsRoot();
    ASSERT_TRUE(root);
    const RemoteConfigs& c = *root->data->configs;
    EXPECT_EQ(root->data->abTest->id, 0);
    EXPECT_EQ(root->data->abTest->segmentTitle, "");
    EXPECT_GT(c.HintData().RevealWordGroupHintInitial(), 0);
    EXPECT_GT(c.GeneralSettingsConfig().LifeCount(), 0);
    EXPECT_GT(c.DailySettingsConfig().Lifes(), 0);
    EXPECT_GT(c.BonusLevelsSettingsSettings().MistakesLimit(), 0);
    EXPECT_GT(c.BonusLevelsSettingsSettings().LevelsRepeat(), 0);
    EXPECT_EQ(c.GeneralSettingsConfig().GetLanguages(), (std::vector<std::string>{"en", "de"}));
    // Lists that readers index are non-empty and well formed.
    for (const auto& event : c.RegularEvents().Events()) {
        // Two entries are needed because the first and last act as the bounds of a draw. The
        // ASSERT also stops the test before front() and back() could touch an empty list.
        ASSERT_GE(event.ResourceCountOnLevel().size(), 2u);
        // The upper bound is left out of the draw, so the bounds must differ to leave a real
        // range.
        EXPECT_LT(event.ResourceCountOnLevel().front(), event.ResourceCountOnLevel().back());
        EXPECT_FALSE(event.Stages().empty());
    }
    EXPECT_FALSE(c.EventSystemCalendar().DefaultCalendarEvents().empty());
    // The defaults adapt without error.
    EXPECT_NO_THROW(_adapter.AdaptConfig(*root));
}

TEST_F(RemoteSettingsTest, DefaultsAssetMissingASectionIsRejectedNamingIt) {
    auto j = Json::parse(DefaultsText());
    // The asset keeps its sections under "remoteConfigs", unlike cached and fetched texts, which
    // keep them under "data" and "configs".
    j["remoteConfigs"].erase("floor");
    std::string error;
    // The defaults must be complete, since nothing lies beneath them to fill a gap. A cached or
    // fetched text may leave sections out.
    EXPECT_FALSE(ReadDefaultRemoteConfigs(j.dump(), &error));
    EXPECT_NE(error.find("floor"), std::string::npos);
}

TEST_F(RemoteSettingsTest, FreshSectionsReadZeroFalseAndEmpty) {
    // A default-constructed object is not the defaults asset: the hint count here is 0, while the
    // asset gives 3.
    RemoteConfigs fresh;
    EXPECT_EQ(fresh.HintData().RevealWordGroupHintInitial(), 0);
    EXPECT_FALSE(fresh.ShuffleConfig().Enable());
    EXPECT_EQ(fresh.ContactUsConfig().Mail(), "");
    EXPECT_TRUE(fresh.ContactUsConfig().ContactUsParameters().empty());
    EXPECT_TRUE(fresh.RegularEvents().Events().empty());
    EXPECT_FALSE(fresh.TrashCategoryConfig().BroomBooster().BoosterEnabledForLevelType(levels::LevelType::Default));
}

TEST_F(RemoteSettingsTest, NoCacheKeepsDefaultsAndStoresThemAsCache) {
    // Constructing the capture clears earlier lines and starts recording, so it has to exist
    // before Initialize logs.
    LogCapture log;
    auto service = MakeService();
    service->Initialize(DefaultsRoot(), _adapter);
    EXPECT_EQ(log.Count("info", "Can't find local configs will be using default"), 1);
    // ReadCache answers the unpacked JSON text, ready for parsing.
    auto cached = service->ReadCache();
    ASSERT_TRUE(cached);
    auto j = Json::parse(*cached);
    // The whole settings tree is stored, not just differences, so this number changes when a
    // section is added or removed.
    EXPECT_EQ(j["data"]["configs"].size(), 24u);
    EXPECT_EQ(j["data"]["abTest"], Json::parse(R"({"id":0,"segmentTitle":""})"));
    // Derived values are not part of the stored form.
    EXPECT_FALSE(j["data"]["configs"]["regular_events"]["events"][0]["stages"][0].contains("rewardTypes"));
}

TEST_F(RemoteSettingsTest, CachedTextIsWrittenOverTheDefaults) {
    // "success" and "sig" stand beside "data" to show that extra members do not get the text
    // refused.
    WriteCacheText(R"({"success":true,"sig":"x","data":{"configs":{"hint":{"reveal_word_group_hint_initial":9}},
                    "abTest":{"id":77,"segmentTitle":"b"}}})");
    auto service = MakeService();
    auto defaults = DefaultsRoot();
    // Taken before Initialize, so that the last check can tell an update in place from a replaced
    // object.
    RemoteConfigs* configsObject = defaults->data->configs.get();
    service->Initialize(defaults, _adapter);
    HintDataConfigProvider hint(service);
    EXPECT_EQ(hint.GetConfigInstance().RevealWordGroupHintInitial(), 9);
    EXPECT_EQ(hint.GetConfigInstance().RevealWordGroupHintReward(), 1);  // absent key keeps the default
    EXPECT_EQ(service->GetConfig()->data->abTest->id, 77);
    // The same root and configs objects must survive the merge. Replacing them would leave earlier
    // references, such as this raw pointer, aimed at the old tree.
    EXPECT_EQ(service->GetConfig().get(), defaults.get());
    EXPECT_EQ(service->GetConfig()->data->configs.get(), configsObject);
}

// Reading the cache is all or nothing. Several cases carry a valid hint count of 9 next to the
// damage, and even there the result must be the default 3, so nothing read before the error may
// stay behind.
TEST_F(RemoteSettingsTest, UnusableCacheFallsBackToDefaultsWithAnError) {
    std::string good = R"({"data":{"configs":{"hint":{"reveal_word_group_hint_initial":9}}}})";
    // A valid cache in full, so the truncated case below fails only because half of its bytes are
    // gone.
    std::string packed = *platform::crypto::Gzip(good);
    // Good settings padded past the size cap: a small file that inflates to 64 MB, and a file over the cap.
    auto padded = [&](std::size_t bytes) {
        return R"({"data":{"configs":{"hint":{"reveal_word_group_hint_initial":9}}},"pad":")" +
               std::string(bytes, ' ') + "\"}";
    };
    // 64 << 20 is 67,108,864 spaces. Such a run packs into a small file, so a check of the file
    // size alone would let it through and the limit has to hold during inflation too.
    std::string bomb = *platform::crypto::Gzip(padded(std::size_t{64} << 20), 9);
    // Level 0 stores the data without compressing it, which makes the file itself larger than the
    // cap.
    std::string stored = *platform::crypto::Gzip(padded(kMaxRemoteConfigCacheBytes + 1), 0);
    struct Case {
        const char* name;
        // A std::string keeps its length, so zero bytes inside the gzip data do not cut it short
        // as they would with a C string.
        std::string bytes;
    } cases[] = {
        {"truncated gzip", packed.substr(0, packed.size() / 2)},
        {"not gzip", "{\"data\":1}"},
        {"not JSON", *platform::crypto::Gzip("{\"data\": {\"configs\": ")},
        {"wrong type",
         *platform::crypto::Gzip(R"({"data":{"configs":{"hint":{"reveal_word_group_hint_initial":"9"}}}})")},
        {"wrong type after a good key",
         *platform::crypto::Gzip(
             R"({"data":{"configs":{"hint":{"reveal_word_group_hint_initial":9},"rate_us":{"enable":3}}}})")},
        {"null section", *platform::crypto::Gzip(R"({"data":{"configs":{"hint":null}}})")},
        {"bad calendar date",
         *platform::crypto::Gzip(
             R"({"data":{"configs":{"hint":{"reveal_word_group_hint_initial":9},"event_system_calendar":{"calendar_events":[{"event_id":"a","start_date":"2027-02-30","end_date":"2027-03-01","event_type":"regular_events"}]}}}})")},
        {"bad time of day",
         *platform::crypto::Gzip(
             R"({"data":{"configs":{"prime_time_timeouts":{"timeouts":[{"interval_start":"25:00","interval_end":"26:00"}]}}}})")},
        {"inflates past the cap", bomb},
        {"file past the cap", stored},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the defaults that the previous case's Initialize left in the cache.
        WriteRawCache(c.bytes);
        // A new capture per case empties the recorded lines, so the count of one below belongs to
        // this case alone.
        LogCapture log;
        auto service = MakeService();
        ASSERT_NO_THROW(service->Initialize(DefaultsRoot(), _adapter));
        HintDataConfigProvider hint(service);
        EXPECT_EQ(hint.GetConfigInstance().RevealWordGroupHintInitial(), 3);
        // In the case with "enable":3 the bad value follows a good hint, so this and the hint
        // check cover both sides of the failure.
        RateUsConfigProvider rate(service);
        EXPECT_TRUE(rate.GetConfigInstance().Enable());
        // One damaged cache gives one error line, whatever stage of reading refused it.
        EXPECT_EQ(log.Count("error", "[RemoteSegmentationService]"), 1);
        // The bad cache is replaced by the defaults, so the next launch starts clean.
        auto cached = service->ReadCache();
        ASSERT_TRUE(cached);
        EXPECT_EQ(*cached, service->SerializeLive());
    }
}

// Whatever the adapter throws on the cached text, start-up goes on with the defaults and the cache is replaced.
TEST_F(RemoteSettingsTest, AdapterFailureOnTheCacheNeverEscapes) {
    // With a cache present, Initialize adapts twice: first the defaults, then the tree with the
    // cached text. Counting the calls lets the first succeed and makes later ones fail, so the
    // fallback cannot depend on another successful adaptation.
    struct ThrowingAdapter : ConfigAdapter<RemoteSettingsRoot> {
        RemoteConfigsAdapter real;
        int calls = 0;
        void AdaptConfig(RemoteSettingsRoot& root) override {
            if (++calls == 1) return real.AdaptConfig(root);  // the built-in defaults
            // An int does not derive from std::exception, so a handler for that type alone would
            // let it escape from Initialize.
            throw 42;
        }
    };
    WriteCacheText(R"({"data":{"configs":{"hint":{"reveal_word_group_hint_initial":9}}}})");
    LogCapture log;
    ThrowingAdapter adapter;
    auto service = MakeService();
    ASSERT_NO_THROW(service->Initialize(DefaultsRoot(), adapter));
    EXPECT_EQ(HintDataConfigProvider(service).GetConfigInstance().RevealWordGroupHintInitial(), 3);
    EXPECT_EQ(log.Count("error", "deleted and the defaults are used"), 1);
    // value_or turns a missing cache into an ordinary mismatch instead of a read of an empty
    // optional.
    EXPECT_EQ(service->ReadCache().value_or(""), service->SerializeLive());
}

TEST_F(RemoteSettingsTest, ApplyingATextChangesExactlyItsKeysAndProvidersReadLive) {
    auto service = MakeService();
    service->Initialize(DefaultsRoot(), _adapter);
    std::string before = service->SerializeLive();
    // Both providers are made before the text is applied. They must show the new values
    // afterwards, which fails if a provider keeps a copy of its section.
    GeneralSettingsConfigProvider general(service);
    ContactUsConfigProvider contact(service);
    EXPECT_EQ(general.GetConfigInstance().LifeCount(), 4);
    ASSERT_TRUE(service->ApplyText(
        R"({"error":null,"data":{"configs":{"general_settings":{"life_count":7,"unknown":1},
            "contact_us":{"contactUsParameters":["only"]}}}})",
        _adapter));
    EXPECT_EQ(general.GetConfigInstance().LifeCount(), 7);
    // A list is replaced as a whole and not merged with the default entries.
    EXPECT_EQ(contact.GetConfigInstance().ContactUsParameters(), std::vector<std::string>{"only"});
    // The two expected edits are made to the earlier snapshot and whole documents are compared.
    // Another changed key, or the "unknown" member finding its way into the settings, would make
    // them differ.
    auto a = Json::parse(before), b = Json::parse(service->SerializeLive());
    a["data"]["configs"]["general_settings"]["life_count"] = 7;
    a["data"]["configs"]["contact_us"]["contactUsParameters"] = Json::array({"only"});
    EXPECT_EQ(a, b);
}

TEST_F(RemoteSettingsTest, RejectedTextLeavesLiveSettingsUntouched) {
    auto service = MakeService();
    service->Initialize(DefaultsRoot(), _adapter);
    std::string before = service->SerializeLive();
    // The default calendar holds one event and the refused text two, the first of them valid. A
    // half-applied list would show up in the size or in the first start date.
    auto& calendar = service->GetConfig()->data->configs->event_system_calendar;
    // auto makes a copy, so the later comparison is with the old value. The parsed date is checked
    // separately because SerializeLive leaves derived values out.
    auto startBefore = calendar.calendar_events.at(0).StartDate();
    std::string error;
    // The hint value 50 is valid and comes before the bad date, so it would remain if sections
    // were applied one at a time without being undone.
    EXPECT_FALSE(service->ApplyText(
        R"({"data":{"configs":{"hint":{"reveal_word_group_hint_initial":50},"event_system_calendar":{"calendar_events":[
            {"event_id":"a","start_date":"2028-01-01","end_date":"2028-01-02","event_type":"x"},
            {"event_id":"b","start_date":"2028-01-01","end_date":"soon","event_type":"x"}]}}}})",
        _adapter, &error));
    // The message has to quote the offending text, so that a bad entry can be found in a long
    // calendar.
    EXPECT_NE(error.find("soon"), std::string::npos);
    EXPECT_EQ(service->SerializeLive(), before);
    EXPECT_EQ(calendar.calendar_events.size(), 1u);
    EXPECT_EQ(calendar.calendar_events.at(0).StartDate(), startBefore);
}

// A wrong-typed or null member keeps its current value with a warning; the rest of the body applies.
TEST_F(RemoteSettingsTest, AWrongTypedOrNullMemberKeepsItsValueAndTheRestApplies) {
    struct Case {
        const char* name;
        const char* lifeCount;  // the JSON of general_settings.life_count
    } cases[] = {{"text", R"("seven")"}, {"list", "[]"}, {"object", "{}"}, {"null", "null"}, {"bool", "true"}};
    for (const auto& c : cases) {
        auto service = MakeService();
        service->Initialize(DefaultsRoot(), _adapter);
        GeneralSettingsConfigProvider general(service);
        HintDataConfigProvider hint(service);
        // Read from the live defaults, so the test does not depend on the number in the asset.
        const int lives = general.GetConfigInstance().LifeCount();
        LogCapture log;
        std::string error;
        // The "text" case gives "life_count":"seven" followed by a valid hint, which shows that
        // reading goes on past the bad member.
        const std::string body = std::string(R"({"data":{"configs":{"general_settings":{"life_count":)") + c.lifeCount +
                                 R"(},"hint":{"reveal_word_group_hint_initial":9}}}})";
        EXPECT_TRUE(service->ApplyText(body, _adapter, &error)) << c.name << ": " << error;
        EXPECT_EQ(general.GetConfigInstance().LifeCount(), lives) << c.name;
        EXPECT_EQ(hint.GetConfigInstance().RevealWordGroupHintInitial(), 9) << c.name;
        // Counted before AcceptFetchedBody handles the same body again, so it covers the single
        // ApplyText call.
        EXPECT_EQ(log.Count("warning", "life_count"), 1) << c.name;
        // A fetched body of that kind is cached without the bad member, and the next launch reads it.
        EXPECT_TRUE(service->AcceptFetchedBody(body, _adapter, false)) << c.name;
        // Only the member is dropped and its section stays as an empty object. Reading the cache
        // is stricter than applying a body: a wrong-typed value there rejects the whole cache, and
        // the next launch would lose the hint as well.
        EXPECT_EQ(
            Json::parse(*service->ReadCache()),
            Json::parse(R"({"data":{"configs":{"general_settings":{},"hint":{"reveal_word_group_hint_initial":9}}}})"))
            << c.name;
        auto next = MakeService();
        next->Initialize(DefaultsRoot(), _adapter);
        EXPECT_EQ(HintDataConfigProvider(next).GetConfigInstance().RevealWordGroupHintInitial(), 9) << c.name;
        EXPECT_EQ(GeneralSettingsConfigProvider(next).GetConfigInstance().LifeCount(), lives) << c.name;
    }
}

// The last argument of AcceptFetchedBody is false throughout, so an accepted body goes to the
// cache while the live settings keep their values.
TEST_F(RemoteSettingsTest, FetchedBodyIsCachedOnlyWhenItPasses) {
    auto service = MakeService();
    service->Initialize(DefaultsRoot(), _adapter);
    std::string cachedBefore = *service->ReadCache();
    EXPECT_FALSE(service->AcceptFetchedBody(
        R"({"data":{"configs":{"event_system_calendar":{"calendar_events":[
            {"event_id":"b","start_date":"2028-01-01","end_date":"soon","event_type":"x"}]}}}})",
        _adapter, false));
    // A refused body must not cost the player the last good cache.
    EXPECT_EQ(*service->ReadCache(), cachedBefore);
    // Not applied (start-up went on without it) but cached for the next launch.
    std::string body = R"({"data":{"configs":{"hint":{"reveal_word_group_hint_initial":11}}}})";
    EXPECT_TRUE(service->AcceptFetchedBody(body, _adapter, false));
    HintDataConfigProvider hint(service);
    EXPECT_EQ(hint.GetConfigInstance().RevealWordGroupHintInitial(), 3);
    // The body is stored as received, without the defaults merged in. The next launch lays it over
    // its own defaults.
    EXPECT_EQ(*service->ReadCache(), body);
    auto next = MakeService();
    next->Initialize(DefaultsRoot(), _adapter);
    HintDataConfigProvider nextHint(next);
    EXPECT_EQ(nextHint.GetConfigInstance().RevealWordGroupHintInitial(), 11);
    // Delete my data: the cache goes, the next launch starts from the defaults.
    EXPECT_TRUE(next->DeleteCache());
    // Without a file ReadCache answers an empty optional.
    EXPECT_FALSE(next->ReadCache());
    auto fresh = MakeService();
    fresh->Initialize(DefaultsRoot(), _adapter);
    EXPECT_EQ(HintDataConfigProvider(fresh).GetConfigInstance().RevealWordGroupHintInitial(), 3);
}

// Comparing addresses proves that a provider hands out the live section itself, where equal values
// could also come from a copy. The temporary provider is gone after each statement, but the
// reference points into the tree that the service holds.
TEST_F(RemoteSettingsTest, EveryProviderAnswersItsSection) {
    auto service = MakeService();
    service->Initialize(DefaultsRoot(), _adapter);
    RemoteConfigs& live = *service->GetConfig()->data->configs;
    EXPECT_EQ(&FloorDataProvider(service).GetConfigInstance(), &live.floor);
    EXPECT_EQ(&PrimetimeTimeoutsConfigProvider(service).GetConfigInstance(), &live.prime_time_timeouts);
    EXPECT_EQ(&IndicatorConfigProvider(service).GetConfigInstance(), &live.indicator);
    EXPECT_EQ(&UpdatePopupProvider(service).GetConfigInstance(), &live.update_popup);
    EXPECT_EQ(&AnalyticsSettingsConfigProvider(service).GetConfigInstance(), &live.analytics_settings);
    EXPECT_EQ(&NotificationEventSettingsConfigProvider(service).GetConfigInstance(), &live.notification_event_settings);
}

// The text is split at commas and spaces are removed even inside a piece, so " e n ,de" gives "en"
// and "de". Empty pieces and duplicates are kept. Only a truly empty text gives an empty list: a
// single space still counts as one piece and becomes "".
TEST(SectionOperations, GetLanguages) {
    struct Case {
        std::string text;
        std::vector<std::string> expected;
    } cases[] = {
        {"", {}},
        {" ", {""}},
        {"en", {"en"}},
        {"en, ru", {"en", "ru"}},
        {"en,,ru", {"en", "", "ru"}},
        {" e n ,de", {"en", "de"}},
        {"en,en", {"en", "en"}},
    };
    for (const auto& c : cases) {
        GeneralSettingsConfig g;
        g.localization_enable = c.text;
        EXPECT_EQ(g.GetLanguages(), c.expected) << "\"" << c.text << "\"";
        // The daily section keeps its list in a field of another name but must split it by the
        // same rules.
        DailySettingsConfig d;
        d.localization = c.text;
        EXPECT_EQ(d.GetLanguages(), c.expected);
    }
}

// Commas and spaces both separate, and the empty pieces between them are skipped without a
// warning. A piece has to be an integer as a whole: "2.5" is dropped with one warning, not cut
// down to 2.
TEST(SectionOperations, GetPhasesSkipsPiecesThatAreNotIntegers) {
    struct Case {
        std::string text;
        std::vector<int> expected;
        int warnings;
    } cases[] = {
        {"3,5", {3, 5}, 0}, {"3 5", {3, 5}, 0}, {"3, 5", {3, 5}, 0}, {"3,,5", {3, 5}, 0},
        {"", {}, 0},        {"3,x", {3}, 1},    {"2.5,4", {4}, 1},
    };
    for (const auto& c : cases) {
        LogCapture log;
        OpenCategoriesData data;
        data.level = "L1";
        data.phases = c.text;
        // A leftover value shows that GetPhases replaces the list instead of adding to it, also
        // when the text is empty.
        data.Phases = {99};
        data.GetPhases();
        EXPECT_EQ(data.Phases, c.expected) << c.text;
        EXPECT_EQ(log.Count("warning", "L1"), c.warnings) << c.text;
    }
}

// The win share depends on the level alone, so asking twice gives the same number. The other share
// is what remains: 50 leaves 50 and 90 leaves 10. Negative levels and zero must stay in range too.
TEST(SectionOperations, PercentagesAreFixedPerLevelAndAddUpTo100) {
    for (int level = -5; level < 500; ++level) {
        int win = PercentStatisticsConfig::GetWinStatisticNumber(level);
        EXPECT_GE(win, 50);
        EXPECT_LE(win, 90);
        EXPECT_EQ(win, PercentStatisticsConfig::GetWinStatisticNumber(level));
        EXPECT_EQ(PercentStatisticsConfig::GetLooseStatisticNumber(level), 100 - win);
    }
}

TEST(SectionOperations, ShuffleBoosterCountKeepsTheFirstValueSeen) {
    ShuffleConfig shuffle;
    shuffle.free_shuffle = 2;
    EXPECT_EQ(shuffle.GetShuffleBoosterCount(), 2);
    // The first call fixed the count at 2, so a later change of the field no longer reaches
    // callers of the getter.
    shuffle.free_shuffle = 5;
    EXPECT_EQ(shuffle.GetShuffleBoosterCount(), 2);
}

TEST(SectionOperations, BoosterEnabledForLevelType) {
    BroomBooster broom;
    broom.level_type = {true, false, true};
    EXPECT_TRUE(broom.BoosterEnabledForLevelType(levels::LevelType::Default));
    EXPECT_FALSE(broom.BoosterEnabledForLevelType(levels::LevelType::DailyChallenge));
    EXPECT_TRUE(broom.BoosterEnabledForLevelType(levels::LevelType::BonusLevel));
    // A value outside the three-entry list must answer false instead of reading past its end. An
    // empty list answers false as well, as the test of fresh sections shows.
    EXPECT_FALSE(broom.BoosterEnabledForLevelType(static_cast<levels::LevelType>(7)));
}

TEST(SectionOperations, ResourceCountForLevelGuardsItsList) {
    Events e;
    // Stands in for the random source and returns the highest value below an exclusive upper
    // bound, which makes the results predictable.
    auto draw = [](int lo, int hi) { return hi - 1; };
    EXPECT_EQ(e.ResourceCountForLevel(draw), 0);
    // Drawing between 4 and 4 would give 3 here, so the expected 4 shows that equal bounds are not
    // passed on as they are.
    e.resource_count_on_level = {4, 4};
    EXPECT_EQ(e.ResourceCountForLevel(draw), 4);
    // Only the first and last entries count: the draw from 2 up to 6 gives 5, while using the 9 as
    // the bound would give 8.
    e.resource_count_on_level = {2, 9, 6};
    EXPECT_EQ(e.ResourceCountForLevel(draw), 5);
}

// A reward may be written as a name or as a number, so "1" and "0" give the same types as "Hint"
// and "Puzzle". Names are case-sensitive and numbers must belong to a known type. Each bad entry
// is skipped with an error of its own.
TEST(Adapter, RewardTypes) {
    LogCapture log;
    RemoteSettingsRoot root = *MakeRemoteSettingsRoot(std::make_shared<RemoteConfigs>());
    Events event;
    StageInfo a, b, c, d;
    a.rewards = {"Hint", "Puzzle"};
    b.rewards = {"1", "0"};
    c.rewards = {"hint", "7", "-1"};
    event.stages = {a, b, c, d};
    root.data->configs->regular_events.events = {event};
    RemoteConfigsAdapter adapter;
    adapter.AdaptConfig(root);
    // The stages were copied into the tree, so the adapted values are found there and not in the
    // local variables.
    const auto& stages = root.data->configs->regular_events.events[0].stages;
    EXPECT_EQ(stages[0].RewardTypes(), (std::vector<RewardType>{RewardType::Hint, RewardType::Puzzle}));
    EXPECT_EQ(stages[1].RewardTypes(), (std::vector<RewardType>{RewardType::Hint, RewardType::Puzzle}));
    EXPECT_TRUE(stages[2].RewardTypes().empty());
    EXPECT_TRUE(stages[3].RewardTypes().empty());
    EXPECT_EQ(log.Count("error", "hint - reward is not correct"), 1);
    // All three come from the third stage. The fourth has no rewards, which is not an error.
    EXPECT_EQ(log.Count("error", "- reward is not correct"), 3);
}

TEST(Adapter, CalendarAndTimeWindows) {
    RemoteSettingsRoot root = *MakeRemoteSettingsRoot(std::make_shared<RemoteConfigs>());
    auto& configs = *root.data->configs;
    DefaultCalendarEvent def;
    def.event_type = "anything";
    // Starts from a value that is no real type, so the later check passes only if the adapter sets
    // the field itself.
    def.eventType = static_cast<CalendarEventType>(5);
    configs.event_system_calendar.default_events = {def};
    CalendarEvent ev;
    ev.start_date = "2027-03-05";
    // The slash form puts the month first, so this is 6 March. The differing forms of the two
    // dates show that each is parsed on its own.
    ev.end_date = "03/06/2027 10:30:00";
    configs.event_system_calendar.calendar_events = {ev};
    InterTimeouts window;
    window.interval_start = "8:00";
    window.interval_end = "20:15:30";
    configs.prime_time_timeouts.timeouts = {window};
    RemoteConfigsAdapter adapter;
    adapter.AdaptConfig(root);
    EXPECT_EQ(configs.event_system_calendar.default_events[0].EventType(), CalendarEventType::RegularEvent);
    EXPECT_EQ(configs.event_system_calendar.calendar_events[0].StartDate(), (CalendarDateTime{2027, 3, 5, 0, 0, 0}));
    EXPECT_EQ(configs.event_system_calendar.calendar_events[0].EndDate(), (CalendarDateTime{2027, 3, 6, 10, 30, 0}));
    EXPECT_EQ(configs.prime_time_timeouts.timeouts[0].IntervalStart(), std::chrono::hours(8));
    // Seconds are optional in a time of day and the hour may have a single digit, as in "8:00"
    // above.
    EXPECT_EQ(configs.prime_time_timeouts.timeouts[0].IntervalEnd(),
              std::chrono::hours(20) + std::chrono::minutes(15) + std::chrono::seconds(30));
    // This releases the object that the configs reference points to, so the reference must not be
    // used from here on.
    root.data->configs.reset();
    EXPECT_THROW(adapter.AdaptConfig(root), tessaline::engine::InvalidOperationException);
}

// Accepts a date alone or followed by a time after "T" or a space. Seconds may be absent and a
// fraction is dropped. The date must exist, so 29 February passes in 2024 but not in 2023. Hour 24
// and a trailing zone letter are refused.
TEST(Adapter, CalendarDateForms) {
    struct Case {
        const char* text;
        std::optional<CalendarDateTime> expected;
    } cases[] = {
        {"2024-03-05", CalendarDateTime{2024, 3, 5, 0, 0, 0}},
        {"2024-03-05T10:00:00", CalendarDateTime{2024, 3, 5, 10, 0, 0}},
        {"2024-03-05 10:00", CalendarDateTime{2024, 3, 5, 10, 0, 0}},
        {"2024-03-05T10:00:00.250", CalendarDateTime{2024, 3, 5, 10, 0, 0}},
        {"03/05/2024 23:59:59", CalendarDateTime{2024, 3, 5, 23, 59, 59}},
        {"2024-02-29", CalendarDateTime{2024, 2, 29, 0, 0, 0}},
        {"2023-02-29", std::nullopt},
        {"2024-13-01", std::nullopt},
        {"2024-03-05T24:00", std::nullopt},
        {"2024-03-05Z", std::nullopt},
        {"", std::nullopt},
        {"tomorrow", std::nullopt},
    };
    // A refused text gives an empty optional, which compares equal to nullopt, so one check serves
    // both kinds of case.
    for (const auto& c : cases) EXPECT_EQ(RemoteConfigsAdapter::ParseCalendarDate(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace tessaline::app::config
