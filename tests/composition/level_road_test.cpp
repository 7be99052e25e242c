// The road through a level in the running game: the level-play states with the real gameplay screen, the
// field, the save and the analytics stand-in. A fresh start to the first win, a loss by lives and the
// restart, no moves and the shuffle, a level left half-way and resumed after the game starts again.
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
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/layout_rebuilder.hpp"
#include "engine/ui/screen_point.hpp"
#include "game/core/field/field_play.hpp"
#include "game/core/field/game_play_field_manager.hpp"
#include "game/core/field/lives.hpp"
#include "game/core/field/plus_button_view.hpp"
#include "game/core/field/row.hpp"
#include "game/core/levels/level_loader.hpp"
#include "game/core/words/presenter.hpp"
#include "game/presentation/booster_button.hpp"
#include "game/presentation/gameplay_ui.hpp"
#include "game/presentation/hint_no_more_groups_view.hpp"
#include "game/presentation/lifes_view.hpp"
#include "services/ads/placeholder_ads.hpp"
#include "support/app/app_context_fixture.hpp"
#include "support/composition/full_game_fixture.hpp"
#include "support/app/tutorial_walkthrough.hpp"
#include "support/game/field_moves.hpp"
#include "support/game/pointer_drag.hpp"

namespace tessaline::composition {

namespace keys = app::content::screen_keys;
namespace {

namespace sig = app::signals;
using G = sig::GameplaySignal;
using app::states::GameplayState;
using app::states::LevelCompleteState;
using app::states::MainMenuState;

class LevelRoadTest : public testing::FullGameFixture {
protected:
    void Resolve() override { ads = app->Container().Resolve<services::ads::PlaceholderAds>(); }
    void Release() override { ads.reset(); }

    bool FieldShown() {
        auto* canvas = game->Field()->canvas->GetComponent<engine::ui::Canvas>();
        return canvas && canvas->IsEnabled();
    }
    // Plays the loaded level until the field reports the win; false when it could not.
    bool PlayToWin(const std::shared_ptr<std::vector<G::LevelCompleted>>& completed) {
        for (int turn = 0; turn < 120 && completed->empty(); ++turn) {
            auto next = CorrectChain(4);
            if (!next.empty())
                Drag(next);
            else if (Manager().WordsPlus() > 0)
                PlusClick();
            else
                return false;
        }
        return !completed->empty();
    }
    // Taps the shown button of that name under the screen of that name; false when there is none.
    bool Tap(const std::string& screen, const std::string& button) {
        for (auto* b : Scene().FindObjectsOfType<engine::ui::Button>()) {
            auto& o = b->GetSceneObject();
            if (o.GetName() != button || !o.IsActiveInHierarchy()) continue;
            bool under = false;
            for (auto* p = o.GetParent(); p && !under; p = p->GetParent()) under = p->GetName() == screen;
            if (!under) continue;
            engine::input::ScriptedPointer pointer(engine::input::PointerInput::For(Scene()));
            const auto at = engine::ui::GetScreenCenter(o);
            pointer.Press(at);
            Driver().RunFrames(1);
            pointer.Release(at);
            Driver().RunFrames(1);
            return true;
        }
        return false;
    }
    game::presentation::GameplayUi* Screen() {
        auto found = Scene().FindObjectsOfType<game::presentation::GameplayUi>();
        return found.empty() ? nullptr : found.front();
    }
    // The field finds no group to build: the plus button shows the shown gameplay screen's hint. The hint is
    // hidden again as a plus press would, so the level plays on as before.
    bool NoMoreGroupsHintFollowsThePlusButton() {
        auto* ui = Screen();
        if (!ui || !ui->hintNoMoreGroupsView) return false;
        bus->Fire(G::NoMoreGroups{});
        const bool shown = ui->hintNoMoreGroupsView->State;
        ui->hintNoMoreGroupsView->SetState(*bus, false);
        return shown;
    }
    int SdkEvents(const std::string& name) {
        int n = 0;
        for (const auto& line : app->SdkRecord("app_analytics"))
            if (line.find("\"name\":\"" + name + "\"") != std::string::npos) ++n;
        return n;
    }

