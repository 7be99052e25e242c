/*
 * Exercises the level content types: how a level record is written to and read from JSON, how its
 * seeds rotate, when it counts as playable, and how the databases order, look up and load records.
 * Most tests build small records in memory, so the expected ids can be worked out by hand. The
 * loader cases feed JSON text through FromJson and match the captured log lines, while the last
 * test reads the real files under the source directory. Tables of cases drive the edge conditions,
 * and their failure messages name the case or its input.
 */
#include <functional>

#include <gtest/gtest.h>

#include "app/config/test_log_capture.hpp"

#include "app/content/level_database.hpp"
#include "app/content/level_records.hpp"
#include "app/content/pattern_database.hpp"
#include "app/content/quote_database.hpp"
#include "app/content/word_database.hpp"
#include "tessaline_source_dir.hpp"

namespace tessaline::levels {
namespace {

using ojson = nlohmann::ordered_json;

// Builds a level whose current seed is the first id given. With no ids, seedId is 0 and the seed
// list stays empty, which the null-seed case relies on. The daily and bonus seed ids are left at
// their defaults.
LevelInfoPtr LevelWithSeeds(std::vector<int> ids, std::string id = "L") {
    auto l = std::make_shared<LevelInfo>(std::move(id));
    for (int s : ids) l->AddSeed(Seed(s, {"w"}));
    l->seedId = ids.empty() ? 0 : ids.front();
    return l;
}

// The key order is part of the format, so a new or moved member must be added to this list.
// seedIdBonusLevel is never set here yet is still expected, so defaults are written too.
TEST(LevelInfoJson, WritesTheThirteenKeysInOrderAndReadsThemBack) {
    LevelInfo l("abc");
    l.isGenerated = true;
    l.columnGrid = 4;
    l.wordGroups = {WordGroup("A", {Category("Food", "2", "Cheeses", {"Brie", "Feta"})})};
    l.wordsPerPlus = 4;
    l.wordsPlus = 1;
    l.wordsOnStart = 8;
    l.maxSelectedElementsInChair = 10;
    l.seeds = {Seed(7, {"Feta", "Brie"})};
    l.seedId = 7;
    l.seedIdDaily = 3;
    l.levelType = LevelType::BonusLevel;
    // An ordered JSON object keeps insertion order; the plain json type would sort the keys and
    // hide a change in the order they are written.
    ojson j = l;
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "generated", "columnGrid", "wordsGroup", "wordsPerPlus",
                                              "wordsPlus", "wordsOnStart", "maxSelectedElementsInChair", "seeds",
                                              "seedId", "seedIdDaily", "seedIdBonusLevel", "levelType"}));
    EXPECT_TRUE(j["levelType"].is_number());
    EXPECT_EQ(j["wordsGroup"][0]["categories"][0].dump(),
              R"({"category":"Cheeses","difficulty":"2","group":"Food","words":["Brie","Feta"]})");
    EXPECT_EQ(j["seeds"][0].dump(), R"({"seed_id":7,"words":["Feta","Brie"]})");
    auto back = LevelInfoFromJson(j);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, l);
}

// One record carries several faults at once: a text where a number belongs, a bare number among
// the seeds and no id. Each fault costs only its own value, so the valid seed 2 and the level type
// survive.
TEST(LevelInfoJson, ReadIsTolerant) {
    auto l = LevelInfoFromJson(ojson::parse(R"({"columnGrid": "four", "seeds": [3, {"seed_id": 2}], "levelType": 1})"));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->id.size(), 36u) << "a record without id gets a fresh UUID";
    // Character 14 of a UUID's text form is its version digit, and 4 marks a random one.
    EXPECT_EQ(l->id[14], '4');
    EXPECT_EQ(l->columnGrid, 0);
    ASSERT_EQ(l->seeds.size(), 1u);
    EXPECT_EQ(l->seeds[0].seedId, 2);
    EXPECT_EQ(l->levelType, LevelType::DailyChallenge);
    // Only a root that is not an object makes the read return null; bad members do not.
    EXPECT_FALSE(LevelInfoFromJson(ojson::array()));
    // An empty id is replaced by a generated one, so two levels built from "" must differ.
    EXPECT_NE(LevelInfo("").id, LevelInfo("").id);
}

