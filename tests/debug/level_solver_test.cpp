/*
 * Checks the chain search on small hand-built pair graphs, and the text logged for seeds and
 * levels. Each solver test fills an ordered map from category to tile pairs, passes it in with a
 * length limit and inspects the returned chain. Tiles are told apart by address, so default-built
 * presenters are enough.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "debug/level_solver.hpp"
#include "game/core/words/presenter.hpp"

namespace tessaline::debug {
namespace {

using game::Presenter;
using Pairs = app::save::OrderedMap<std::vector<std::vector<Presenter*>>>;

class LevelSolverTest : public ::testing::Test {
protected:
    LevelSolverTest() {
        for (int i = 0; i < 6; ++i) tiles.push_back(std::make_unique<Presenter>());
    }
    Presenter* T(int i) { return tiles[static_cast<std::size_t>(i)].get(); }
    // Each link of the chain is one of the pairs, and no tile repeats.
    static void ExpectLinked(const SolverChain& chain, const std::vector<std::vector<Presenter*>>& pairs) {
        // Pairs have no direction, so either order of the two tiles counts as a link. Each pair
        // passed in must hold two entries, since both are read.
        for (std::size_t i = 1; i < chain.tiles.size(); ++i) {
            bool found = false;
            for (const auto& p : pairs)
                found |= (p[0] == chain.tiles[i - 1] && p[1] == chain.tiles[i]) ||
                         (p[1] == chain.tiles[i - 1] && p[0] == chain.tiles[i]);
            EXPECT_TRUE(found) << "link " << i;
            for (std::size_t j = 0; j < i; ++j) EXPECT_NE(chain.tiles[j], chain.tiles[i]);
        }
    }
    std::vector<std::unique_ptr<Presenter>> tiles;
};

TEST_F(LevelSolverTest, TakesTheFirstCategoryWithPairsAndItsLongestPathWithinTheLimit) {
    Pairs pairs;
    pairs.Set("Empty", {});
    // A path 0-1-2-3 with a spur 1-4.
    const std::vector<std::vector<Presenter*>> fruit = {{T(0), T(1)}, {T(1), T(4)}, {T(1), T(2)}, {T(2), T(3)}};
    pairs.Set("Fruits", fruit);
    // T(3) is also in Fruits, so a chain mixing categories could reach five tiles, 0-1-2-3-5. The
    // limit of 10 below still expects four.
    pairs.Set("Tools", {{T(5), T(3)}});

    struct Case {
        int maxLength;
        std::size_t expected;
    };
    // The limit counts tiles, not links, and 0 still yields one pair. Both 0-1-2-3 and 4-1-2-3
    // have four tiles, so the test checks size and links rather than one exact path.
    for (const Case c : {Case{2, 2}, Case{3, 3}, Case{4, 4}, Case{10, 4}, Case{0, 2}}) {
        SCOPED_TRACE(c.maxLength);
        auto chain = LevelSolver::LongestChain(pairs, c.maxLength);
        EXPECT_EQ(chain.category, "Fruits");
        EXPECT_EQ(chain.tiles.size(), c.expected);
        ExpectLinked(chain, fruit);
    }
}

TEST_F(LevelSolverTest, NoPairsNoChain) {
    Pairs pairs;
    EXPECT_TRUE(LevelSolver::LongestChain(pairs, 4).tiles.empty());
    // Broken entries (a tile with itself, a null, a lone tile) are no moves.
    pairs.Set("Fruits", {{T(0), T(0)}, {T(1), nullptr}, {T(2)}});
    EXPECT_TRUE(LevelSolver::LongestChain(pairs, 4).tiles.empty());
}

}  // namespace
}  // namespace tessaline::debug

#include "debug/levels_auto_test_log.hpp"

namespace tessaline::debug {
namespace {

TEST(LevelsAutoTestLog, SeedLinesAndTheLevelLine) {
    EXPECT_EQ(LevelsAutoTestLog::SeedLine(12, 8.0f), "\n Seed id: 12, success trying: 80%");
    const std::string seeds = LevelsAutoTestLog::SeedLine(11, 10.0f) + LevelsAutoTestLog::SeedLine(12, 8.0f) +
                              LevelsAutoTestLog::SeedLine(13, 3.0f);
    // 2.1 is the sum of the seed rates, 1.0 + 0.8 + 0.3; divided by 3 seeds it gives 70%.
    EXPECT_EQ(LevelsAutoTestLog::LevelLine("level-a", 2.1f, 3, seeds),
              "Trying count <color=#00FFFF>\"10\"</color> Level id: <color=#00FFFF>\"level-a\"</color>  "
              "Patency: <color=#00FFFF>\"70\" %</color>\n" +
                  seeds + " \n");
    // No seeds: a rate of 0, never NaN.
    EXPECT_NE(LevelsAutoTestLog::LevelLine("x", 0.0f, 0, "").find("\"0\" %"), std::string::npos);
}

}  // namespace
}  // namespace tessaline::debug