    std::shared_ptr<services::ads::PlaceholderAds> ads;
};

TEST_F(LevelRoadTest, FreshStartPlaysTheFirstLevelToItsWinAndTheWinScreen) {
    Start();
    EXPECT_TRUE(screens->IsScreenShown<keys::TutorialScreen>());
    // The tutorial screen hands over to the first level: its end moves the index past the tutorial.
    user->SetIsTutorialFinished(true);
    EXPECT_EQ(user->LevelIndex(), 1);
    screens->HideScreen<keys::TutorialScreen>(false);
    auto completed = Record<G::LevelCompleted>();
    auto loaded = Record<G::LevelLoaded>();
    EXPECT_FALSE(FieldShown());  // no level yet: the field is hidden
    EnterLevel();
    ASSERT_EQ(loaded->size(), 1u);
    EXPECT_TRUE(FieldShown());
    EXPECT_EQ(loader->LevelInfo(), loader->GetLevel(1));

    // The gameplay screen around the field: the booster buttons, the hearts of the level's lives.
    auto* ui = Screen();
    ASSERT_NE(ui, nullptr);
    EXPECT_TRUE(ui->hintBoosterButton->GetSceneObject().IsActiveInHierarchy());
    EXPECT_TRUE(ui->pauseButton->GetSceneObject().IsActiveInHierarchy());
    auto hearts = Scene().FindObjectsOfType<game::presentation::LifesView>();
    ASSERT_EQ(hearts.size(), 1u);
    EXPECT_EQ(static_cast<int>(hearts[0]->Hearts().size()), lifes->Count().Value());

    const int sinceBonus = user->BonusLevelData().LevelsSinceBonus();
    ASSERT_TRUE(PlayToWin(completed));
    EXPECT_TRUE(ui->Clear());
    EXPECT_EQ(SdkEvents("g_finish_level"), 1);
    // The index moves on once, after the win pause; the level is unloaded and the win screen is shown.
    EXPECT_EQ(user->LevelIndex(), 1);
    Driver().RunFor(app::states::LevelPlayStateBase::kWinPauseMs - 200);
    ASSERT_TRUE(Driver().RunUntil([&] { return machine->IsCurrent<LevelCompleteState>(); }, 120));
    EXPECT_EQ(user->LevelIndex(), 2);
    EXPECT_EQ(user->BonusLevelData().LevelsSinceBonus(), sinceBonus + 1);  // the bonus cadence counts the win
    EXPECT_FALSE(loader->HasLevelLoaded());
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::WinScreen>(); }, 120));
    Driver().RunFor(1000);
    EXPECT_FALSE(screens->IsScreenShown<keys::GameplayUi>());
    EXPECT_FALSE(FieldShown());  // faded out with the unload
    EXPECT_EQ(user->LevelIndex(), 2);
    // ad_minimum_level is not below the new index yet: no interstitial.
    EXPECT_EQ(std::count(ads->requests.begin(), ads->requests.end(), "interstitial:GameFinish"), 0);

    // The next level from the win screen.
    EnterLevel();
    EXPECT_EQ(loader->LevelInfo(), loader->GetLevel(2));
    EXPECT_FALSE(screens->IsScreenShown<keys::WinScreen>());
    EXPECT_TRUE(FieldShown());
}

TEST_F(LevelRoadTest, ANewPlayersTutorialLeadsThroughTheTutorialWinToTheFirstLevel) {
    Start();
    ASSERT_TRUE(screens->IsScreenShown<keys::TutorialScreen>());
    // The tutorial is played as the hand shows it.
    testing::TutorialWalkthrough walk(Scene(), Driver(), *bus);
    ASSERT_TRUE(walk.CloseIntro());
    ASSERT_TRUE(walk.PlayUntil([&] { return machine->IsCurrent<app::states::TutorialCompletedState>(); }));
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::TutorialWinScreen>(); }, 120));
    EXPECT_TRUE(machine->IsCurrent<app::states::TutorialCompletedState>());
    EXPECT_FALSE(screens->IsScreenShown<keys::TutorialScreen>());
    EXPECT_TRUE(user->IsTutorialFinished());
    Driver().RunFor(1000);
    EXPECT_EQ(user->LevelIndex(), 1);
    ASSERT_TRUE(Tap("TutorialWinScreen", "newGameButton"));
    ASSERT_TRUE(
        Driver().RunUntil([&] { return loader->HasLevelLoaded() && screens->IsScreenShown<keys::GameplayUi>(); }, 900));
    EXPECT_TRUE(machine->IsCurrent<GameplayState>());
    EXPECT_EQ(loader->LevelInfo(), loader->GetLevel(1));
    EXPECT_FALSE(screens->IsScreenShown<keys::TutorialWinScreen>());
    // The tutorial's gameplay screen went after the first level's came up; the plus button drives the new one.
    Driver().RunFrames(2);
    EXPECT_TRUE(NoMoreGroupsHintFollowsThePlusButton());
}

