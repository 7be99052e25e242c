/*
 * Checks how stored pattern rows become grids of group letters, and how such a letter list turns
 * into a seed of words. A row carries its cells as one flat list with a width and a height, and
 * the generator accepts it only when the list fills the grid. The seed generator walks the same
 * kind of flat list and replaces each letter with a word of that group, dropping cells it cannot
 * fill.
 */
#include <gtest/gtest.h>

#include "game/core/levels/pattern_generator.hpp"
#include "game/core/levels/seed_generator.hpp"

namespace tessaline::levels {
namespace {

std::shared_ptr<configs::SOPatternDatabase> Database(std::vector<PatternInfoJson> rows) {
    auto db = std::make_shared<configs::SOPatternDatabase>();
    db->patternDatabaseFromJson = std::move(rows);
    return db;
}

// Four columns by two rows, listed row by row: A A B B above A B C C. That makes three A, three B
// and two C, the counts both generators are checked against.
const std::vector<std::string> k4x2{"A", "A", "B", "B", "A", "B", "C", "C"};

TEST(PatternGenerator, GridsFollowTheRowOrderAndCountsComeFromCells) {
    PatternGenerator p(Database({PatternInfoJson(3, 3, {}, k4x2, 4, 2)}));
    p.SetPatternsByJson();
    ASSERT_EQ(p.LevelsPatterns().size(), 1u);
    const auto& grid = p.LevelsPatterns()[0];
    // Cell takes column, then row, so (2, 0) is list index 2 and (3, 1) is index 1 * 4 + 3 = 7.
    EXPECT_EQ(grid.Cell(2, 0), "B");
    EXPECT_EQ(grid.Cell(0, 1), "A");
    EXPECT_EQ(grid.Cell(3, 1), "C");
    EXPECT_EQ(p.GetGroupCount(3, "A"), 3);
    EXPECT_EQ(p.GetGroupCount(3, "B"), 3);
    EXPECT_EQ(p.GetGroupCount(3, "C"), 2);
    EXPECT_EQ(p.GetGroupCount(3, "D"), 0);
    EXPECT_TRUE(p.GeneratePatternInList(99).empty());
}

TEST(PatternGenerator, SkipsARowWhoseCellsDoNotFillItsGrid) {
    // Three cells cannot fill a 2 x 2 grid, so row 1 is dropped whole while row 2 still loads.
    PatternGenerator p(
        Database({PatternInfoJson(1, 1, {}, {"A", "A", "A"}, 2, 2), PatternInfoJson(2, 2, {}, k4x2, 4, 2)}));
    p.SetPatternsByJson();
    ASSERT_EQ(p.LevelsPatterns().size(), 1u);
    EXPECT_EQ(p.LevelsPatterns()[0].Id, 2);
    EXPECT_TRUE(p.GeneratePatternInList(1).empty());
    EXPECT_EQ(p.GetGroupCount(1, "A"), 0);
}

TEST(PatternGenerator, ConvertInMatrixAddsAnAuthoredPattern) {
    PatternGenerator p(Database({}));
    std::vector<std::string> words{"A", "B", "C", "D"};
    p.ConvertInMatrix(2, 2, words, "17");
    ASSERT_EQ(p.LevelsPatterns().size(), 1u);
    EXPECT_EQ(p.LevelsPatterns()[0].Id, 17);
    EXPECT_EQ(p.LevelsPatterns()[0].Cell(1, 1), "D");
    // The call takes the words out of the caller's list, so a caller that needs them again must
    // copy them first.
    EXPECT_TRUE(words.empty());
    std::vector<std::string> more{"A"};
    p.ConvertInMatrix(1, 1, more, "not a number");
    // An id that does not parse as a number adds no pattern and raises no error.
    EXPECT_EQ(p.LevelsPatterns().size(), 1u);
}

std::vector<WordGroup> Groups(std::vector<std::pair<std::string, std::vector<std::string>>> g) {
    std::vector<WordGroup> out;
    for (auto& [name, words] : g)
        out.emplace_back(name, std::vector<Category>{Category("g", "1", name + "cat", words)});
    return out;
}

TEST(SeedGenerator, TheKthCellOfAGroupTakesItsKthWord) {
    auto seed = SeedGenerator::Generate(
        Groups({{"A", {"a1", "a2", "a3"}}, {"B", {"b1", "b2", "b3"}}, {"C", {"c1", "c2"}}}), k4x2);
    EXPECT_EQ(seed, (std::vector<std::string>{"a1", "a2", "b1", "b2", "a3", "b3", "c1", "c2"}));
}

TEST(SeedGenerator, ShortCategoriesUnknownGroupsAndSharedWordsGiveAShortSeed) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::vector<std::string>>> groups;
        std::vector<std::string> expected;
    } cases[] = {
        {"category too short",
         {{"A", {"a1", "a2"}}, {"B", {"b1", "b2", "b3"}}, {"C", {"c1", "c2"}}},
         {"a1", "a2", "b1", "b2", "b3", "c1", "c2"}},
        {"no group C", {{"A", {"a1", "a2", "a3"}}, {"B", {"b1", "b2", "b3"}}}, {"a1", "a2", "b1", "b2", "a3", "b3"}},
        {"word in two groups",
         {{"A", {"x", "a2", "a3"}}, {"B", {"x", "b2", "b3"}}, {"C", {"c1", "c2"}}},
         {"x", "a2", "b2", "b3", "a3", "c1", "c2"}},
    };
    // A missing word leaves no gap: the seed just gets shorter, eight cells giving seven or six
    // words. In the last case x goes to the first A cell, so B moves on to b2 and b3 and has
    // nothing left for its third cell.
    for (const auto& c : cases) EXPECT_EQ(SeedGenerator::Generate(Groups(c.groups), k4x2), c.expected) << c.what;
}

}  // namespace
}  // namespace tessaline::levels