// Despite the name, the result is fully determined by the list, the current id and the previous
// id. After previous 7 in 5, 7, 9 comes 9, and after 9 it wraps to 5. A previous id that is not in
// the list (4) keeps the current seed 7, and if the current id (8) is unknown too, the first seed
// is taken.
TEST(LevelInfoSeeds, RandomSeedWalksTheListAndWraps) {
    struct Case {
        std::vector<int> seeds;
        int current, previous, expected;
    } cases[] = {
        {{5, 7, 9}, 5, 7, 9}, {{5, 7, 9}, 5, 9, 5}, {{5, 7, 9}, 7, 4, 7}, {{5, 7, 9}, 8, 4, 5}, {{5}, 5, 123, 5},
    };
    for (const auto& c : cases) {
        auto l = LevelWithSeeds(c.seeds);
        l->seedId = c.current;
        const Seed* s = l->GetRandomSeed(c.previous);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->seedId, c.expected) << "previous " << c.previous;
        // The call also moves the level's own seedId to the seed it returns, so it is not a plain
        // getter.
        EXPECT_EQ(l->seedId, c.expected);
    }
    EXPECT_EQ(LevelWithSeeds({})->GetRandomSeed(1), nullptr);
}

// The first update moves on to the second seed, 7, and not to 5; later updates give 9, wrap to 5
// and reach 7 again. The daily and bonus positions are kept apart: four daily updates leave the
// bonus seed unset, so its getter still returns null.
TEST(LevelInfoSeeds, DailyAndBonusSeedsGoRoundFromTheSecond) {
    auto l = LevelWithSeeds({5, 7, 9});
    std::vector<int> daily, bonus;
    for (int i = 0; i < 4; ++i) {
        l->UpdateDailyChallengeSeed();
        daily.push_back(l->GetDailyChallengeSeed()->seedId);
    }
    EXPECT_EQ(daily, (std::vector<int>{7, 9, 5, 7}));
    EXPECT_EQ(l->GetBonusLevelSeed(), nullptr);
    l->seedIdBonusLevel = 42;  // names no seed: restart at the first
    l->UpdateBonusLevelSeed();
    EXPECT_EQ(l->seedIdBonusLevel, 5);
    // With a single seed the rotation has nowhere else to go and stays on it.
    auto single = LevelWithSeeds({3});
    single->UpdateDailyChallengeSeed();
    EXPECT_EQ(single->seedIdDaily, 3);
}

// Without an argument, a seedId that names no seed gives null. With an argument the lookup uses
// that number instead, and an unknown one such as 3 falls back to the first seed, 5.
TEST(LevelInfoSeeds, GetSeedFallsBackOnlyWithANumber) {
    auto l = LevelWithSeeds({5, 7});
    l->seedId = 11;
    EXPECT_EQ(l->GetSeed(), nullptr);
    EXPECT_EQ(l->GetSeed(3)->seedId, 5);
    EXPECT_EQ(l->GetSeed(7)->seedId, 7);
}

// X occurs in both groups and must be listed twice: the result follows the groups in order and is
// not a set.
TEST(LevelInfoCategories, KeepGroupOrderAndDuplicates) {
    LevelInfo l("x");
    l.wordGroups = {WordGroup("A", {Category("g", "1", "X", {}), Category("g", "1", "Y", {})}),
                    WordGroup("B", {Category("g", "1", "X", {})})};
    EXPECT_EQ(l.Categories(), (std::vector<std::string>{"X", "Y", "X"}));
    EXPECT_EQ(l.CategoriesList().size(), 3u);
}

// Starts from a level that passes and breaks one property per case, so each rejection can be
// traced to a single cause. The check returns something truthy when the level is refused and
// something falsy when it is playable.
TEST(LevelPlayable, RejectsRecordsTheFieldCannotLayOut) {
    // The four seed words are exactly the words of both categories in another order. The seed
    // cases depend on this: replacing the second word with "c" keeps the length at four but
    // repeats "c" and loses "a".
    auto good = [] {
        LevelInfo l("ok");
        l.columnGrid = 2;
        l.wordsOnStart = 4;
        l.maxSelectedElementsInChair = 10;
        l.wordGroups = {WordGroup("A", {Category("g", "1", "C", {"a", "b"})}),
                        WordGroup("B", {Category("h", "1", "D", {"c", "d"})})};
        l.seeds = {Seed(1, {"c", "a", "d", "b"})};
        l.seedId = 1;
        return l;
    };
    EXPECT_FALSE(CheckLevelPlayable(good()));
    struct Case {
        const char* what;
        std::function<void(LevelInfo&)> breakIt;
    } cases[] = {
        {"no columns", [](LevelInfo& l) { l.columnGrid = 0; }},
        {"no seeds", [](LevelInfo& l) { l.seeds.clear(); }},
        {"short seed", [](LevelInfo& l) { l.seeds[0].words.pop_back(); }},
        {"repeated word", [](LevelInfo& l) { l.seeds[0].words[1] = "c"; }},
        {"seedId names none", [](LevelInfo& l) { l.seedId = 4; }},
        {"chain of one", [](LevelInfo& l) { l.maxSelectedElementsInChair = 1; }},
        {"no groups", [](LevelInfo& l) { l.wordGroups.clear(); }},
        {"nothing on start", [](LevelInfo& l) { l.wordsOnStart = 0; }},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh good level, otherwise the damage from earlier cases would pile up
        // and hide a missing check.
        auto l = good();
        c.breakIt(l);
        EXPECT_TRUE(CheckLevelPlayable(l)) << c.what;
    }
}

