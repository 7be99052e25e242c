// The field laid out in a real scene: rows, the reveal queue, tile kinds and pools.
#include <algorithm>

#include "../levels/level_test_support.hpp"
#include "app/config/config_providers.hpp"
#include "app/save/user_fixture.hpp"
#include "field_test_support.hpp"
#include "game/core/field/game_field.hpp"
#include "game/core/field/game_field_logic.hpp"
#include "game/core/field/row_pool.hpp"
#include "game/core/field/word_pool.hpp"
#include "game/core/views/level_number_presenter.hpp"
#include "game/core/words/garbage_word_presenter.hpp"
#include "game/core/words/group_state.hpp"

namespace tessaline::game::test {
namespace {

std::vector<std::pair<std::string, std::vector<std::string>>> FourByFour() {
    return {{"fruit", {"apple", "pear", "plum", "fig"}},
            {"tree", {"oak", "ash", "elm", "yew"}},
            {"fish", {"cod", "eel", "carp", "pike"}},
            {"bird", {"owl", "jay", "wren", "kite"}}};
}

class FieldLayoutTest : public FieldFixture {};

TEST_F(FieldLayoutTest, SixteenWordsShowTheLastTwoRowsAndQueueTheOthers) {
    Build(false);
    Load(MakeLevel(FourByFour(), 4, 8));
    auto& m = Manager();
    ASSERT_EQ(m.CreatedRowsWithWordPresenter().size(), 4u);
    const auto& rows = m.CreatedRowsWithWordPresenter();
    // Tile i sits in row i div 4, in field order.
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < 4; ++c) EXPECT_EQ(rows[r]->WordPresenters()[c], m.AllWordPresenters()[r * 4 + c]);
    EXPECT_FALSE(rows[0]->GetSceneObject().IsActiveSelf());
    EXPECT_FALSE(rows[1]->GetSceneObject().IsActiveSelf());
    EXPECT_TRUE(rows[2]->GetSceneObject().IsActiveSelf());
    EXPECT_TRUE(rows[3]->GetSceneObject().IsActiveSelf());
    ASSERT_EQ(m.CreatedRows().size(), 2u);
    EXPECT_EQ(m.CreatedRows()[0], rows[1]);
    EXPECT_EQ(m.CreatedRows()[1], rows[0]);
    EXPECT_EQ(m.WordsPlus(), 2);
    // Rows are stacked by the layout: a later row lies lower on the screen.
    EXPECT_GT(rows[2]->GetTransform().GetPosition().y, rows[3]->GetTransform().GetPosition().y);
    for (auto* t : m.AllWordPresenters()) {
        EXPECT_EQ(t->CurrentState, WordState::Default);
        EXPECT_FALSE(t->IsDisabled);
        EXPECT_FALSE(t->Category.empty());
        EXPECT_EQ(t->LocalizedWord(), t->Word);
    }
    EXPECT_EQ(Service().GettingEnabledWordPresenters(Service().GettingEnableRows(rows)).size(), 8u);
}

TEST_F(FieldLayoutTest, VisibleRowsFollowWordsOnStartDivColumns) {
    struct Case {
        int wordsOnStart;
        size_t visible;
    };
    for (Case c : {Case{6, 1}, Case{4, 1}, Case{16, 4}, Case{40, 4}}) {
        SCOPED_TRACE(c.wordsOnStart);
        Build(false);
        Load(MakeLevel(FourByFour(), 4, c.wordsOnStart));
        size_t active = 0;
        for (auto* r : Manager().CreatedRowsWithWordPresenter()) active += r->GetSceneObject().IsActiveSelf();
        EXPECT_EQ(active, c.visible);
        field->signalBus->Fire<app::signals::GameplaySignal::LevelUnloaded>();
    }
}

TEST_F(FieldLayoutTest, OpeningTheFullFieldRevealsEveryBatchAndSpendsThePlusButton) {
    Build(false);
    int viewCount = -1;
    bool viewState = true;
    auto sub = field->signalBus->Subscribe<app::signals::PlusButtonSignal::PlusButtonUpdateView>(
        [&](const app::signals::PlusButtonSignal::PlusButtonUpdateView& s) {
            viewState = s.State;
            viewCount = s.PlusCount;
        });
    Load(MakeLevel(FourByFour(), 4, 4));
    EXPECT_EQ(Manager().WordsPlus(), 3);
    field->signalBus->Fire<app::signals::GameplaySignal::OpenFullField>();
    for (auto* r : Manager().CreatedRowsWithWordPresenter()) EXPECT_TRUE(r->GetSceneObject().IsActiveSelf());
    EXPECT_TRUE(Manager().CreatedRows().empty());
    EXPECT_EQ(Manager().CreatedRowsWithWordPresenter().size(), 4u);
    EXPECT_EQ(Manager().WordsPlus(), 0);
    EXPECT_FALSE(viewState);
    EXPECT_EQ(viewCount, 0);
}

TEST_F(FieldLayoutTest, AWordOfTwoCategoriesTakesTheFirstAndATrashCanIsAGarbageTile) {
    Build(false);
    auto level = MakeLevel({{"fruit", {"apple", "pear", "plum", "fig"}},
                            {"trashCategory", {"sock", "can", "cup", "lidTrashCan"}},
                            {"tree", {"oak", "ash", "elm", "yew"}},
                            {"fish", {"cod", "eel", "carp", "pike"}}},
                           4, 16);
    Load(level);
    Presenter* can = Tile("lidTrashCan");
    ASSERT_NE(can, nullptr);
    auto* garbage = dynamic_cast<GarbageWordPresenter*>(can);
    ASSERT_NE(garbage, nullptr);
    EXPECT_EQ(can->Category, "trashCategory");
    EXPECT_TRUE(can->IsTrashCan);
    EXPECT_TRUE(can->GroupState);
    EXPECT_EQ(can->LocalizedWord(), "lid");
    // A fresh trash can shows 0 of the other trash words.
    EXPECT_EQ(garbage->GroupCount(), 3);
    auto* badge = dynamic_cast<GarbageGroupStateView*>(can->groupStateView);
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(badge->garbageGroupText, nullptr);
    EXPECT_EQ(badge->garbageGroupText->GetText(), "0/3");
    EXPECT_NE(dynamic_cast<GarbageWordPresenter*>(Tile("sock")), nullptr);
    EXPECT_NE(dynamic_cast<WordPresenter*>(Tile("oak")), nullptr);
    EXPECT_EQ(Service().GetAllCategoriesFromLevel().Find("trashCategory")
                  ? *Service().GetAllCategoriesFromLevel().Find("trashCategory")
                  : -1,
              3);
}

TEST_F(FieldLayoutTest, CategoryColoursComeFromThePaletteAndTheTrashCategoryUsesUpItsPlace) {
    Build(false);
    field->colorConfig->colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    Load(MakeLevel({{"fruit", {"apple", "pear", "plum", "fig"}},
                    {"trashCategory", {"sock", "can", "cup", "lidTrashCan"}},
                    {"tree", {"oak", "ash", "elm", "yew"}},
                    {"fish", {"cod", "eel", "carp", "pike"}}},
                   4, 16));
    EXPECT_EQ(Tile("apple")->CategoryColor, (engine::scene::Color{1, 0, 0, 1}));
    EXPECT_EQ(Tile("oak")->CategoryColor, (engine::scene::Color{0, 0, 1, 1}));
    // Past the palette: the first colour.
    EXPECT_EQ(Tile("cod")->CategoryColor, (engine::scene::Color{1, 0, 0, 1}));
    EXPECT_EQ(Tile("sock")->CategoryColor.a, 0.f);
    const auto enabled = Service().GettingEnabledCategories();
    EXPECT_EQ(enabled, (std::vector<std::string>{"fruit", "tree", "fish"}));
}

TEST_F(FieldLayoutTest, ASecondLoadReturnsEveryTileToItsOwnPoolAndReusesThem) {
    Build(false);
    auto* pool = Manager().wordPool;
    const size_t plain = pool->Count(WordPool::Kind::Plain), tutorial = pool->Count(WordPool::Kind::Tutorial);
    // A 3-column (tutorial kind) level, then a normal one, then the tutorial one again.
    auto tutorialLevel = MakeLevel({{"fruit", {"apple", "pear", "plum"}}, {"tree", {"oak", "ash", "elm"}}}, 3, 6);
    Load(tutorialLevel);
    for (auto* t : Manager().AllWordPresenters()) EXPECT_EQ(pool->KindOf(*t), WordPool::Kind::Tutorial);
    Load(MakeLevel(FourByFour(), 4, 16));
    for (auto* t : Manager().AllWordPresenters()) EXPECT_EQ(pool->KindOf(*t), WordPool::Kind::Plain);
    Load(tutorialLevel);
    Load(MakeLevel(FourByFour(), 4, 16));
    EXPECT_EQ(pool->Count(WordPool::Kind::Plain), plain);
    EXPECT_EQ(pool->Count(WordPool::Kind::Tutorial), tutorial);
    EXPECT_EQ(Manager().AllWordPresenters().size(), 16u);
    for (auto* t : Manager().AllWordPresenters()) EXPECT_TRUE(t->GetSceneObject().IsActiveInHierarchy());
}

TEST_F(FieldLayoutTest, BorrowingPastThePoolSizeMakesTilesThatAreReusedLater) {
    Build(false);
    auto* pool = Manager().wordPool;
    const size_t before = pool->Count(WordPool::Kind::Plain);
    std::vector<std::pair<std::string, std::vector<std::string>>> many;
    for (int c = 0; c < 6; ++c) {
        std::vector<std::string> words;
        for (int w = 0; w < 4; ++w) words.push_back("w" + std::to_string(c) + "_" + std::to_string(w));
        many.emplace_back("c" + std::to_string(c), words);
    }
    Load(MakeLevel(many, 4, 24));
    const size_t grown = pool->Count(WordPool::Kind::Plain);
    EXPECT_EQ(grown, std::max<size_t>(before, 24));
    Load(MakeLevel(many, 4, 24));
    EXPECT_EQ(pool->Count(WordPool::Kind::Plain), grown);
}

// What a player sees of one laid-out tile.
struct TileView {
    std::string word, category, parent;
    bool active;
    float x, y;
    WordState state;
    bool garbage;  // made from the trash template
    bool operator==(const TileView&) const = default;
};
void PrintTo(const TileView& v, std::ostream* os) {
    *os << v.word << " (" << v.category << ") under " << v.parent << (v.active ? " active" : " inactive") << " at "
        << v.x << "," << v.y << " state " << static_cast<int>(v.state) << (v.garbage ? " trash" : "");
}

std::vector<TileView> Views(const std::vector<Presenter*>& tiles) {
    std::vector<TileView> out;
    for (auto* t : tiles) {
        const auto p = t->GetTransform().GetPosition();
        const auto* parent = t->GetSceneObject().GetParent();
        out.push_back({t->Word, t->Category, parent ? parent->GetName() : "", t->GetSceneObject().IsActiveInHierarchy(),
                       p.x, p.y, t->CurrentState, dynamic_cast<GarbageWordPresenter*>(t) != nullptr});
    }
    return out;
}

bool Injected(const Presenter& t) {
    const auto& s = t.Services();
    return s.SignalBus && s.GameplayWordConfig && s.Rules && s.Tutorial && s.Save && s.Tiles;
}

TEST_F(FieldLayoutTest, ALevelLoadedBeforeThePoolsAreFullLooksAsWithFullPools) {
    struct Case {
        const char* name;
        int columns;
        std::vector<std::pair<std::string, std::vector<std::string>>> categories;
        int wordsOnStart;
    };
    std::vector<std::pair<std::string, std::vector<std::string>>> many;
    for (int c = 0; c < 6; ++c) {
        std::vector<std::string> words;
        for (int w = 0; w < 4; ++w) words.push_back("w" + std::to_string(c) + "_" + std::to_string(w));
        many.emplace_back("c" + std::to_string(c), words);
    }
    const std::vector<Case> cases = {
        {"plain", 4, FourByFour(), 16},
        {"past the pool size", 4, many, 24},
        {"tutorial kind", 3, {{"fruit", {"apple", "pear", "plum"}}, {"tree", {"oak", "ash", "elm"}}}, 6},
        {"with a trash can",
         4,
         {{"fruit", {"apple", "pear", "plum", "fig"}}, {"trashCategory", {"sock", "can", "cup", "lidTrashCan"}}},
         8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        poolFillPerFrame = 0;
        Build(false);
        Load(MakeLevel(c.categories, c.columns, c.wordsOnStart));
        const auto expected = Views(Manager().AllWordPresenters());
        ASSERT_FALSE(expected.empty());
        // Laid out in the frame the field was built in, with nothing made yet.
        poolFillPerFrame = 4;
        Build(false);
        ASSERT_FALSE(Manager().wordPool->Filled());
        Load(MakeLevel(c.categories, c.columns, c.wordsOnStart));
        EXPECT_EQ(Views(Manager().AllWordPresenters()), expected);
        for (auto* t : Manager().AllWordPresenters()) EXPECT_TRUE(Injected(*t)) << t->Word;
    }
}

TEST_F(FieldLayoutTest, PoolsFilledOverFramesEndAtTheirSizeCountingBorrowedTiles) {
    poolFillPerFrame = 4;
    Build(false);
    auto* pool = Manager().wordPool;
    auto* rows = Manager().rowPool;
    const std::vector<WordPool::Kind> kinds = {WordPool::Kind::Plain, WordPool::Kind::Tutorial, WordPool::Kind::Quote,
                                               WordPool::Kind::Garbage};
    for (auto k : kinds) EXPECT_EQ(pool->Count(k), 0u);
    EXPECT_EQ(rows->Count(false) + rows->Count(true), 0u);
    // A level of 24 plain tiles early on: the filling counts them and makes no more plain ones.
    std::vector<std::pair<std::string, std::vector<std::string>>> many;
    for (int c = 0; c < 6; ++c)
        many.emplace_back("c" + std::to_string(c), std::vector<std::string>{"a", "b", "c", "d"});
    Load(MakeLevel(many, 4, 24), 1);
    driver.RunFrames(60);
    ASSERT_TRUE(pool->Filled());
    ASSERT_TRUE(rows->Filled());
    const size_t size = static_cast<size_t>(pool->poolSize);
    EXPECT_EQ(pool->Count(WordPool::Kind::Plain), std::max<size_t>(size, 24));
    for (auto k : {WordPool::Kind::Tutorial, WordPool::Kind::Quote, WordPool::Kind::Garbage})
        EXPECT_EQ(pool->Count(k), size);
    EXPECT_EQ(rows->Count(true), static_cast<size_t>(rows->poolSize));
    // Parked tiles are inactive and injected.
    for (auto* parking : {pool->parent, pool->parentTutorial})
        for (auto* t : parking->GetComponentsInChildren<Presenter>(true)) {
            EXPECT_FALSE(t->GetSceneObject().IsActiveSelf());
            EXPECT_TRUE(Injected(*t));
        }
    // A field torn down while its pools fill: the filling ends with it.
    Build(false);
    driver.RunFrames(2);
    Build(false);
    driver.RunFrames(30);
    EXPECT_TRUE(Manager().wordPool->Filled());
}

TEST_F(FieldLayoutTest, RowsWhoseTilesAreAllOutOfPlayAreHidden) {
    Build(false);
    Load(MakeLevel(FourByFour(), 4, 16));
    Row* last = Manager().CreatedRowsWithWordPresenter().back();
    for (auto* t : last->WordPresenters()) t->Disabled();
    Manager().CheckRowHide(false);
    EXPECT_FALSE(last->GetSceneObject().IsActiveSelf());
    for (auto* t : last->WordPresenters()) EXPECT_TRUE(t->GetSceneObject().IsActiveSelf());
    // Restoring outside the tutorial switches the tiles off first.
    Row* other = Manager().CreatedRowsWithWordPresenter()[2];
    for (auto* t : other->WordPresenters()) t->Disabled();
    Manager().CheckRowHide(true);
    EXPECT_FALSE(other->GetSceneObject().IsActiveSelf());
    for (auto* t : other->WordPresenters()) EXPECT_FALSE(t->GetSceneObject().IsActiveSelf());
    EXPECT_TRUE(Manager().CreatedRowsWithWordPresenter()[1]->GetSceneObject().IsActiveSelf());
}

TEST_F(FieldLayoutTest, TheBackdropGridFollowsTheGameFieldSetting) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        Build(false);
        field->settings->game_field = on;
        Load(MakeLevel(FourByFour(), 4, 10));
        auto* base = dynamic_cast<BaseGameField*>(Manager().ActiveGameField());
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->FieldBackground()->GetSceneObject().IsActiveSelf(), on);
        EXPECT_EQ(base->FieldBackground()->RowCount(), 3u);
    }
}

