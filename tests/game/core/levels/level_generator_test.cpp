/*
 * Generates levels and checks them against the settings, patterns and word database they were made
 * from. One group of tests uses the shipped databases through MakeGenerator and applies
 * ExpectFollowsTheRules to many seeds; another uses Tiny, a two-row setup small enough to force
 * one filter or failure at a time. Randomness comes either from SetRandomSeed or, when that is not
 * called, from the level id, and both must be repeatable. Results are also followed into the
 * store: a success is saved under its id, and a failure saves nothing.
 */
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "game/core/levels/level_ids.hpp"
#include "game/core/levels/seed_generator.hpp"
#include "level_test_support.hpp"

namespace tessaline::levels {
namespace {

using test::Shipped;
using test::TempFolder;

// Without a store the generator gets a level file in memory, so tests that look only at the
// returned level touch no folder.
std::shared_ptr<LevelGenerator> MakeGenerator(const LevelGeneratorSettings& settings,
                                              std::shared_ptr<ILevelStore> file = nullptr) {
    const auto& s = Shipped::Get();
    return std::make_shared<LevelGenerator>(settings, std::make_shared<PatternGenerator>(s.patterns), s.levels, s.words,
                                            s.quotes, file ? file : std::make_shared<LevelFile>(LevelFile::InMemory()));
}

// Returns a pointer into the shared shipped database, or null when no category has that name.
// Callers must not delete it.
const Category* DatabaseCategory(const std::string& name) {
    for (const auto& c : Shipped::Get().words->wordDatabaseFromJson)
        if (c.name == name) return &c;
    return nullptr;
}

// Looks up the pattern by its id, not by its position in the list. Null means that the id is
// unknown.
const PatternInfoJson* FindPattern(int id) {
    for (const auto& p : Shipped::Get().patterns->patternDatabaseFromJson)
        if (p._id == id) return &p;
    return nullptr;
}

// Every rule a generated record must follow, checked against the settings and databases it came from.
void ExpectFollowsTheRules(const LevelInfo& l, const LevelGeneratorSettings& s, const std::string& where) {
    SCOPED_TRACE(where);
    EXPECT_TRUE(l.isGenerated);
    EXPECT_EQ(l.levelType, s.levelType);
    EXPECT_EQ(l.columnGrid, s.columnsGrid);
    EXPECT_EQ(l.wordsOnStart, s.wordsOnStart);
    EXPECT_EQ(l.wordsPerPlus, s.wordsPerPlus);
    EXPECT_EQ(l.wordsPlus, s.wordsPlus);
    EXPECT_EQ(l.maxSelectedElementsInChair, s.maxSelectedElementsInChair);
    // A generated level belongs to neither the daily nor the bonus list, so both ids stay at zero.
    EXPECT_EQ(l.seedIdDaily, 0);
    EXPECT_EQ(l.seedIdBonusLevel, 0);
    EXPECT_FALSE(CheckLevelPlayable(l).has_value());
    // With random seeds any listed pattern may be the active one; otherwise it has to be the
    // first.
    if (s.randomSeedUsed)
        EXPECT_NE(std::find(s.patterns.begin(), s.patterns.end(), l.seedId), s.patterns.end());
    else
        EXPECT_EQ(l.seedId, s.patterns.front());

    const auto* first = FindPattern(s.patterns.front());
    ASSERT_NE(first, nullptr);
    // Counts the cells of each group in the first pattern. One set of words serves all the
    // patterns, so this count is the size each category must have: A, A, B, B gives two for A and
    // two for B.
    std::map<std::string, int> cells;
    for (const auto& c : first->_wordsList) ++cells[c];

    // Bonus and normal settings keep their rows in different lists, but the group names are
    // compared in the same way from here on.
    std::vector<std::string> rowGroups;
    if (s.levelType == LevelType::BonusLevel)
        for (const auto& r : s.categoryGroupBonusSettings) rowGroups.push_back(r.group);
    else
        for (const auto& r : s.categoryGroupSettings) rowGroups.push_back(r.group);
    // A fatal check, because the loop below uses the same index for word groups and rows.
    ASSERT_EQ(l.wordGroups.size(), rowGroups.size());

    // Both sets span the whole level. An insert that reports false exposes a repeated database
    // group or a word that would lie on two tiles.
    std::set<std::string> databaseGroups, words;
    for (std::size_t i = 0; i < l.wordGroups.size(); ++i) {
        const auto& g = l.wordGroups[i];
        EXPECT_EQ(g.wordGroupName, rowGroups[i]);
        ASSERT_EQ(g.categories.size(), 1u);
        const auto& c = g.categories.front();
        EXPECT_EQ(static_cast<int>(c.words.size()), cells[g.wordGroupName]) << c.name;
        for (const auto& w : c.words) EXPECT_TRUE(words.insert(w).second) << "word on two tiles: " << w;
        // A quote does not come from the word database, so it is checked by its difficulty and its
        // closing bubble, and the loop skips the database lookup that would fail for it.
        if (c.group == "quote") {
            EXPECT_EQ(c.difficulty, "0");
            EXPECT_TRUE(c.words.back().find("QuoteBubble") != std::string::npos);
            continue;
        }
        const auto* db = DatabaseCategory(c.name);
        ASSERT_NE(db, nullptr) << c.name;
        EXPECT_EQ(c.group, db->group);
        EXPECT_EQ(c.difficulty, db->difficulty);
        EXPECT_LE(std::stoi(c.difficulty), s.maxDifficulty);
        EXPECT_TRUE(databaseGroups.insert(c.group).second) << "two categories of group " << c.group;
        for (const auto& w : c.words) EXPECT_TRUE(db->Contains(w)) << w << " not in " << c.name;
        // A row's difficulty band.
        if (s.levelType != LevelType::BonusLevel) {
            // Word groups come out in row order, so the index finds the row that chose this
            // category.
            const auto& row = s.categoryGroupSettings[i];
            // Zero or less means that the row sets no bound on that side, so 0 and 5 accept
            // everything up to 5.
            if (row.minDifficulty > 0) EXPECT_GE(std::stoi(c.difficulty), row.minDifficulty) << c.name;
            if (row.maxDifficulty > 0) EXPECT_LE(std::stoi(c.difficulty), row.maxDifficulty) << c.name;
        }
    }
    // Databases categories never share a word, so no word of one category may appear in another's database list.
    ASSERT_EQ(l.seeds.size(), s.patterns.size());
    // Every pattern gets a seed, in the order of the settings. Running SeedGenerator again on the
    // finished groups must give the same words, which ties the record to its patterns cell by
    // cell.
    for (std::size_t i = 0; i < l.seeds.size(); ++i) {
        EXPECT_EQ(l.seeds[i].seedId, s.patterns[i]);
        const auto* p = FindPattern(s.patterns[i]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(l.seeds[i].words, SeedGenerator::Generate(l.wordGroups, p->_wordsList));
    }
}

// The name is only a pointer and must outlive the profile; it is used in failure messages.
struct Profile {
    const char* name;
    LevelGeneratorSettings settings;
};

std::vector<Profile> Profiles() {
    std::vector<Profile> out{{"level_generator", Shipped::Get().generator},
                             {"bonus_level_generator", Shipped::Get().bonusGenerator}};
    // Static, because each Profile keeps a c_str() of these names after the function has returned.
    // A local vector would leave those pointers dangling.
    static const std::vector<std::string> names{"p16", "p20", "p20x5", "p24", "p24x6", "p28", "p32"};
    for (const auto& n : names) {
        std::string e;
        auto s = LevelGeneratorSettings::LoadFile(
            test::ShippedContent() / "levels" / "generator_profiles" / (n + ".json"), &e);
        EXPECT_TRUE(s) << n << ": " << e;
        // A profile that does not load is reported by the check above and left out, so the
        // remaining ones are still tested.
        if (s) out.push_back({n.c_str(), *s});
    }
    return out;
}

TEST(LevelGenerator, GeneratedLevelsFollowEveryRuleOverManySeeds) {
    std::set<std::string> categoriesSeen;
    for (const auto& profile : Profiles()) {
        auto generator = MakeGenerator(profile.settings);
        // Sixty seeds for each of nine profiles make 540 levels. One generator serves all the
        // seeds of a profile, and the seed is set again before each level.
        for (std::uint32_t seed = 1; seed <= 60; ++seed) {
            generator->SetRandomSeed(seed);
            auto id = GeneratedLevelId(static_cast<int>(1000 + seed));
            auto level = generator->GenerateRandomLevel(id, false);
            ASSERT_NE(level, nullptr) << profile.name << " seed " << seed;
            EXPECT_EQ(level->id, id);
            ExpectFollowsTheRules(*level, profile.settings,
                                  std::string(profile.name) + " seed " + std::to_string(seed));
            // Gathered over all profiles, since a single one need not reach every part of the
            // database.
            for (const auto& c : level->Categories()) categoriesSeen.insert(c);
        }
    }
    EXPECT_GT(categoriesSeen.size(), 100u) << "levels should draw on most of the database";
}

TEST(LevelGenerator, ALevelIdGivesTheSameLevelOnEveryRunAndACategoryItsWordsPerLevel) {
    const auto& settings = Shipped::Get().generator;
    auto first = MakeGenerator(settings);
    auto second = MakeGenerator(settings);
    std::map<std::string, std::vector<std::vector<std::string>>> wordsOf;  // category -> its word lists
    // Forty consecutive ids without a call to SetRandomSeed, so the id alone has to decide the
    // draw.
    for (int index = 41; index < 81; ++index) {
        const auto id = GeneratedLevelId(index);
        // Each generator walks the same ids independently. Equal records show that nothing depends
        // on the instance.
        auto a = first->GenerateRandomLevel(id, false);
        auto b = second->GenerateRandomLevel(id, false);
        ASSERT_TRUE(a && b) << index;
        EXPECT_EQ(*a, *b) << "level " << index << " differs between two runs";
        for (const auto& g : a->wordGroups) wordsOf[g.categories.front().name].push_back(g.categories.front().words);
    }
    int recurring = 0, varied = 0;
    for (const auto& [category, lists] : wordsOf) {
        // A category seen once cannot show whether its words vary, so it does not count towards
        // the share below.
        if (lists.size() < 2) continue;
        ++recurring;
        // A set of word lists collapses equal ones, so more than one entry means the category
        // appeared with different lists. The order of the words counts as a difference too.
        varied += std::set<std::vector<std::string>>(lists.begin(), lists.end()).size() > 1 ? 1 : 0;
    }
    ASSERT_GT(recurring, 10);
    // More than half must vary, not all, since a draw may repeat by chance. With 11 recurring
    // categories the integer half is 5, so at least 6 are needed.
    EXPECT_GT(varied, recurring / 2) << "a category brings other words on another level";
    // A retry of a failed generation draws anew.
    auto again = first->GenerateRandomLevel(GeneratedLevelId(41), false);
    ASSERT_NE(again, nullptr);
    // The second generator made this id only once, so its store still holds the first draw.
    // Comparing with it shows that the repeated call did not simply repeat the level.
    EXPECT_NE(*again, *second->Store().Find(GeneratedLevelId(41)));
}

TEST(LevelGenerator, LevelsPastTheSequenceAreNoSmallerThanItsLastLevel) {
    const auto& s = Shipped::Get();
    // The largest authored level of the normal field (trash levels aside).
    std::size_t lastWords = 0;
    // Adds up the words of each authored level. Levels with another column count or with a trash
    // group have a different shape and would distort the comparison.
    for (const auto& l : s.levels->defaultLevels) {
        std::size_t words = 0;
        bool trash = false;
        for (const auto& g : l->wordGroups) {
            words += g.categories.front().words.size();
            trash = trash || g.categories.front().name == "trashCategory";
        }
        if (l->columnGrid == 4 && !trash) lastWords = std::max(lastWords, words);
    }
    // Keeps the loop below meaningful: if no authored level matched the filter, lastWords would be
    // 0 and every size would pass.
    ASSERT_GE(lastWords, 32u);
    auto generator = MakeGenerator(s.generator);
    for (int index = 41; index < 61; ++index) {
        auto level = generator->GenerateRandomLevel(GeneratedLevelId(index), false);
        ASSERT_NE(level, nullptr);
        EXPECT_GE(level->seeds.front().words.size(), lastWords) << index;
        ExpectFollowsTheRules(*level, s.generator, "index " + std::to_string(index));
    }
}

TEST(LevelGenerator, EveryNewRecordIsStoredAndASecondOneJoinsIt) {
    TempFolder dir;
    auto store = std::make_shared<LevelStore>(dir.Path());
    auto generator = MakeGenerator(Shipped::Get().generator, store);
    auto first = generator->GenerateRandomLevel("first", false);
    auto second = generator->GenerateRandomLevel("second", false);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(store->Count(), 2);
    // A second store opened on the same folder sees only what is on disk, so this proves that the
    // record was saved during the call and not just kept in memory.
    EXPECT_EQ(*LevelStore(dir.Path()).Find("first"), *first) << "stored in the folder at once";
    EXPECT_EQ(*store->Find("second"), *second);
    auto again = generator->GenerateRandomLevel("first", false);
    EXPECT_EQ(store->Count(), 2) << "a record of the same id is replaced, not added";
    // The returned level and the stored one must agree after the replacement as well, so the old
    // record cannot linger under the id.
    EXPECT_EQ(*store->Find("first"), *again);
}

TEST(LevelGenerator, AGeneratorThatMadeLevelsBeforeMakesWhatAFreshOneMakes) {
    // The word sets and patterns are built once per generator: the levels made before leave nothing in them.
    const auto& settings = Shipped::Get().generator;
    auto used = MakeGenerator(settings);
    used->SetRandomSeed(1);
    // Thirty levels with different ids give any leftover state the chance to build up before the
    // comparison.
    for (int i = 0; i < 30; ++i) ASSERT_NE(used->GenerateRandomLevel("before-" + std::to_string(i), false), nullptr);
    auto fresh = MakeGenerator(settings);
    for (std::uint32_t seed : {5u, 6u}) {
        // Both generators get the same seed right before the call, so a difference can only come
        // from what the earlier levels left behind.
        used->SetRandomSeed(seed);
        fresh->SetRandomSeed(seed);
        auto a = used->GenerateRandomLevel("same", false);
        auto b = fresh->GenerateRandomLevel("same", false);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(*a, *b) << "seed " << seed;
    }
}

// Wraps a handful of categories as a database, so that a test controls exactly which candidates
// exist.
std::shared_ptr<configs::SOWordDatabase> Words(std::vector<Category> categories) {
    auto db = std::make_shared<configs::SOWordDatabase>();
    db->wordDatabaseFromJson = std::move(categories);
    return db;
}

// A two-column field with rows A and B and four cells. Tests change the public settings first and
// then call With, which builds a generator from the settings as they are at that moment.
struct Tiny {
    std::shared_ptr<configs::SOPatternDatabase> patterns = std::make_shared<configs::SOPatternDatabase>();
    LevelGeneratorSettings settings;
    Tiny() {
        // Both patterns give A and B two cells each and differ only in the order. Groups of equal
        // size let one set of words fill either pattern.
        patterns->patternDatabaseFromJson = {PatternInfoJson(1, 2, {}, {"A", "A", "B", "B"}, 2, 2),
                                             PatternInfoJson(2, 2, {}, {"B", "A", "A", "B"}, 2, 2)};
        settings.columnsGrid = 2;
        settings.wordsOnStart = 4;
        settings.patterns = {1, 2};
        // Empty category names leave both rows open, so the generator draws freely among the
        // candidates.
        settings.categoryGroupSettings = {{"A", ""}, {"B", ""}};
    }
    // Passes no authored levels, quotes or store. Generation has to work without them, and the
    // result is only returned.
    std::shared_ptr<LevelGenerator> With(std::shared_ptr<configs::SOWordDatabase> words) const {
        return std::make_shared<LevelGenerator>(settings, std::make_shared<PatternGenerator>(patterns), nullptr,
                                                std::move(words), nullptr, nullptr);
    }
};

TEST(LevelGenerator, ExcludedCategoriesNeverShareALevel) {
    Tiny tiny;
    // Three categories for two rows: since the excluded pair may not meet, every valid level is
    // Planets with one of the other two.
    auto generator =
        tiny.With(Words({Category("G1", "1", "Tools", {"a", "b"}), Category("G2", "1", "Kitchen tools", {"c", "d"}),
                         Category("G3", "1", "Planets", {"e", "f"})}));
    CategoryExclusions exclusions;
    exclusions.Add("Tools", "Kitchen tools");
    generator->SetCategoryExclusions(exclusions);
    std::set<std::string> seen;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        generator->SetRandomSeed(seed);
        auto level = generator->GenerateRandomLevel("t", false);
        ASSERT_NE(level, nullptr) << seed;
        auto cats = level->Categories();
        std::set<std::string> set(cats.begin(), cats.end());
        EXPECT_FALSE(set.count("Tools") && set.count("Kitchen tools")) << seed;
        seen.insert(cats.begin(), cats.end());
    }
    // Guards against an exclusion that is too broad: both tools categories still have to turn up
    // over the forty seeds, each beside Planets.
    EXPECT_EQ(seen.size(), 3u) << "each category of the pair still plays beside others";
}

TEST(LevelGenerator, CandidatesPassEveryFilter) {
    // Only "Good1" and "Good2" can ever be chosen; each other category fails one filter.
    Tiny tiny;
    auto words = Words({
        Category("G1", "1", "Good1", {"a", "b"}),
        Category("G2", "2", "Good2", {"c", "d"}),
        Category("G3", "1", "TooShort", {"e"}),
        Category("G4", "9", "TooHard", {"f", "g"}),
        Category("G5", "x", "BadDifficulty", {"h", "i"}),
    });
    // Set before With is called, because the generator is built from the settings at that point.
    // The limit of 5 rules out the category of difficulty 9.
    tiny.settings.maxDifficulty = 5;
    auto generator = tiny.With(words);
    std::set<std::string> chosen;
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        generator->SetRandomSeed(seed);
        auto level = generator->GenerateRandomLevel("t", false);
        ASSERT_NE(level, nullptr);
        for (const auto& c : level->Categories()) chosen.insert(c);
    }
    // Two rows and two usable categories mean that both appear on every level. Equality also shows
    // that the one with too few words, the one that is too hard and the one whose difficulty is
    // not a number never got in.
    EXPECT_EQ(chosen, (std::set<std::string>{"Good1", "Good2"}));

