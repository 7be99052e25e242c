// Connectable pairs and the selection line on the real field: hand-made 4 x 4 layouts where a third tile
// may lie on the link, under both control logics.
#include <algorithm>
#include <functional>
#include <random>

#include "../levels/level_test_support.hpp"
#include "engine/physics2d/geometry.hpp"
#include "engine/ui/layout_rebuilder.hpp"
#include "field_test_support.hpp"
#include "game/core/field/line_renderer_manager.hpp"

namespace tessaline::game::test {
namespace {

std::string T(int i) { return "t" + std::to_string(i); }

// 16 tiles t0..t15 in field order (row i div 4); category "x" holds `pair`, "y" the rest.
levels::LevelInfoPtr Grid(std::vector<int> pair) {
    std::vector<std::string> x, y, order;
    for (int i = 0; i < 16; ++i) {
        order.push_back(T(i));
        (std::find(pair.begin(), pair.end(), i) != pair.end() ? x : y).push_back(T(i));
    }
    return MakeLevel({{"x", x}, {"y", y}}, 4, 16, 4, order);
}

class ConnectablePairsTest : public FieldFixture, public ::testing::WithParamInterface<bool> {};

struct PairCase {
    const char* name;
    int a, b;
    int disabled;  // -1: none
    bool oldLogic, newLogic;
};

TEST_P(ConnectablePairsTest, AThirdTileOnTheLinkBlocksThePair) {
    const bool newLogic = GetParam();
    const PairCase cases[] = {
        {"neighbours in a row", 0, 1, -1, true, true},
        {"one tile between in a row", 0, 2, -1, false, false},
        {"neighbours in a column", 0, 4, -1, true, true},
        {"one tile between in a column", 0, 8, -1, false, false},
        {"the tile between is out of play", 0, 2, 1, true, true},
        {"diagonal neighbours across the gap", 0, 5, -1, true, true},
        {"far corners of the field", 0, 15, -1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Build(newLogic);
        Load(Grid({c.a, c.b}));
        if (c.disabled >= 0) {
            Tile(T(c.disabled))->Disabled();
            Manager().FindAllMatchingWords();
        }
        const bool expected = newLogic ? c.newLogic : c.oldLogic;
        EXPECT_EQ(Service().AllMatchingWords().Contains(T(c.a) + T(c.b)), expected);
        // The literal scan agrees.
        const auto fast = PairKeys();
        Service().FindAllMatchingWordsReference(Service().GettingEnabledWordPresenters(Service().GettingEnableRows(
                                                    Manager().CreatedRowsWithWordPresenter())),
                                                newLogic);
        EXPECT_EQ(PairKeys(), fast);
    }
}

TEST_P(ConnectablePairsTest, PairsAreListedOnceInInputOrderAndEqualKeysKeepTheFirst) {
    Build(GetParam());
    // "ab"+"c" and "a"+"bc" make the same key; the first pair found wins.
    Load(MakeLevel({{"p", {"ab", "c"}}, {"q", {"a", "bc"}}, {"r", {"r1", "r2", "r3", "r4"}}}, 4, 8, 4,
                   {"ab", "c", "a", "bc", "r1", "r2", "r3", "r4"}));
    const auto* tiles = Service().AllMatchingWords().Find("abc");
    ASSERT_NE(tiles, nullptr);
    EXPECT_EQ((*tiles)[0]->Word, "ab");
    EXPECT_EQ((*tiles)[1]->Word, "c");
    for (const auto& [key, pair] : Service().AllMatchingWords()) {
        EXPECT_EQ(key, pair[0]->Word + pair[1]->Word);
        EXPECT_EQ(pair[0]->Category, pair[1]->Category);
    }
}

INSTANTIATE_TEST_SUITE_P(BothControlLogics, ConnectablePairsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? std::string("New") : std::string("Old"); });

class PairSearchEquivalenceTest : public FieldFixture {};

TEST_F(PairSearchEquivalenceTest, TheQuickSearchFindsExactlyTheLiteralScansPairsOnFullFields) {
    Build(true);
    std::mt19937 rng(11);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // 64 tiles, 8 categories of 8, shuffled over the field; some tiles out of play.
        std::vector<std::pair<std::string, std::vector<std::string>>> cats;
        std::vector<std::string> order;
        for (int c = 0; c < 8; ++c) {
            std::vector<std::string> words;
            for (int w = 0; w < 8; ++w) words.push_back("c" + std::to_string(c) + "w" + std::to_string(w));
            order.insert(order.end(), words.begin(), words.end());
            cats.emplace_back("cat" + std::to_string(c), words);
        }
        std::shuffle(order.begin(), order.end(), rng);
        Load(MakeLevel(cats, 4, 64, 4, order));
        for (int k = 0; k < 6; ++k) Manager().AllWordPresenters()[rng() % 64]->Disabled();
        auto tiles = Service().GettingEnabledWordPresenters(
            Service().GettingEnableRows(Manager().CreatedRowsWithWordPresenter()));
        Service().FindAllMatchingWords(tiles, true);
        const MatchingWordsMap fast = Service().AllMatchingWords();
        Service().FindAllMatchingWordsReference(tiles, true);
        EXPECT_EQ(fast, Service().AllMatchingWords());
        EXPECT_FALSE(fast.Empty());
    }
}

TEST_F(PairSearchEquivalenceTest, GeneratedLevelsOpenedInFullAgree) {
    const auto& shipped = levels::test::Shipped::Get();
    auto generator = std::make_shared<levels::LevelGenerator>(
        shipped.generator, std::make_shared<levels::PatternGenerator>(shipped.patterns), shipped.levels, shipped.words,
        shipped.quotes, std::make_shared<levels::LevelFile>(levels::LevelFile::InMemory()));
    generator->SetRandomSeed(3);
    Build(true);
    for (int i = 0; i < 3; ++i) {
        auto level = generator->GenerateLevel("g" + std::to_string(i), false);
        ASSERT_NE(level, nullptr);
        Load(level);
        field->signalBus->Fire<app::signals::GameplaySignal::OpenFullField>();
        engine::ui::LayoutRebuilder::ForceRebuild(scene);
        auto tiles = Service().GettingEnabledWordPresenters(
            Service().GettingEnableRows(Manager().CreatedRowsWithWordPresenter()));
        EXPECT_EQ(tiles.size(), Manager().AllWordPresenters().size());
        Service().FindAllMatchingWords(tiles, true);
        const MatchingWordsMap fast = Service().AllMatchingWords();
        Service().FindAllMatchingWordsReference(tiles, true);
        EXPECT_EQ(fast, Service().AllMatchingWords());
    }
}

// The quick search keeps each pair's answer for the next search and searches again only the pairs a changed
// tile can reach; the answers always equal the literal scan's.
class PairAnswersKeptTest : public FieldFixture {
protected:
    std::vector<Presenter*> InPlay() {
        return Service().GettingEnabledWordPresenters(
            Service().GettingEnableRows(Manager().CreatedRowsWithWordPresenter()));
    }
    // Searches the tiles in play and checks the answer against the literal scan.
    void Search() {
        const auto tiles = InPlay();
        Service().FindAllMatchingWords(tiles, true);
        const MatchingWordsMap fast = Service().AllMatchingWords();
        const auto stats = Service().LastPairSearch();
        Service().FindAllMatchingWordsReference(tiles, true);
        EXPECT_EQ(fast, Service().AllMatchingWords());
        Service().SetAllMatchingWords(fast);
        searched.clear();
        for (const auto& [a, b] : stats.searched) searched.push_back(a->Word + "-" + b->Word);
        kept = stats.kept;
    }
    bool Searched(const std::string& a, const std::string& b) const {
        return std::find(searched.begin(), searched.end(), a + "-" + b) != searched.end();
    }
    // Whether some link between the anchors of a and b passes within probe reach of the capsule.
    static bool Meets(Presenter* a, Presenter* b, engine::scene::Vector2 ca, engine::scene::Vector2 cb, float r) {
        namespace g = engine::physics2d::geometry;
        const float reach = r + GamePlayService::Radius + 1e-3f;
        for (const auto& p : a->Points())
            for (const auto& q : b->Points()) {
                const auto u = p.position.XY(), v = q.position.XY();
                const float d1 = g::Cross(v - u, ca - u), d2 = g::Cross(v - u, cb - u);
                const float d3 = g::Cross(cb - ca, u - ca), d4 = g::Cross(cb - ca, v - ca);
                const bool cross = ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
                const float d = std::min({g::DistanceToSegment(ca, u, v), g::DistanceToSegment(cb, u, v),
                                          g::DistanceToSegment(u, ca, cb), g::DistanceToSegment(v, ca, cb)});
                if (cross || d <= reach) return true;
            }
        return false;
    }
    std::vector<std::string> searched;
    size_t kept = 0;
};

TEST_F(PairAnswersKeptTest, AChangedTileMakesOnlyThePairsItReachesSearchedAgain) {
    Build(true);
    // t0 and t2 pair across t1; the other tiles form a second category with pairs all over the field.
    Load(Grid({0, 2}));
    // The field searched once it was laid out; nothing has changed since.
    Search();
    EXPECT_TRUE(searched.empty());
    EXPECT_GT(kept, 0u);
    EXPECT_FALSE(Service().AllMatchingWords().Contains("t0t2"));

    Presenter* t1 = Tile("t1");
    engine::scene::Vector2 ca, cb;
    float r = 0;
    t1->CapsuleCollider2D()->GetWorldShape(ca, cb, r);
    struct Step {
        const char* name;
        std::function<void()> change;
        bool pairClean;
    } steps[] = {
        {"t1 leaves play", [&] { t1->Disabled(); }, true},
        {"t1's hit shape comes back", [&] { t1->SetColliderState(true); }, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        Search();
        EXPECT_TRUE(Searched("t0", "t2"));
        EXPECT_EQ(Service().AllMatchingWords().Contains("t0t2"), step.pairClean);
        EXPECT_FALSE(Searched("t12", "t13")) << "a pair far from t1";
        EXPECT_GT(kept, 0u);
        for (const auto& [a, b] : Service().LastPairSearch().searched)
            EXPECT_TRUE(Meets(a, b, ca, cb, r)) << a->Word << "-" << b->Word << " does not reach t1";
    }
}

class SelectionLineTest : public FieldFixture {
protected:
    void SetUpLine(bool newLogic) {
        Build(newLogic);
        points = 0;
        subs.push_back(
            field->signalBus->Subscribe<app::signals::LineRendererSignal::SetParameters>([this] { ++points; }));
        Load(Grid({0, 1, 2, 3}));
    }
    int points = 0;
    std::vector<engine::signals::Subscription> subs;
};

TEST_F(SelectionLineTest, OldLogicTakesTheTileUnderTheLinkAndCutsBackOnACrossedChainTile) {
    SetUpLine(false);
    const engine::scene::Color c{0, 0, 1, 1};
    auto chain = Service().DrawLinesBetweenSelectedWords({Tile("t0")}, c, 10);
    EXPECT_EQ(points, 1);
    chain.push_back(Tile("t2"));
    chain = Service().DrawLinesBetweenSelectedWords(chain, c, 10);
    EXPECT_EQ(Words(chain), (std::vector<std::string>{"t0", "t1", "t2"}));
    for (auto* t : chain) EXPECT_EQ(t->CurrentState, WordState::Selected);
    // t2 -> t4 is a clean link; t4 -> t6 crosses t5; then t6 -> t0... keep to the row: t2 -> t3 is clean.
    chain.push_back(Tile("t3"));
    chain = Service().DrawLinesBetweenSelectedWords(chain, c, 10);
    EXPECT_EQ(Words(chain), (std::vector<std::string>{"t0", "t1", "t2", "t3"}));
    // Back from t3 to t1 across t2, a chain tile: every tile resets and the chain becomes [t2, t1].
    chain.push_back(Tile("t1"));
    chain = Service().DrawLinesBetweenSelectedWords(chain, c, 10);
    EXPECT_EQ(Words(chain), (std::vector<std::string>{"t2", "t1"}));
    EXPECT_EQ(Tile("t0")->CurrentState, WordState::Default);
}

TEST_F(SelectionLineTest, OldLogicNeverGrowsPastTheLimit) {
    SetUpLine(false);
    const engine::scene::Color c{0, 0, 1, 1};
    auto chain = Service().DrawLinesBetweenSelectedWords({Tile("t0"), Tile("t3")}, c, 3);
    EXPECT_EQ(Words(chain), (std::vector<std::string>{"t0", "t1", "t3"}));
    EXPECT_EQ(Tile("t2")->CurrentState, WordState::Default);
}

TEST_F(SelectionLineTest, NewLogicInsertsTheTilesOfTheShortestLinkAndCutsToTheLimit) {
    SetUpLine(true);
    const engine::scene::Color c{0, 0, 1, 1};
    auto chain = Service().DrawLinesBetweenSelectedWordsNewMechanic({Tile("t0")}, c, 10, false, false);
    EXPECT_EQ(points, 0);
    EXPECT_EQ(Tile("t0")->CurrentState, WordState::Selected);
    chain = Service().DrawLinesBetweenSelectedWordsNewMechanic({Tile("t0"), Tile("t1")}, c, 10, false, false);
    EXPECT_EQ(Words(chain), (std::vector<std::string>{"t0", "t1"}));
    EXPECT_EQ(points, 2);
    chain = Service().DrawLinesBetweenSelectedWordsNewMechanic({Tile("t0"), Tile("t3")}, c, 10, false, false);
    EXPECT_EQ(Words(chain), (std::vector<std::string>{"t0", "t1", "t2", "t3"}));
    chain = Service().DrawLinesBetweenSelectedWordsNewMechanic({Tile("t0"), Tile("t3")}, c, 3, false, false);
    EXPECT_EQ(Words(chain), (std::vector<std::string>{"t0", "t1", "t2"}));
}

TEST_F(SelectionLineTest, NewLogicLeavesTheHintedPairsLookAlone) {
    SetUpLine(true);
    auto chain =
        Service().DrawLinesBetweenSelectedWordsNewMechanic({Tile("t4"), Tile("t5")}, {0, 1, 0, 1}, 10, false, true);
    EXPECT_EQ(chain.size(), 2u);
    EXPECT_EQ(Tile("t4")->CurrentState, WordState::Default);
    EXPECT_EQ(Tile("t5")->CurrentState, WordState::Default);
}

TEST_F(SelectionLineTest, EachSegmentFillsOnePooledLineAndClearReturnsThemAll) {
    SetUpLine(false);
    auto* lines = field->lines;
    ASSERT_NE(lines, nullptr);
    auto chain = Service().DrawLinesBetweenSelectedWords({Tile("t0"), Tile("t1")}, {1, 0, 0, 1}, 10);
    chain.push_back(Tile("t5"));
    chain = Service().DrawLinesBetweenSelectedWords(chain, {1, 0, 0, 1}, 10);
    EXPECT_EQ(lines->Pool().InUse(), 2u);
    for (auto* l : lines->LineRenderers()) {
        EXPECT_EQ(l->GetPositionCount(), 2);
        EXPECT_EQ(l->startColor, (engine::scene::Color{1, 0, 0, 1}));
    }
    field->signalBus->Fire<app::signals::LineRendererSignal::Clear>();
    EXPECT_EQ(lines->Pool().InUse(), 0u);
    EXPECT_TRUE(lines->LineRenderers().empty());
}

}  // namespace
}  // namespace tessaline::game::test