TEST_F(LevelRoadTest, LosingEveryLifeShowsTheFailScreenAndItsRestartPlaysTheLevelAgain) {
    ReturningPlayer(3);
    Start();
    auto noLives = Record<G::NoLivesLeft>();
    EnterLevel();
    const std::string id = loader->LevelInfo()->Id();
    ASSERT_EQ(lifes->Count().Value(), 4);
    for (int i = 0; i < 4; ++i) {
        auto pair = WrongPair();
        ASSERT_EQ(pair.size(), 2u);
        Drag(pair);
    }
    EXPECT_EQ(noLives->size(), 1u);
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::FailScreen>(); }, 120));
    // A loss does not change the state; the hearts are all empty.
    EXPECT_TRUE(machine->IsCurrent<GameplayState>());
    auto hearts = Scene().FindObjectsOfType<game::presentation::LifesView>();
    for (auto* view : hearts)
        for (auto* heart : view->Hearts()) EXPECT_FALSE(heart->IsFull());
    Driver().RunFor(1000);

    ASSERT_TRUE(Tap("FailScreen", "restartButton"));
    ASSERT_TRUE(Driver().RunUntil(
        [&] {
            return loader->HasLevelLoaded() && screens->IsScreenShown<keys::GameplayUi>() &&
                   !Manager().IsSetupRunning();
        },
        900));
    Settle();
    EXPECT_FALSE(screens->IsScreenShown<keys::FailScreen>());
    EXPECT_EQ(loader->LevelInfo()->Id(), id);
    EXPECT_EQ(lifes->Count().Value(), 4);
    EXPECT_EQ(user->LevelIndex(), 3);
    EXPECT_LT(user->LastPlayedLevelTimeSpent(), 1.0f);  // a new attempt: the lost one's record is gone
    EXPECT_EQ(SdkEvents("g_finish_level"), 0);

    auto completed = Record<G::LevelCompleted>();
    ASSERT_TRUE(PlayToWin(completed));
    ASSERT_TRUE(Driver().RunUntil([&] { return machine->IsCurrent<LevelCompleteState>(); }, 200));
    EXPECT_EQ(user->LevelIndex(), 4);
    EXPECT_EQ(SdkEvents("g_finish_level"), 1);
}

TEST_F(LevelRoadTest, NoMovesLeftShowsTheNoMoreMovesScreenAndTheShufflePlaysOn) {
    ReturningPlayer(4);
    Start();
    auto movesLeft = Record<G::MovesLeft>();
    EnterLevel();
    const std::string id = loader->LevelInfo()->Id();
    Drag(CorrectChain(2));
    // The field's verdict when no link is left and no batch remains.
    service->FinishedGame();
    EXPECT_EQ(movesLeft->size(), 1u);
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::NoMoreMovesScreen>(); }, 120));
    EXPECT_TRUE(machine->IsCurrent<GameplayState>());
    Driver().RunFor(1000);

    auto unloaded = Record<G::LevelUnloaded>();
    ASSERT_TRUE(Tap("NoMoreMovesScreen", "shuffleButton"));
    ASSERT_TRUE(Driver().RunUntil(
        [&] {
            return !screens->IsScreenShown<keys::NoMoreMovesScreen>() && loader->HasLevelLoaded() &&
                   screens->IsScreenShown<keys::GameplayUi>() && !Manager().IsSetupRunning();
        },
        900));
    Settle();
    EXPECT_GE(unloaded->size(), 1u);
    EXPECT_EQ(loader->LevelInfo()->Id(), id);
    auto completed = Record<G::LevelCompleted>();
    ASSERT_TRUE(PlayToWin(completed));
    ASSERT_TRUE(Driver().RunUntil([&] { return machine->IsCurrent<LevelCompleteState>(); }, 200));
    EXPECT_EQ(user->LevelIndex(), 5);
}

TEST_F(LevelRoadTest, ThePauseButtonOpensThePauseDialogOnceAndIsLockedAWhile) {
    ReturningPlayer(2);
    Start();
    EnterLevel();
    ASSERT_NE(Screen(), nullptr);
    auto* pause = Screen()->pauseButton;
    ASSERT_NE(pause, nullptr);
    Driver().RunFor(1000);  // the splash over everything has faded out
    ASSERT_TRUE(Tap("GameplayUi", "PauseButton"));
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::PauseDialog>(); }, 60));
    EXPECT_FALSE(pause->IsInteractable());
    Driver().RunFor(1600);
    EXPECT_TRUE(pause->IsInteractable());
}