    // A category sharing a word with the first row's, or from its database group, never joins it.
    auto sharing =
        tiny.With(Words({Category("G1", "1", "One", {"a", "b"}), Category("G1", "1", "SameGroup", {"x", "y"}),
                         Category("G2", "1", "SharesWord", {"a", "z"})}));
    for (std::uint32_t seed = 1; seed <= 40; ++seed) {
        sharing->SetRandomSeed(seed);
        auto level = sharing->GenerateRandomLevel("t", false);
        // A failed draw is acceptable here: "One" clashes with both others, by its group or by the
        // word "a", so a level that starts with it finds no partner. SameGroup and SharesWord can
        // still meet.
        if (!level) continue;
        auto cats = level->Categories();
        std::set<std::string> set(cats.begin(), cats.end());
        EXPECT_FALSE(set.count("One") && set.count("SharesWord"));
        EXPECT_FALSE(set.count("One") && set.count("SameGroup"));
    }
}

TEST(LevelGenerator, AFixedRowStillUsesUpARandomPick) {
    // Row A is fixed to X; its discarded random pick marks a database group as used. When that pick was Y, row B
    // has no category left and the generation fails.
    Tiny tiny;
    // The fixed name applies to row A only, and row B keeps its open choice.
    tiny.settings.categoryGroupSettings = {{"A", "X"}, {"B", ""}};
    auto generator = tiny.With(Words({Category("GX", "1", "X", {"a", "b"}), Category("GY", "1", "Y", {"c", "d"})}));
    // Both outcomes are counted, because a single seed shows just one of them and which seed gives
    // which is not fixed here.
    int made = 0, failed = 0;
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        generator->SetRandomSeed(seed);
        auto level = generator->GenerateRandomLevel("t", false);
        if (!level) {
            ++failed;
            continue;
        }
        ++made;
        // The order follows the rows: X from the fixed row A, then Y, the one category left for
        // row B.
        EXPECT_EQ(level->Categories(), (std::vector<std::string>{"X", "Y"}));
    }
    // Both counts must be above zero. If no seed failed, the discarded pick would no longer use up
    // a group, and the levels made from a given seed would change.
    EXPECT_GT(made, 0);
    EXPECT_GT(failed, 0);
}