TEST_F(FieldLayoutTest, ALevelWithoutALayoutForItsTypeOrUnplayableIsRefusedWithoutACrash) {
    Build(false);
    auto broken = MakeLevel(FourByFour(), 4, 8);
    broken->columnGrid = 0;
    Load(broken);
    EXPECT_TRUE(Manager().AllWordPresenters().empty());
    Load(MakeLevel(FourByFour(), 4, 8));
    EXPECT_EQ(Manager().AllWordPresenters().size(), 16u);
}

TEST_F(FieldLayoutTest, AuthoredAndGeneratedLevelsLayOutCompletely) {
    const auto& shipped = levels::test::Shipped::Get();
    std::vector<levels::LevelInfoPtr> levels;
    for (size_t i = 0; i < shipped.levels->defaultLevels.size() && i < 6; ++i)
        levels.push_back(std::make_shared<levels::LevelInfo>(*shipped.levels->defaultLevels[i]));
    auto generator = std::make_shared<levels::LevelGenerator>(
        shipped.generator, std::make_shared<levels::PatternGenerator>(shipped.patterns), shipped.levels, shipped.words,
        shipped.quotes, std::make_shared<levels::LevelFile>(levels::LevelFile::InMemory()));
    generator->SetRandomSeed(7);
    for (int i = 0; i < 3; ++i)
        if (auto g = generator->GenerateLevel("generated-" + std::to_string(i), false)) levels.push_back(g);
    ASSERT_GE(levels.size(), 4u);
    Build(true);
    for (auto& level : levels) {
        SCOPED_TRACE(level->Id());
        Load(level);
        const auto& m = Manager();
        const int columns = level->ColumnGrid();
        const size_t words = level->GetSeed(level->SeedId())->Words().size();
        ASSERT_EQ(m.AllWordPresenters().size(), words);
        EXPECT_EQ(m.CreatedRowsWithWordPresenter().size(), (words + columns - 1) / columns);
        const size_t visible =
            std::min<size_t>(level->WordsOnStart() / columns, m.CreatedRowsWithWordPresenter().size());
        EXPECT_EQ(m.CreatedRowsWithWordPresenter().size() - m.CreatedRows().size(), visible);
        for (auto* t : m.AllWordPresenters()) EXPECT_FALSE(t->Category.empty()) << t->Word;
        // Visible tiles do not overlap: their hit shapes' centres are apart by more than the probe.
        auto tiles =
            Service().GettingEnabledWordPresenters(Service().GettingEnableRows(m.CreatedRowsWithWordPresenter()));
        for (size_t i = 0; i < tiles.size(); ++i)
            for (size_t j = i + 1; j < tiles.size(); ++j)
                EXPECT_GT(engine::scene::Vector2::Distance(tiles[i]->capsuleCollider2D->GetWorldCentre(),
                                                           tiles[j]->capsuleCollider2D->GetWorldCentre()),
                          0.3f);
        // The reveal queue's rows are off, the shown ones on.
        for (auto* r : m.CreatedRows()) EXPECT_FALSE(r->GetSceneObject().IsActiveSelf());
        EXPECT_FALSE(Service().AllMatchingWords().Empty());
    }
}

class FieldViewsTest : public FieldFixture, public app::save::testing::UserFixture {};

TEST_F(FieldViewsTest, TheGamesViewsGetTheirServicesBeforeTheyAreEnabled) {
    std::shared_ptr<app::save::User> user(MakeUser().release());
    user->SetIsTutorialFinished(true);  // the tutorial level shows no number
    user->SetLevelIndex(4);
    views::LevelNumberPresenter* label = nullptr;
    injectViews = [&](engine::scene::SceneObject& game) {
        label = game.GetComponentInChildren<views::LevelNumberPresenter>(true);
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->IsActiveAndEnabled());
        label->Inject(user, nullptr);
        label->SetLookup([](std::string key) -> engine::tasks::Task<std::string> { co_return key; });
    };
    Build(false);
    ASSERT_NE(label, nullptr);
    driver.RunFor(400);
    ASSERT_NE(label->text, nullptr);
    EXPECT_EQ(label->text->GetText(), "Level 4");
}

}  // namespace
}  // namespace tessaline::game::test
