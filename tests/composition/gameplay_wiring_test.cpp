#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/states/app_state_machine.hpp"
#include "app/states/i_screen_flow.hpp"
#include "app/states/level_play_states.hpp"
#include "app/states/menu_states.hpp"
#include "composition/game_object_templates.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/screen_point.hpp"
#include "game/core/field/category_chip_phases.hpp"
#include "game/core/field/field_play.hpp"
#include "game/core/field/field_progress.hpp"
#include "game/core/field/game_field_features.hpp"
#include "game/core/field/game_field_rules.hpp"
#include "game/core/field/game_play_field_manager.hpp"
#include "game/core/field/game_play_service.hpp"
#include "game/core/field/lives.hpp"
#include "game/core/field/plus_button_service.hpp"
#include "game/core/field/row.hpp"
#include "game/core/field/user_field_save.hpp"
#include "game/presentation/tutorials/tutorial_game_play_manager.hpp"
#include "game/core/levels/level_loader.hpp"
#include "game/core/score/combo_service.hpp"
#include "game/core/score/score_rules.hpp"
#include "game/core/score/score_service.hpp"
#include "game/core/views/level_number_presenter.hpp"
#include "game/core/words/presenter.hpp"
#include "support/services/recording_ads_front.hpp"
#include "support/app/app_context_fixture.hpp"
#include "support/composition/full_game_fixture.hpp"
#include "support/game/field_moves.hpp"
#include "support/game/pointer_drag.hpp"