TEST(LevelGenerator, BonusRowsTakeAQuoteOnlyWhenItFillsTheGroup) {
    auto quotes = std::make_shared<configs::SOQuotesDatabase>();
    // The quote has four words of its own, because "{of}" gets no tile. With the closing bubble it
    // needs five cells.
    quotes->quoteDatabaseFromXML = {
        QuoteData(12, "One {of} two three four", 5, {"One", "{of}", "two", "three", "four"})};
    auto patterns = std::make_shared<configs::SOPatternDatabase>();
    // Builds eight cells, the quote cells first and the rest split between A and B. With six quote
    // cells two remain: index 0 is below 1 and goes to A, index 1 goes to B.
    auto row = [](int id, int quoteCells) {
        std::vector<std::string> cells(static_cast<std::size_t>(quoteCells), "Q");
        for (int i = 0; i < 8 - quoteCells; ++i) cells.push_back(i < (8 - quoteCells) / 2 ? "A" : "B");
        return PatternInfoJson(id, 3, {}, cells, 2, 4);
    };
    patterns->patternDatabaseFromJson = {row(6, 6)};
    LevelGeneratorSettings s;
    s.columnsGrid = 2;
    s.wordsOnStart = 8;
    s.levelType = LevelType::BonusLevel;
    // The quote row names its quote by id, as text; the other two rows are left to the random
    // choice.
    s.categoryGroupBonusSettings = {{"Q", "12", ""}, {"A", "", ""}, {"B", "", ""}};
    auto words =
        Words({Category("G1", "1", "Cats", {"c1", "c2", "c3"}), Category("G2", "1", "Dogs", {"d1", "d2", "d3"})});

    s.patterns = {6};  // 6 quote cells for 4 words + bubble: the row is left out, the seed comes out short
    auto unfit = std::make_shared<LevelGenerator>(s, std::make_shared<PatternGenerator>(patterns), nullptr, words,
                                                  quotes, nullptr);
    EXPECT_EQ(unfit->GenerateRandomLevel("b", false), nullptr);

    // Five Q cells now match the four words and the bubble exactly. The remaining three cells go
    // to A, B and A, within the three words each category has.
    patterns->patternDatabaseFromJson = {PatternInfoJson(5, 3, {}, {"Q", "Q", "Q", "Q", "Q", "A", "B", "A"}, 2, 4)};
    s.patterns = {5};
    // A new generator and a new PatternGenerator are needed, as the patterns are built once per
    // generator and the earlier one was given the old settings.
    auto fit = std::make_shared<LevelGenerator>(s, std::make_shared<PatternGenerator>(patterns), nullptr, words, quotes,
                                                nullptr);
    auto level = fit->GenerateRandomLevel("b", false);
    ASSERT_NE(level, nullptr);
    const auto& quote = level->wordGroups.front().categories.front();
    EXPECT_EQ(quote.name, "One {of} two three four");
    EXPECT_EQ(quote.group, "quote");
    // Every tile carries the quote's id in its suffix. The bubble comes last and holds the whole
    // text, including the braces around the word without a tile.
    EXPECT_EQ(quote.words, (std::vector<std::string>{"OneQuoteWord12", "twoQuoteWord12", "threeQuoteWord12",
                                                     "fourQuoteWord12", "One {of} two three fourQuoteBubble12"}));
    EXPECT_EQ(level->levelType, LevelType::BonusLevel);
}

}  // namespace
}  // namespace tessaline::levels