// The remote text replaces the authored order only if it is a non-empty JSON array of texts.
// Blank, malformed or wrongly typed input falls back to the authored ids. An accepted order is
// used as it stands: unknown ids, duplicates and even an empty id are kept.
TEST(LevelSequence, RemoteOrderOverridesOnlyWhenSet) {
    configs::SOLevels db;
    db.defaultLevels = {std::make_shared<LevelInfo>("a"), std::make_shared<LevelInfo>("b")};
    const std::vector<std::string> authored{"a", "b"};
    struct Case {
        const char* remote;
        std::vector<std::string> expected;
    } cases[] = {
        {"", authored},
        {"[]", authored},
        {"[ ]", authored},
        {"[\n]", authored},
        {"not json", authored},
        {"{\"a\": 1}", authored},
        {"[1, 2]", authored},
        {"[\"x\", \"y\"]", {"x", "y"}},
        {"[\"b\", \"b\", \"\"]", {"b", "b", ""}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(db.GetDefaultLevelSequence(std::string_view(c.remote)), c.expected) << c.remote;
    {
        // An array that is empty apart from whitespace falls back too, but with exactly one
        // warning quoting the text.
        tests::LogCapture log;
        db.GetDefaultLevelSequence(std::string_view("[ ]"));
        EXPECT_EQ(log.Count("warning", "Remote level order \"[ ]\" is empty"), 1);
    }

    // The sequence can also be given as a config section. This local type shows that a member
    // named sequence is all the call needs.
    struct Section {
        std::string sequence;
    };
    EXPECT_EQ(db.GetDefaultLevelSequence(Section{"[\"z\"]"}), std::vector<std::string>{"z"});
    EXPECT_EQ(db.GetDefaultLevelSequence(Section{}), authored) << "an absent text counts as empty";
}

// An index below zero or past the end gives an empty id instead of failing, also when the list
// itself is empty.
TEST(LevelSequence, BonusIdByIndexIsEmptyOutsideTheList) {
    configs::SOLevels db;
    db.bonusLevels = {std::make_shared<LevelInfo>("q1"), std::make_shared<LevelInfo>("q2")};
    EXPECT_EQ(db.GetLevelIdByIndex(1, std::string_view("")), "q2");
    EXPECT_EQ(db.GetLevelIdByIndex(-1, std::string_view("")), "");
    EXPECT_EQ(db.GetLevelIdByIndex(2, std::string_view("")), "");
    // Here the remote order is in force, so index 0 yields its empty id and not the authored "q1".
    EXPECT_EQ(db.GetLevelIdByIndex(0, std::string_view("[\"\"]")), "");
    configs::SOLevels empty;
    EXPECT_EQ(empty.GetLevelIdByIndex(0, std::string_view("")), "");
}

// Two records share id 3, and the lookup returns the first. An unknown id gives a default record
// with id 0, and the size check proves that the lookup did not insert it.
TEST(QuotesDatabase, UnknownIdGivesAnEmptyRecordAndStoresNothing) {
    configs::SOQuotesDatabase db;
    db.quoteDatabaseFromXML = {QuoteData(3, "A b", 2, {"A", "b"}), QuoteData(3, "second", 1, {"x"})};
    EXPECT_EQ(db.GetQuoteDataById(3).quote, "A b");
    auto none = db.GetQuoteDataById(9);
    EXPECT_EQ(none.id, 0);
    EXPECT_TRUE(none.words.empty());
    EXPECT_EQ(db.quoteDatabaseFromXML.size(), 2u);
    // The count is passed in as the number 2 but read back as text.
    EXPECT_EQ(db.GetQuoteDataById(3).wordsCount, "2");
}

// A wrong-typed member of a level-content file is reported with the file, the record and the member; the record
// stays (its member keeps the default) and a record that is not an object is skipped.
TEST(LevelContentFiles, WrongTypedMembersAreReportedNamingTheFileAndMember) {
    using Load = std::function<std::size_t(const ojson&)>;
    // The loaders share one signature so that a single table can drive all four databases. Each
    // returns the number of records kept, and the file name passed in is what the log messages
    // must start with.
    const Load levels = [](const ojson& j) {
        return configs::SOLevels::FromJson(j, nullptr, "levels.json")->defaultLevels.size();
    };
    const Load words = [](const ojson& j) {
        return configs::SOWordDatabase::FromJson(j, nullptr, "word_database.json")->wordDatabaseFromJson.size();
    };
    const Load patterns = [](const ojson& j) {
        return configs::SOPatternDatabase::FromJson(j, nullptr, "pattern_database.json")
            ->patternDatabaseFromJson.size();
    };
    const Load quotes = [](const ojson& j) {
        return configs::SOQuotesDatabase::FromJson(j, nullptr, "quotes_database.json")->quoteDatabaseFromXML.size();
    };
    struct Case {
        const char* name;
        Load load;
        const char* text;
        std::size_t records;
        // Part of the expected log line. The path gives list, index and, for levels, the record
        // id, followed by the member, as in "defaultLevels[0] a.columnGrid".
        const char* logged;
    } cases[] = {
        {"level column count", levels, R"({"defaultLevels": [{"id": "a", "columnGrid": "4"}]})", 1,
         "levels.json: defaultLevels[0] a.columnGrid: expected an integer, found string"},
        {"level seed words", levels, R"({"defaultLevels": [{"id": "a", "seeds": [{"seed_id": 1, "words": [1]}]}]})", 1,
         "defaultLevels[0] a.seeds[0].words[0]: expected a text, found number"},
        {"level category name", levels,
         R"({"defaultLevels": [{"id": "a", "wordsGroup": [{"categories": [{"category": 5}]}]}]})", 1,
         "wordsGroup[0].categories[0].category: expected a text, found number"},
        {"level count out of range", levels, R"({"defaultLevels": [{"id": "a", "wordsOnStart": 9999999999}]})", 1,
         "wordsOnStart: integer out of range"},
        {"level record not an object", levels, R"({"defaultLevels": [7, {"id": "b"}]})", 1,
         "levels.json: defaultLevels[0] skipped"},
        {"level list not an array", levels, R"({"defaultLevels": {"id": "a"}})", 0,
         "\"defaultLevels\" is object, not an array"},
        {"category words", words, R"({"wordDatabaseFromJson": [{"category": "A", "words": "Brie"}]})", 1,
         "word_database.json: wordDatabaseFromJson[0].words: expected an array, found string"},
        {"category difficulty", words, R"({"wordDatabaseFromJson": [{"category": "A", "difficulty": [2]}]})", 1,
         "difficulty: expected a text or an integer, found array"},
        {"pattern size", patterns, R"({"patternDatabaseFromJson": [{"seed_id": 1, "x": 4.5}]})", 1,
         "pattern_database.json: patternDatabaseFromJson[0].x: expected an integer, found number"},
        {"pattern group count", patterns, R"({"patternDatabaseFromJson": [{"groups": [{"name": "a", "count": "2"}]}]})",
         1, "groups[0].count: expected an integer"},
        {"quote id", quotes, R"({"quoteDatabaseFromXML": [{"id": "1", "quote": "q"}]})", 1,
         "quotes_database.json: quoteDatabaseFromXML[0].id: expected an integer, found string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps lines logged by earlier cases out of the count.
        tests::LogCapture log;
        EXPECT_EQ(c.load(ojson::parse(c.text)), c.records);
        int lines = 0;
        // Adds one for each line containing the text, so both a missing report and a repeated one
        // fail the check for exactly one.
        for (const auto& line : log.Lines()) lines += line.find(c.logged) != std::string::npos;
        EXPECT_EQ(lines, 1) << c.logged;
    }
}

// The lower bounds let the default levels and word categories grow, whereas the 31 daily
// challenges and 6 bonus levels are exact and must be changed here together with the content.
TEST(ShippedContent, LoadsIntoTheFourDatabases) {
    const std::filesystem::path dir = std::filesystem::path(TESSALINE_SOURCE_DIR) / "content" / "levels";
    std::string error;
    auto levels = configs::SOLevels::LoadFile(dir / "levels.json", &error);
    ASSERT_TRUE(levels) << error;
    EXPECT_GE(levels->DefaultLevels().size(), 41u);
    EXPECT_EQ(levels->DailyChallenges().size(), 31u);
    EXPECT_EQ(levels->BonusLevels().size(), 6u);
    auto words = configs::SOWordDatabase::LoadFile(dir / "word_database.json", &error);
    ASSERT_TRUE(words) << error;
    EXPECT_GE(words->WordDatabaseFromJson().size(), 150u);
    auto patterns = configs::SOPatternDatabase::LoadFile(dir / "pattern_database.json", &error);
    ASSERT_TRUE(patterns) << error;
    EXPECT_FALSE(patterns->PatternDatabaseFromJson().empty());
    auto quotes = configs::SOQuotesDatabase::LoadFile(dir / "quotes_database.json", &error);
    ASSERT_TRUE(quotes) << error;
    EXPECT_EQ(quotes->GetQuoteDataById(1).quote, "Fortune favours the bold");
    // A file that does not exist gives a null result and does not throw.
    EXPECT_FALSE(configs::SOLevels::LoadFile(dir / "missing.json", &error));
}

}  // namespace
}  // namespace tessaline::levels