namespace tessaline::composition {
namespace {

namespace sig = app::signals;
using G = sig::GameplaySignal;

// The running game, entered from the main menu of a returning player into GameplayState and played through
// the scene's pointer.
class FullGamePlayTest : public testing::FullGameFixture {
protected:
    void SetUp() override {
        app->store->SetString("user", R"({"tutorial_finished": true, "current_level_index": 2})");
        Start();
    }
};

TEST_F(FullGamePlayTest, TheRulesAreBoundAndTheGameObjectCarriesTheFieldAndItsRules) {
    auto& c = app->Container();
    EXPECT_NE(std::dynamic_pointer_cast<game::score::ScoreService>(c.Resolve<app::ports::score::IScoreService>()),
              nullptr);
    EXPECT_EQ(c.Resolve<app::ports::score::IScoreService>(), std::static_pointer_cast<app::ports::score::IScoreService>(
                                                                 c.Resolve<app::ports::score::IScoreService>()));
    EXPECT_NE(std::dynamic_pointer_cast<game::score::ComboService>(c.Resolve<app::ports::score::IComboService>()),
              nullptr);
    EXPECT_NE(
        std::dynamic_pointer_cast<game::field::IndicatorService>(c.Resolve<app::ports::indicator::IndicatorService>()),
        nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<game::field::PlusButtonService>(c.Resolve<game::field::IPlusButtonService>()),
              nullptr);
    // The field's collaborators: the game's adapters over the save, the remote settings and the screens.
    EXPECT_NE(std::dynamic_pointer_cast<game::field::UserFieldSave>(c.Resolve<game::field::IFieldSave>()), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<game::field::GameFieldRules>(c.Resolve<game::field::IFieldRules>()), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<game::presentation::TutorialGamePlayManager>(
                  c.Resolve<game::field::IFieldTutorial>()),
              nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<game::field::GameFieldFeatures>(c.Resolve<game::field::IFieldFeatures>()),
              nullptr);
    // One gameplay service: the field's and the container's, over the running scene.
    EXPECT_EQ(Manager().Service(), service);
    EXPECT_EQ(c.Resolve<GameObjectTemplates>()->Manager(), &Manager());
    // The field is a scene object: the container serves no handle to it.
    EXPECT_FALSE(c.HasBinding<game::IGamePlayFieldHandler>());
    // The level loaded under the field asked the game's ads front for the banner.
    auto ads = std::dynamic_pointer_cast<tessaline::testing::RecordingAdsFront>(
        c.Resolve<app::ports::ads::AdsServiceDecorator>());
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(std::static_pointer_cast<app::ports::ads::IBannerAds>(ads), c.Resolve<app::ports::ads::IBannerAds>());
    EXPECT_GT(ads->bannerRequests, 0);
    EXPECT_EQ(game->Field()->game->GetComponent<game::FieldPlay>(), game->Play());
    EXPECT_EQ(&game->Play()->Boosters(), c.Resolve<game::BoosterGamePlayManager>().get());
    EXPECT_EQ(&game->Field()->game->GetScene(), &Scene());
    // Drawn beneath the screens.
    EXPECT_LT(game->Field()->canvas->GetComponent<engine::ui::Canvas>()->sortingOrder, 0);
}

TEST_F(FullGamePlayTest, TheSavedLevelPlaysToItsWinAndTheScoreIsItsPeriodBest) {
    auto correct = Record<G::CorrectWordSelected>();
    auto completed = Record<G::LevelCompleted>();
    auto groups = Record<G::WordsGroupCompleted>();
    auto scores = Record<sig::ScoreComboSignals::UpdateCurrentLevelScore>();
    EnterLevel();
    const auto level = loader->LevelInfo();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(Manager().LevelInfo(), level);

    // A chain of three merges into its last tile, which shows the three words it holds.
    auto chain = CorrectChain(3);
    ASSERT_EQ(chain.size(), 3u);
    Drag(chain);
    ASSERT_EQ(correct->size(), 1u);
    EXPECT_TRUE(chain.back()->GroupState);
    EXPECT_EQ(chain.back()->CollectedWordsCount, 3);
    EXPECT_FALSE(IsInPlay(chain.front()));
    ASSERT_EQ(scores->size(), 1u);
    EXPECT_EQ(scores->back().Score, game::score::ChainPrice(3, 10));

    for (int turn = 0; turn < 80 && completed->empty(); ++turn) {
        auto next = CorrectChain(4);

        if (!next.empty())
            Drag(next);
        else if (Manager().WordsPlus() > 0)
            PlusClick();
        else
            break;
    }
    ASSERT_EQ(completed->size(), 1u);
    EXPECT_EQ(groups->size(), level->Categories().size());
    EXPECT_TRUE(InPlay().empty());
    EXPECT_EQ(lifes->Count().Value(), 4);

    // The level's running score becomes today's, this week's, this month's and the all-time best.
    const int total = scores->back().Score;
    auto score = app->Container().Resolve<app::ports::score::IScoreService>();
    for (const auto& best : {score->TodayScore(), score->WeeklyScore(), score->MonthlyScore(), score->AllTimeScore()})
        EXPECT_EQ(best, (app::ports::score::ScoreViewData{true, total}));
    ASSERT_TRUE(Driver().RunUntil([&] { return machine->IsCurrent<app::states::LevelCompleteState>(); }, 600));
    EXPECT_EQ(user->LevelIndex(), 3);
}

TEST_F(FullGamePlayTest, WrongChainsSpendTheLivesAndTheLastOneFiresNoLivesLeft) {
    auto noLives = Record<G::NoLivesLeft>();
    EnterLevel();
    const int start = lifes->Count().Value();
    ASSERT_EQ(start, 4);
    for (int left = start - 1; left >= 0; --left) {
        auto pair = WrongPair();
        ASSERT_EQ(pair.size(), 2u);
        Drag(pair);
        EXPECT_EQ(lifes->Count().Value(), left);
        EXPECT_TRUE(IsInPlay(pair[0]) && IsInPlay(pair[1]));
    }
    // The last one ends the level on the fail road (the field's refusal of input at no lives is a field
    // test).
    EXPECT_EQ(noLives->size(), 1u);
}

TEST_F(FullGamePlayTest, ALevelLeftHalfWayResumesAfterARestartWithItsTilesGroupsLivesAndPluses) {
    EnterLevel();
    const std::string id = loader->LevelInfo()->Id();
    ASSERT_GT(Manager().WordsPlus(), 0);
    PlusClick();
    const int plusesLeft = Manager().WordsPlus();
    Drag(CorrectChain(3));
    Drag(WrongPair());
    auto group = CorrectChain(2);
    ASSERT_FALSE(group.empty());
    Drag(group);
    const auto before = Tiles();
    const int lives = lifes->Count().Value();
    ASSERT_EQ(lives, 3);

    Restart();
    EnterLevel();
    EXPECT_EQ(loader->LevelInfo()->Id(), id);
    EXPECT_EQ(Tiles(), before);
    EXPECT_EQ(lifes->Count().Value(), lives);
    EXPECT_EQ(Manager().WordsPlus(), plusesLeft);
    size_t inPlay = 0;
    for (const auto& t : before) inPlay += t.IsDisabled ? 0 : 1;
    EXPECT_EQ(InPlay().size(), inPlay);
    // Play goes on from the restored field.
    auto next = CorrectChain(2);
    ASSERT_FALSE(next.empty());
    Drag(next);
    EXPECT_TRUE(next.back()->GroupState);
}

TEST_F(FullGamePlayTest, AHintLightsAPairOfOneCategoryAndTheNextTouchWithdrawsIt) {
    EnterLevel();
    auto& boosters = game->Play()->Boosters();
    // The pair search of the set-up found the pairs of the laid-out field.
    EXPECT_FALSE(service->AllMatchingWords().Empty());
    bus->Fire<sig::BoosterSignal::BoosterApplied>();
    const auto pair = boosters.WordsByHintBoosterUsed();
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_EQ(pair[0]->Category, pair[1]->Category);
    EXPECT_TRUE(IsShownInPlay(pair[0]) && IsShownInPlay(pair[1]));
    EXPECT_TRUE(boosters.IsBoosterUsed);

    // Joining the hinted pair withdraws the hint first and merges the pair.
    Drag(pair);
    EXPECT_FALSE(boosters.IsBoosterUsed);
    EXPECT_TRUE(boosters.WordsByHintBoosterUsed().empty());
    EXPECT_TRUE(pair[1]->GroupState);
}

TEST_F(FullGamePlayTest, AShuffleRegroupsTheTilesByCategoryAndTheLevelComesBackInThatOrder) {
    EnterLevel();
    const std::string id = loader->LevelInfo()->Id();
    auto chain = CorrectChain(2);
    ASSERT_FALSE(chain.empty());
    Drag(chain);
    const auto before = Tiles();
    auto unloaded = Record<G::LevelUnloaded>();

    bus->Fire<sig::ShuffleBoosterSignals::ShuffleWords>();
    Settle();
    EXPECT_EQ(unloaded->size(), 1u);
    ASSERT_TRUE(loader->HasLevelLoaded());
    EXPECT_EQ(loader->LevelInfo()->Id(), id);
    // The same tiles, groups kept, shown ones now grouped by category in the order the categories first
    // appear.
    auto after = Tiles();
    ASSERT_EQ(after.size(), before.size());
    auto key = [](const app::save::WordInfo& t) { return t.Word; };
    std::vector<std::string> a, b;
    for (const auto& t : before) a.push_back(key(t));
    for (const auto& t : after) b.push_back(key(t));
    EXPECT_NE(a, b);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
    EXPECT_TRUE(chain.back()->GroupState ||
                std::any_of(after.begin(), after.end(), [](const auto& t) { return t.GroupState; }));
    std::vector<std::string> seen;
    std::string last;
    for (auto* tile : Manager().AllWordPresenters()) {
        if (tile->IsDisabled || !tile->GetSceneObject().IsActiveInHierarchy() || tile->Category == last) continue;
        EXPECT_EQ(std::find(seen.begin(), seen.end(), tile->Category), seen.end()) << tile->Category << " split";
        seen.push_back(last = tile->Category);
    }
    // The field plays on after the reload.
    auto next = CorrectChain(2);
    ASSERT_FALSE(next.empty());
    Drag(next);
    EXPECT_TRUE(next.back()->GroupState);
}

// A shuffle before any turn was saved: the reload keeps the level and the lives it had.
TEST_F(FullGamePlayTest, AShuffleBeforeTheFirstTurnKeepsTheLevelAndItsLives) {
    auto noLives = Record<G::NoLivesLeft>();
    EnterLevel();
    const std::string id = loader->LevelInfo()->Id();
    const int index = user->LevelIndex();
    const int lives = lifes->Count().Value();
    ASSERT_GT(lives, 0);

    bus->Fire<sig::ShuffleBoosterSignals::ShuffleWords>();
    Settle();
    ASSERT_TRUE(loader->HasLevelLoaded());
    EXPECT_EQ(loader->LevelInfo()->Id(), id);
    EXPECT_EQ(user->LevelIndex(), index);
    EXPECT_EQ(lifes->Count().Value(), lives);
    EXPECT_TRUE(noLives->empty());
    auto next = CorrectChain(2);
    ASSERT_FALSE(next.empty());
    Drag(next);
    EXPECT_TRUE(next.back()->GroupState);
}

// The views on the Game object take the game's services: the level label fills in once the level loads.
TEST_F(FullGamePlayTest, TheGameObjectsLevelLabelShowsTheLevelAfterLoad) {
    EnterLevel();
    auto labels = game->Field()->game->GetComponentsInChildren<game::views::LevelNumberPresenter>(true);
    ASSERT_FALSE(labels.empty());
    const std::string index = std::to_string(user->LevelIndex());
    for (auto* label : labels) {
        ASSERT_NE(label->text, nullptr);
        ASSERT_TRUE(Driver().RunUntil([&] { return label->text->GetText().find(index) != std::string::npos; }, 900))
            << '"' << label->text->GetText() << '"';
    }
}

}  // namespace
}  // namespace tessaline::composition
