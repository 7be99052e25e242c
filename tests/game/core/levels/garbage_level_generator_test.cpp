/*
 * Exercises the generator that puts one trash group beside ordinary word groups, where the last
 * placed trash word of each seed carries the "TrashCan" marker. TrashRun wires the generator to
 * the shipped databases, and Rows supplies the group settings, so a test varies only the rows and
 * the random seed. Further tests call the static helpers on hand-made levels and cover the checks
 * and word groups for entries of a level sequence.
 */
#include <gtest/gtest.h>

#include "game/core/levels/garbage_level_generator.hpp"
#include "level_test_support.hpp"

namespace tessaline::levels {
namespace {

using test::Shipped;

TEST(GarbageLevelGenerator, TheLastTrashWordOfEachSeedBecomesTheTrashCan) {
    LevelInfo l("t");
    l.wordGroups = {WordGroup("T", {Category("trashCategory", "0", "trashCategory", {"w1", "w2"})}),
                    WordGroup("A", {Category("g", "1", "C", {"a"})})};
    // Trash words sit at positions 2 and 8. Only the later one gets the suffix, so "w2" becomes
    // "w2TrashCan" while "w1" keeps its plain text.
    std::vector<std::string> words{"a", "x", "w1", "y", "z", "q", "r", "s", "w2", "t"};
    l.seeds = {Seed(1, words), Seed(2, {"a", "b"})};
    auto seeds = GarbageLevelGenerator::SetupTrashCanInEachSeed(l);
    EXPECT_EQ(seeds[0].words[2], "w1");
    EXPECT_EQ(seeds[0].words[8], "w2TrashCan");
    EXPECT_EQ(seeds[1].words, (std::vector<std::string>{"a", "b"})) << "a seed without trash words stays";
}

// Builds a generator from the shipped trash settings but with the caller's rows. Its level file
// lives in memory, so a run leaves nothing on disk.
struct TrashRun {
    std::shared_ptr<GarbageLevelGenerator> generator;
    explicit TrashRun(std::vector<TrashGroupCategorySettings> rows) {
        const auto& s = Shipped::Get();
        std::string e;
        auto settings =
            *LevelGeneratorSettings::LoadFile(test::ShippedContent() / "levels" / "trash_level_generator.json", &e);
        generator = std::make_shared<GarbageLevelGenerator>(
            settings, std::move(rows), std::make_shared<PatternGenerator>(s.patterns), s.levels, s.words,
            std::make_shared<LevelFile>(LevelFile::InMemory()));
    }
};

// Makes one trash row T followed by the ordinary rows A to D. An empty category name leaves the
// choice to the generator, and a name such as "Planets" fixes it; the last field marks the trash
// row.
std::vector<TrashGroupCategorySettings> Rows(const std::string& trashCategory) {
    std::vector<TrashGroupCategorySettings> rows{{"T", trashCategory, true}};
    for (char c : std::string("ABCD")) rows.emplace_back(std::string(1, c), "", false);
    return rows;
}

TEST(GarbageLevelGenerator, RandomTrashWordsBelongToNoCategoryOfTheLevel) {
    TrashRun run(Rows(""));
    // Each seed makes another draw, so thirty of them test the word choice against many
    // combinations of categories.
    for (std::uint32_t seed = 1; seed <= 30; ++seed) {
        run.generator->SetRandomSeed(seed);
        auto level = run.generator->GenerateLevel("trash", true);
        ASSERT_NE(level, nullptr) << seed;
        EXPECT_FALSE(level->isGenerated) << "editor levels are authored";
        ASSERT_EQ(level->wordGroups.size(), 5u);
        const auto& trash = level->wordGroups.front().categories.front();
        EXPECT_EQ(level->wordGroups.front().wordGroupName, "T");
        EXPECT_EQ(trash.name, "trashCategory");
        EXPECT_EQ(trash.group, "trashCategory");
        EXPECT_EQ(trash.difficulty, "0");
        EXPECT_EQ(trash.words.size(), 4u);
        // Group 0 is the trash group itself, so the comparison with the ordinary groups starts at
        // 1.
        for (std::size_t g = 1; g < level->wordGroups.size(); ++g)
            for (const auto& w : trash.words) EXPECT_FALSE(level->wordGroups[g].categories.front().Contains(w)) << w;
        // Nor to a database group of the level, where it could pass for one of its words.
        for (const auto& w : trash.words)
            for (const auto& c : Shipped::Get().words->wordDatabaseFromJson)
                if (c.Contains(w))
                    for (std::size_t g = 1; g < level->wordGroups.size(); ++g)
                        EXPECT_NE(c.group, level->wordGroups[g].categories.front().group) << w << " of " << c.name;
        // The marker is counted in every seed, not just the active one, because each seed is a
        // complete layout that needs its own single can.
        for (const auto& s : level->seeds) {
            int cans = 0;
            for (const auto& w : s.words) cans += w.ends_with("TrashCan");
            EXPECT_EQ(cans, 1);
        }
        EXPECT_FALSE(CheckLevelPlayable(*level).has_value());
    }
}

// A fixed category keeps its full list of eight words in the record, yet only the first four go
// into the seed.
TEST(GarbageLevelGenerator, AFixedTrashCategoryKeepsAllItsWordsAndPlacesTheFirst) {
    TrashRun run(Rows("Planets"));
    auto level = run.generator->GenerateLevel("trash", true);
    ASSERT_NE(level, nullptr);
    const auto& trash = level->wordGroups.front().categories.front();
    EXPECT_EQ(trash.words.size(), 8u);
    int placed = 0;
    // A placed trash word appears either plain or, for the one that became the can, with the
    // suffix. Both forms count, so four placed words give 4 whichever of them is the can.
    for (const auto& w : level->seeds.front().words)
        for (std::size_t i = 0; i < 4; ++i) placed += (w == trash.words[i] || w == trash.words[i] + "TrashCan");
    EXPECT_EQ(placed, 4);
}

TEST(GarbageLevelGenerator, OnlyTheFirstTrashRowCountsAndAMissingOneIsLogged) {
    auto rows = Rows("");
    rows.emplace_back("E", "", true);  // a second trash row: neither trash nor ordinary
    TrashRun two(rows);
    auto level = two.generator->GenerateLevel("t", true);
    ASSERT_NE(level, nullptr);
    // Six rows went in and five groups come out: T and A to D. Row E is dropped altogether.
    EXPECT_EQ(level->wordGroups.size(), 5u);

    // The same five names as before, but with no row flagged as trash, so T is filled like an
    // ordinary group.
    std::vector<TrashGroupCategorySettings> none;
    for (char c : std::string("TABCD")) none.emplace_back(std::string(1, c), "", false);
    TrashRun noTrash(none);
    auto plain = noTrash.generator->GenerateLevel("t", true);
    ASSERT_NE(plain, nullptr) << "without a trash row the level is made of ordinary groups";
    for (const auto& g : plain->wordGroups) EXPECT_NE(g.categories.front().name, "trashCategory");
}

TEST(GarbageLevelGenerator, AuthoringChecksOnWordGroups) {
    LevelInfo level("l");
    level.wordGroups = {WordGroup("A", {}), WordGroup("B", {})};
    // True means a clash was found. Names are compared without regard to case, so "A" and "a"
    // count as the same group.
    EXPECT_TRUE(GarbageLevelGenerator::CheckWordsGroup({WordGroup("A", {}), WordGroup("a", {})}));
    EXPECT_FALSE(GarbageLevelGenerator::CheckWordsGroup({WordGroup("A", {}), WordGroup("B", {})}));
    // True means that a requested group is absent from the level: "C" is not there, while "b"
    // matches the level's "B" despite its case.
    EXPECT_TRUE(GarbageLevelGenerator::CheckEmptyOrIncorrectWordsGroup({WordGroup("C", {})}, level));
    EXPECT_FALSE(GarbageLevelGenerator::CheckEmptyOrIncorrectWordsGroup({WordGroup("b", {})}, level));
}

TEST(GarbageLevelGenerator, NewWordGroupsForASequenceEntry) {
    TrashRun run(Rows(""));
    LevelInfo level("l");
    level.seedId = 801;  // T and A to D, four cells each
    // Pairs of a word group name and the database category that shall fill it.
    std::vector<Group> fits{{"A", "Planets"}, {"B", "Cheeses"}};
    // The result is true when something is wrong, so categories that can fill their cells give
    // false and an unknown category name gives true.
    EXPECT_FALSE(run.generator->CheckWordsCountInNewWordGroups(level, fits));
    EXPECT_TRUE(run.generator->CheckWordsCountInNewWordGroups(level, {{"A", "No such category"}}));
    auto groups = run.generator->GetNewWordGroups(level, fits);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].wordGroupName, "A");
    const auto& planets = groups[0].categories.front();
    EXPECT_EQ(planets.name, "Planets");
    EXPECT_EQ(planets.group, "Science");
    EXPECT_EQ(planets.difficulty, "1");
    // Planets has eight words when it is kept whole as a fixed trash category; here it is cut to
    // the four cells of group A.
    EXPECT_EQ(planets.words.size(), 4u);
}

}  // namespace
}  // namespace tessaline::levels