TEST_F(LevelRoadTest, ALevelLeftHalfWayForTheMenuResumesAfterTheGameStartsAgain) {
    ReturningPlayer(2);
    Start();
    EnterLevel();
    const std::string id = loader->LevelInfo()->Id();
    Drag(CorrectChain(3));
    Drag(WrongPair());
    Driver().RunFor(2000);
    const int lives = lifes->Count().Value();
    ASSERT_EQ(lives, 3);
    const float spentBefore = user->LastPlayedLevelTimeSpent();
    auto closed = Record<G::PauseDialogClosed>();

    machine->Enter<MainMenuState>();
    Driver().RunFor(1000);
    EXPECT_EQ(closed->size(), 1u);
    EXPECT_FALSE(screens->IsScreenShown<keys::GameplayUi>());
    EXPECT_GE(user->LastPlayedLevelTimeSpent(), spentBefore + 2.0f);
    // Handlers are gone with the state: a win reported now leads nowhere.
    bus->Fire(G::LevelCompleted{loader->LevelInfo()});
    Driver().RunFor(2000);
    EXPECT_TRUE(machine->IsCurrent<MainMenuState>());
    EXPECT_EQ(user->LevelIndex(), 2);
    const int saved = static_cast<int>(user->LastPlayedLevelTimeSpent());

    Restart();
    EXPECT_TRUE(machine->IsCurrent<MainMenuState>());
    // Nothing of the time spent is lost; the frames of the new start may add to it (as many as the content
    // reads take on this machine), so it is not an exact figure.
    EXPECT_GE(static_cast<int>(user->LastPlayedLevelTimeSpent()), saved);
    EnterLevel();
    EXPECT_EQ(loader->LevelInfo()->Id(), id);
    EXPECT_EQ(lifes->Count().Value(), lives);
    auto completed = Record<G::LevelCompleted>();
    ASSERT_TRUE(PlayToWin(completed));
    ASSERT_TRUE(Driver().RunUntil([&] { return machine->IsCurrent<LevelCompleteState>(); }, 200));
    EXPECT_EQ(user->LevelIndex(), 3);
    EXPECT_EQ(SdkEvents("g_finish_level"), 1);
}

}  // namespace
}  // namespace tessaline::composition

namespace tessaline::composition {
namespace {

// What a player sees of the hint and plus buttons once a level has settled: usable while the field has a pair
// (hint) and batches are left (plus), and the plus button's no-more-groups hint on the screen shown, however the
// level was reached.
class LevelStartButtonsTest : public LevelRoadTest {
protected:
    bool HintDrawnUsable() {
        auto* ui = Screen();
        auto* hint = ui ? ui->hintBoosterButton : nullptr;
        return hint && hint->defaultState && hint->defaultState->IsActiveInHierarchy() && hint->disableState &&
               !hint->disableState->IsActiveInHierarchy();
    }
    bool PlusTakesTaps() {
        auto views = Scene().FindObjectsOfType<game::field::PlusButtonView>();
        if (views.empty()) return false;
        auto* plus = views.front();
        return plus->enableState && plus->enableState->IsActiveInHierarchy() && plus->addWordsButton &&
               plus->addWordsButton->IsInteractable();
    }
    void Check(const char* road) {
        SCOPED_TRACE(road);
        ASSERT_FALSE(service->AllMatchingWords().Empty());
        EXPECT_TRUE(HintDrawnUsable());
        if (Manager().WordsPlus() > 0) EXPECT_TRUE(PlusTakesTaps());
        EXPECT_TRUE(NoMoreGroupsHintFollowsThePlusButton());
    }
    void LoseEveryLife() {
        while (lifes->Count().Value() > 0) {
            auto pair = WrongPair();
            ASSERT_EQ(pair.size(), 2u);
            Drag(pair);
        }
        ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::FailScreen>(); }, 120));
        Driver().RunFor(1000);
    }
    void AwaitLevel() {
        ASSERT_TRUE(Driver().RunUntil(
            [&] {
                return loader->HasLevelLoaded() && screens->IsScreenShown<keys::GameplayUi>() &&
                       !screens->IsScreenShown<keys::FailScreen>() && !Manager().IsSetupRunning();
            },
            900));
        Settle();
        Driver().RunFor(1000);
    }
};

TEST_F(LevelStartButtonsTest, HintAndPlusAreUsableAtEveryLevelStart) {
    ReturningPlayer(3);
    Start();
    EnterLevel();
    Driver().RunFor(1000);
    Check("from the menu");

    auto completed = Record<G::LevelCompleted>();
    ASSERT_TRUE(PlayToWin(completed));
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::WinScreen>(); }, 300));
    Driver().RunFor(1000);
    // The like question the popup order brings after this win is declined first, as a player does.
    if (screens->IsScreenShown<keys::LikeTessalineDialog>()) {
        ASSERT_TRUE(Tap("LikeTessalineDialog", "cancel"));
        ASSERT_TRUE(Driver().RunUntil([&] { return !screens->IsScreenShown<keys::LikeTessalineDialog>(); }, 300));
        Driver().RunFor(500);
    }
    ASSERT_TRUE(Tap("WinScreen", "newGameButton"));
    AwaitLevel();
    Check("next level after the win");

    LoseEveryLife();
    ASSERT_TRUE(Tap("FailScreen", "restartButton"));
    AwaitLevel();
    Check("after the restart");

    LoseEveryLife();
    ASSERT_TRUE(Tap("FailScreen", "getMoreLives"));
    Driver().RunFor(ads->rewardedDurationMs + 200);
    ads->CloseOverlay();
    AwaitLevel();
    Check("after the second chance");
}

}  // namespace
}  // namespace tessaline::composition