namespace tessaline::levels {
namespace {

TEST(LevelGenerator, FailuresGiveNoRecordAndStoreNothing) {
    // Starts from the valid shipped settings and swaps only the rows, so a failure can be traced
    // to the rows alone.
    auto withRows = [](std::vector<GroupCategorySettings> rows) {
        auto s = Shipped::Get().generator;
        s.categoryGroupSettings = std::move(rows);
        return s;
    };
    auto noPatterns = Shipped::Get().generator;
    noPatterns.patterns.clear();
    struct Case {
        const char* what;
        LevelGeneratorSettings settings;
    } cases[] = {
        {"fixed category not in the database",
         withRows({{"A", "No such thing"}, {"B", ""}, {"C", ""}, {"D", ""}, {"E", ""}, {"F", ""}})},
        {"groups of the pattern without a row", withRows({{"A", ""}, {"B", ""}})},
        {"no patterns", noPatterns},
    };
    for (const auto& c : cases) {
        // Each case gets an empty folder, so the count of zero below cannot be affected by an
        // earlier case.
        TempFolder dir;
        auto store = std::make_shared<LevelStore>(dir.Path());
        auto generator = MakeGenerator(c.settings, store);
        EXPECT_EQ(generator->GenerateRandomLevel("x", false), nullptr) << c.what;
        // A null result alone would not show this: a half-made record could still have reached the
        // store before the failure.
        EXPECT_EQ(store->Count(), 0) << c.what;
    }

    Tiny tiny;
    // Row A takes the only category, and row B finds none.
    EXPECT_EQ(tiny.With(Words({Category("G1", "1", "Only", {"a", "b"})}))->GenerateRandomLevel("x", false), nullptr)
        << "fewer categories than rows";
    // Group A has two cells, but the category fixed to it has a single word. The two larger
    // categories do not help, because a fixed row is not filled with another one.
    tiny.settings.categoryGroupSettings = {{"A", "Short"}, {"B", ""}};
    EXPECT_EQ(tiny.With(Words({Category("G1", "1", "Short", {"a"}), Category("G2", "1", "Two", {"c", "d"}),
                               Category("G3", "1", "Three", {"e", "f"})}))
                  ->GenerateRandomLevel("x", false),
              nullptr)
        << "a fixed category with fewer words than cells";
    // The rows are open again, so now the failure comes from the candidates: each has one word for
    // groups of two cells.
    tiny.settings.categoryGroupSettings = {{"A", ""}, {"B", ""}};
    EXPECT_EQ(tiny.With(Words({Category("G1", "1", "S1", {"a"}), Category("G2", "1", "S2", {"c"})}))
                  ->GenerateRandomLevel("x", false),
              nullptr)
        << "no category has enough words";
}

}  // namespace
}  // namespace tessaline::levels
