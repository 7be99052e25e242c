/*
 * Plays levels through simulated pointer input and bus signals, frame by frame, and checks the
 * state the field ends up in. A test builds the field with Build, loads a level made by
 * MakePlayLevel, then acts through Drag, Tap, a hand-moved pointer or a fired signal. Outcomes are
 * read from the signal lists that Record returns, from the tiles and manager, and from the save
 * that outlives a rebuilt field. Record has to be called before the action it observes, because
 * the lists fill as signals fire. Time moves only when the driver runs frames, so the waits decide
 * which stage of a turn, merge or sweep is being checked.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/tween/tween_loop.hpp"
#include "engine/tween/tween_manager.hpp"
#include "game/core/field/broom_sweep.hpp"
#include "game/core/field/row.hpp"
#include "support/game/field_play_fixture.hpp"

namespace tessaline::game::testing {
namespace {

namespace sig = app::signals;
using G = sig::GameplaySignal;

class FieldPlayTest : public FieldPlayFixture {
protected:
    bool Contains(const std::vector<std::string>& list, const std::string& word) const {
        return std::find(list.begin(), list.end(), word) != list.end();
    }
    // Searching backwards from position 0 can match only at index 0, so this is a starts-with
    // test: "bin" finds "binTrashCan", while a word that merely contains the prefix further in
    // does not count.
    bool AnyInPlay(const std::string& prefix) const {
        for (const auto& w : InPlay())
            if (w.rfind(prefix, 0) == 0) return true;
        return false;
    }
    // Press and release each get a frame of their own, so the input is processed as two steps. The
    // closing Settle lets the resulting reset finish before the caller checks anything.
    void Tap(const std::string& word) {
        engine::input::ScriptedPointer pointer(engine::input::PointerInput::For(scene));
        pointer.Press(engine::ui::GetScreenCenter(Tile(word)->GetSceneObject()));
        driver.RunFrames(1);
        pointer.Release();
        driver.RunFrames(1);
        Settle();
    }
    // Two categories of four words on two rows, no batches.
    levels::LevelInfoPtr TwoRows() {
        return MakePlayLevel("two-rows",
                             {{"Fruits", {"apple", "pear", "plum", "fig"}}, {"Tools", {"saw", "drill", "axe", "file"}}},
                             4, 8, 4);
    }
};

// A chain merges into its last tile: after apple to pear, pear is the group with a count of 2, and
// apple is disabled and out of play. Later chains start from that group tile.
TEST_F(FieldPlayTest, CorrectChainsMergeIntoAGroupCompleteTheCategoryAndWinTheLevel) {
    Build();
    Load(TwoRows());
    auto& correct = Record<G::CorrectWordSelected>();
    auto& groupsCompleted = Record<G::WordsGroupCompleted>();
    auto& completed = Record<G::LevelCompleted>();
    auto& movesLeft = Record<G::MovesLeft>();

    Drag({"apple", "pear"});
    Presenter* pear = Tile("pear");
    ASSERT_EQ(correct.size(), 1u);
    EXPECT_EQ(AsPresenter(correct[0].WordPresenter), pear);
    EXPECT_TRUE(pear->GroupState);
    EXPECT_EQ(pear->CollectedWordsCount, 2);
    EXPECT_TRUE(Tile("apple")->IsDisabled);
    EXPECT_FALSE(Contains(InPlay(), "apple"));
    EXPECT_TRUE(Contains(InPlay(), "pear"));
    EXPECT_EQ(Lives(), 3);

    // The group tile with the other two words: 2 + 2 = 4 completes the category, which leaves play.
    Drag({"pear", "plum", "fig"});
    // Tile still finds a word that has left play, which is why the count can be read here although
    // fig is no longer listed by InPlay.
    EXPECT_EQ(Tile("fig")->CollectedWordsCount, 4);
    EXPECT_FALSE(Contains(InPlay(), "fig"));
    EXPECT_FALSE(Contains(InPlay(), "pear"));
    // The earlier apple and pear merge did not fire this signal. It marks a whole category
    // collected, not each group formed.
    EXPECT_EQ(groupsCompleted.size(), 1u);
    EXPECT_TRUE(completed.empty());

    Drag({"saw", "drill", "axe", "file"});
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].LevelInfo, Manager()->LevelInfo());
    // An empty field has no pairs left either, so this makes sure that a win is not also reported
    // as a field without moves.
    EXPECT_TRUE(movesLeft.empty());
    EXPECT_TRUE(InPlay().empty());
}

TEST_F(FieldPlayTest, WrongChainsCostLivesAndAtNoneLeftTheFieldStopsTakingInput) {
    Build();
    Load(TwoRows());
    auto& incorrect = Record<G::IncorrectWordSelected>();
    auto& noLives = Record<G::NoLivesLeft>();
    // The same wrong chain can be repeated because a failed turn leaves both tiles in play and
    // unmerged. Lives go from 3 to 2, 1 and 0, and only the step to 0 may fire NoLivesLeft.
    for (int expected : {2, 1, 0}) {
        Drag({"apple", "saw"});
        EXPECT_EQ(Lives(), expected);
    }
    EXPECT_EQ(incorrect.size(), 3u);
    EXPECT_EQ(noLives.size(), 1u);
    EXPECT_TRUE(Contains(InPlay(), "apple"));
    EXPECT_TRUE(Contains(InPlay(), "saw"));
    EXPECT_FALSE(Tile("apple")->GroupState);
    // At 0 lives no tile reacts.
    Drag({"apple", "pear"});
    EXPECT_FALSE(Tile("pear")->GroupState);
    EXPECT_TRUE(Manager()->SelectedWords().empty());
}

// A single selected tile is neither right nor wrong. Releasing it reports the words as unselected
// and puts the tile back to Default, with no turn processed and no life lost.
TEST_F(FieldPlayTest, AChainOfOneTileCostsNothingAndOnlyResets) {
    Build();
    Load(TwoRows());
    auto& unselected = Record<G::UnselectedWords>();
    auto& turns = Record<G::TurnProcessed>();
    Tap("apple");
    EXPECT_EQ(unselected.size(), 1u);
    EXPECT_TRUE(turns.empty());
    EXPECT_EQ(Lives(), 3);
    EXPECT_EQ(Tile("apple")->CurrentState, WordState::Default);
    EXPECT_TRUE(Manager()->SelectedWords().empty());
}

TEST_F(FieldPlayTest, ReturningToAnEarlierTileCutsTheChainBack) {
    struct Case {
        bool newLogic;
        std::vector<const char*> path;
        const char* back;
        std::vector<std::string> expected;
        size_t reselected;  // selection signals fired by the return
    };
    // The path selects three tiles, then moves back to pear. That drops plum and keeps apple and
    // pear, and pear is not announced as newly selected, hence 0.
    const Case cases[] = {
        {true, {"apple", "pear", "plum"}, "pear", {"apple", "pear"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newLogic ? "new control logic" : "old control logic");
        Build(c.newLogic);
        Load(TwoRows());
        auto& single = Record<G::SingleStateWordSelected>();
        engine::input::ScriptedPointer pointer(engine::input::PointerInput::For(scene));
        auto at = [this](const char* w) { return engine::ui::GetScreenCenter(Tile(w)->GetSceneObject()); };
        for (size_t i = 0; i < c.path.size(); ++i) {
            if (i == 0)
                pointer.Press(at(c.path[i]));
            else
                pointer.Move(at(c.path[i]));
            driver.RunFrames(1);
        }
        ASSERT_EQ(Manager()->SelectedWords().size(), c.path.size());
        // Building the path may fire the same signal, so only the difference from this point on
        // belongs to the return move.
        const size_t before = single.size();
        pointer.Move(at(c.back));
        driver.RunFrames(1);
        std::vector<std::string> chain;
        for (auto* t : Manager()->SelectedWords()) chain.push_back(t->Word);
        EXPECT_EQ(chain, c.expected);
        EXPECT_EQ(Tile(c.path.back())->CurrentState, WordState::Default);
        EXPECT_EQ(single.size() - before, c.reselected);
        pointer.Release();
        driver.RunFrames(1);
        Settle();
        // The release merges what is left of the chain, not everything the pointer visited: two
        // tiles give a count of 2 on the last one. A chain cut to one tile would form no group and
        // keep 0.
        EXPECT_EQ(Tile(c.expected.back().c_str())->CollectedWordsCount, c.expected.size() > 1 ? 2 : 0);
        // Drops this case's handlers before another case builds its field and records again.
        subscriptions.clear();
    }
}

TEST_F(FieldPlayTest, TheChainStopsAtTheLevelsLimit) {
    Build();
    Load(MakePlayLevel("limit",
                       {{"Fruits", {"apple", "pear", "plum", "fig"}}, {"Tools", {"saw", "drill", "axe", "file"}}}, 4, 8,
                       4, {}, 3));
    // The pointer is moved by hand rather than through Drag, so that the chain can be inspected
    // while it is still held.
    engine::input::ScriptedPointer pointer(engine::input::PointerInput::For(scene));
    pointer.Press(engine::ui::GetScreenCenter(Tile("apple")->GetSceneObject()));
    driver.RunFrames(1);
    for (const char* w : {"pear", "plum", "fig"}) {
        pointer.Move(engine::ui::GetScreenCenter(Tile(w)->GetSceneObject()));
        driver.RunFrames(1);
    }
    // The last argument of the level, 3, caps the chain. Moving on to fig is ignored rather than
    // treated as a mistake, so the release still merges apple, pear and plum into a group of 3 on
    // plum.
    EXPECT_EQ(Manager()->SelectedWords().size(), 3u);
    pointer.Release();
    driver.RunFrames(1);
    Settle();
    EXPECT_EQ(Tile("plum")->CollectedWordsCount, 3);
    EXPECT_FALSE(Tile("fig")->GroupState);
}

TEST_F(FieldPlayTest, LeavingTheLevelDuringAMergeLeavesNothingForTheNextLevel) {
    Build();
    Load(MakePlayLevel("short", {{"Fruits", {"apple", "pear"}}, {"Tools", {"saw", "drill"}}}, 4, 4, 4));
    auto& completed = Record<G::LevelCompleted>();
    Drag({"saw", "drill"});
    // Tools is already complete, so this merge would win the level. Passing false returns before
    // it has settled, and the unload below therefore lands in the middle of the merge.
    Drag({"apple", "pear"}, false);
    bus->Fire<G::LevelUnloaded>();
    Load(TwoRows());
    // Long enough for a leftover step of the interrupted merge to show itself. It must neither
    // complete the new level, nor keep its input blocked, nor take any of its eight tiles.
    driver.RunFor(2000);
    EXPECT_TRUE(completed.empty());
    EXPECT_FALSE(Manager()->IsBlockAfterSelected());
    EXPECT_EQ(InPlay().size(), 8u);
}

// One category of each pair on the first row; their partners wait in the one batch.
levels::LevelInfoPtr Batched() {
    // The last list sets the order, with the waiting batch in front: a2 b2 c2 d2 stay hidden,
    // while a1 b1 c1 d1 are shown. No two visible tiles share a category, so the field starts
    // without a pair.
    return MakePlayLevel("batched",
                         {{"A", {"a1", "a2"}}, {"B", {"b1", "b2"}}, {"C", {"c1", "c2"}}, {"D", {"d1", "d2"}}}, 4, 4, 4,
                         {"a2", "b2", "c2", "d2", "a1", "b1", "c1", "d1"});
}

TEST_F(FieldPlayTest, WithoutPairsABatchIsAskedForWhenThereIsRoomAndTheFieldEndsWhenThereIsNone) {
    // The outcomes exclude each other: with room for a batch the field fires NoMoreGroups and
    // stays open, and without room it fires MovesLeft and is finished.
    struct Case {
        const char* name;
        bool room;
        size_t noMoreGroups, movesLeft;
    };
    for (const Case c : {Case{"room", true, 1, 0}, Case{"no room", false, 0, 1}}) {
        SCOPED_TRACE(c.name);
        plusButton->room = c.room;
        Build();
        Load(Batched());
        ASSERT_TRUE(Service().AllMatchingWords().Empty());
        auto& noMore = Record<G::NoMoreGroups>();
        auto& moves = Record<G::MovesLeft>();
        // Hiding the screen holds the request back. The drag is left unsettled and followed by a
        // fixed 1500 ms, so the check below happens while the screen is still hidden, and Settle
        // runs only once it is shown.
        gameplayScreenShown = false;
        Drag({"a1", "b1"}, false);
        driver.RunFor(1500);
        // NoMoreGroups waits for the gameplay screen.
        EXPECT_TRUE(noMore.empty());
        gameplayScreenShown = true;
        Settle();
        EXPECT_EQ(noMore.size(), c.noMoreGroups);
        EXPECT_EQ(moves.size(), c.movesLeft);
        EXPECT_EQ(Manager()->IsFinished(), !c.room);
        subscriptions.clear();
    }
    // A field declared without moves takes a mixed chain as a group of its first tile's category.
    Drag({"a1", "b1"});
    // The loop ended with the "no room" case, so the field is finished here. The same a1 and b1
    // chain that counted as wrong before now merges into b1.
    EXPECT_TRUE(Tile("b1")->GroupState);
}

TEST_F(FieldPlayTest, PlusClickRevealsTheNextBatchAndTheLastMovesAreJudged) {
    Build();
    Load(Batched());
    auto& added = Record<sig::PlusButtonSignal::AddWordOnPlusButton>();
    auto& turns = Record<G::TurnEnded>();
    EXPECT_TRUE(Tile("a1")->GetSceneObject().IsActiveInHierarchy());
    // Tiles of a waiting batch already exist and can be looked up, but their objects are inactive
    // until the batch is revealed.
    EXPECT_FALSE(Tile("a2")->GetSceneObject().IsActiveInHierarchy());
    bus->Fire<sig::PlusButtonSignal::PlusButtonClick>();
    Settle();
    ASSERT_EQ(added.size(), 1u);
    // Count is in batches, not tiles: one batch brings four words here. Revealing it also ends a
    // turn, which is when the field is judged again, and a1 now has a2 to pair with.
    EXPECT_EQ(added[0].Count, 1);
    EXPECT_EQ(Manager()->WordsPlus(), 0);
    EXPECT_EQ(turns.size(), 1u);
    EXPECT_TRUE(Tile("a2")->GetSceneObject().IsActiveInHierarchy());
    EXPECT_FALSE(Service().AllMatchingWords().Empty());
    // No batch left: a second click reveals nothing.
    bus->Fire<sig::PlusButtonSignal::PlusButtonClick>();
    Settle();
    EXPECT_EQ(added.size(), 1u);
    EXPECT_EQ(Manager()->WordsPlus(), 0);
}

TEST_F(FieldPlayTest, NoPairAndNoBatchWithTilesLeftFiresMovesLeft) {
    Build();
    // Categories of one word each: nothing can ever be chained.
    Load(MakePlayLevel("stuck", {{"A", {"a1"}}, {"B", {"b1"}}, {"C", {"c1"}}, {"D", {"d1"}}}, 4, 4, 4));
    ASSERT_EQ(Manager()->WordsPlus(), 0);
    auto& moves = Record<G::MovesLeft>();
    // The wrong chain is there to end a turn, since that is when missing moves are noticed. It
    // costs one life of three, so the field finishes for want of moves and not of lives.
    Drag({"a1", "b1"});
    EXPECT_EQ(moves.size(), 1u);
    EXPECT_TRUE(Manager()->IsFinished());
}

TEST_F(FieldPlayTest, AFieldSavedWithoutMovesOffersTheWayOnAgainWhenItIsResumed) {
    Build();
    auto& moves = Record<G::MovesLeft>();
    auto level = MakePlayLevel("stuck", {{"A", {"a1"}}, {"B", {"b1"}}, {"C", {"c1"}}, {"D", {"d1"}}}, 4, 4, 4);
    Load(level);
    EXPECT_TRUE(moves.empty()) << "a fresh field waits for its first turn";
    Drag({"a1", "b1"});
    ASSERT_EQ(moves.size(), 1u);

    // The game stops on the no-more-moves screen and starts again over the same save.
    Build();
    Load(level);
    // The list keeps collecting across the rebuild, so 2 means one signal from the turn before and
    // one from loading the save. No turn is played after the second load.
    EXPECT_EQ(moves.size(), 2u);
    EXPECT_TRUE(Manager()->IsFinished());
}

TEST_F(FieldPlayTest, HintsWalkThroughThePairsAndATouchWithdrawsThem) {
    Build();
    Load(MakePlayLevel("hints", {{"A", {"a1", "a2"}}, {"B", {"b1", "b2"}}}, 4, 4, 4, {"a1", "a2", "b1", "b2"}));
    ASSERT_EQ(Service().AllMatchingWords().Size(), 2u);
    std::vector<std::vector<std::string>> shown;
    // Three rounds over two pairs show that the hints wrap around: A, then B, then A again.
    for (int i = 0; i < 3; ++i) {
        bus->Fire<sig::BoosterSignal::BoosterApplied>();
        std::vector<std::string> pair;
        for (auto* t : play->Boosters().WordsByHintBoosterUsed()) {
            pair.push_back(t->Word);
            EXPECT_EQ(t->CurrentState, WordState::Booster);
        }
        shown.push_back(pair);
        // Kept before the tap, because the touch withdraws the hint and these tiles still have to
        // be checked for a return to Default. In the rounds that hint a1 and a2, the touched b2 is
        // not part of the hint, so a touch elsewhere is enough.
        auto hinted = play->Boosters().WordsByHintBoosterUsed();
        Tap("b2");
        EXPECT_FALSE(play->Boosters().IsBoosterUsed);
        for (auto* t : hinted) EXPECT_EQ(t->CurrentState, WordState::Default);
    }
    EXPECT_EQ(shown, (std::vector<std::vector<std::string>>{{"a1", "a2"}, {"b1", "b2"}, {"a1", "a2"}}));
}

TEST_F(FieldPlayTest, BroomSweepsTheTrashIntoTheTrashCanOnTheSchedule) {
    Build();
    Load(MakePlayLevel(
        "trash", {{kTrashCategory, {"rag", "tin", "peel", "binTrashCan"}}, {"A", {"a1", "a2", "a3", "a4"}}}, 4, 8, 4));
    ASSERT_TRUE(Tile("binTrashCan")->IsTrashCan);
    BroomSweep broom(*Manager(), {bus, nullptr, {}});
    // The result reads opposite to the name: false means there is trash to sweep, and the words
    // are then marked. True means there is nothing to do. The trash can itself is not among the
    // marked words, which leaves three of the four.
    ASSERT_FALSE(broom.IsCanBroomBoosterUsing());
    EXPECT_EQ(broom.MarkedWords().size(), 3u);
    auto& cleared = Record<G::ClearBroomWords>();
    auto& unblocked = Record<G::UnblockPauseButton>();
    bus->Fire<sig::BroomBoosterSignal::BoosterApplied>();
    EXPECT_TRUE(play->Boosters().IsBroomBoosterUsed);
    auto sweep = broom.OnBroomBoosterUsedAsync();
    // The two waits bracket the moment of clearing: nothing at 770 ms, and the signal by 810 ms.
    // The pause button is released later still, within the following 700 ms, and by then the task
    // is complete.
    driver.RunFor(770);
    EXPECT_TRUE(cleared.empty());
    driver.RunFor(40);
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_EQ(cleared[0].CollectedWordsPresenters.size(), 3u);
    EXPECT_TRUE(unblocked.empty());
    driver.RunFor(700);
    EXPECT_EQ(unblocked.size(), 1u);
    EXPECT_TRUE(sweep.IsCompleted());
    Settle();
    EXPECT_FALSE(play->Boosters().IsBroomBoosterUsed);
    // The can counts the three words swept into it and not itself. With them the trash category is
    // complete, so the can leaves play too.
    EXPECT_EQ(Tile("binTrashCan")->CollectedWordsCount, 3);
    EXPECT_FALSE(AnyInPlay("rag") || AnyInPlay("tin") || AnyInPlay("peel") || AnyInPlay("bin"));
    // Nothing left to sweep.
    EXPECT_TRUE(broom.IsCanBroomBoosterUsing());
}

TEST_F(FieldPlayTest, ASweptWordGrowsThenFliesUpAlongAnArcIntoTheTrashCan) {
    Build();
    Load(MakePlayLevel(
        "trash", {{kTrashCategory, {"rag", "tin", "peel", "binTrashCan"}}, {"A", {"a1", "a2", "a3", "a4"}}}, 4, 8, 4));
    // Tweens advance with the frames, as under the game's presentation.
    struct Tweens {
        // Declared before hook, so the manager exists when AttachToLoop receives it and is
        // destroyed only after the hook is gone.
        engine::tween::TweenManager manager;
        engine::loop::PhaseHandle hook;
        explicit Tweens(engine::loop::FrameLoop& loop) : hook(engine::tween::AttachToLoop(manager, loop)) {
            engine::tween::TweenManager::SetCurrent(&manager);
        }
        // Tweens are killed while the manager is still alive, and the global pointer is reset so
        // that it does not keep the address of this local object after the test.
        ~Tweens() {
            manager.KillAll();
            engine::tween::TweenManager::SetCurrent(nullptr);
        }
    } tweens(driver.Loop());
    BroomSweep broom(*Manager(), {bus, nullptr, {}});
    Presenter* rag = Tile("rag");
    Presenter* can = Tile("binTrashCan");
    ASSERT_FALSE(broom.IsCanBroomBoosterUsing());
    // Marked words grow to Scale over DurationScale rather than jumping.
    driver.RunFor(100);
    // Sampled 100 ms after marking, the scale must lie strictly between 1 and Scale. That tells a
    // tween from an immediate jump, and by 250 ms it has arrived.
    const float midway = rag->GetTransform().GetLocalScale().x;
    EXPECT_GT(midway, 1.f);
    EXPECT_LT(midway, BroomSweep::Scale);
    driver.RunFor(150);
    EXPECT_FLOAT_EQ(rag->GetTransform().GetLocalScale().x, BroomSweep::Scale);

    // The word's look flies; its slot in the row stays.
    const auto from = rag->GetTransform().GetPosition();
    const auto to = can->GetTransform().GetPosition();
    // The background view is what travels, while the presenter's own transform holds the slot. The
    // two are therefore followed separately, and the slot is compared with its starting position
    // at the end.
    auto& look = rag->backgroundview->GetTransform();
    auto sweep = broom.OnBroomBoosterUsedAsync();
    driver.RunFor(600);  // the first word leaves 600 ms after the sweep starts
    float highest = -1e30f;
    // The peak lasts only a moment, so the height is sampled in small steps: 41 passes of 16 ms
    // cover 656 ms. The starting value is far below any position on the field, so the first sample
    // replaces it.
    for (int ms = 0; ms < 650; ms += 16) {
        driver.RunFor(16);
        highest = std::max(highest, look.GetPosition().y);
    }
    // Above both ends on its way, by a good part of the jump height.
    EXPECT_GT(highest, std::max(from.y, to.y) + BroomSweep::JumpHeight * 0.5f);
    driver.RunFor(800);
    EXPECT_TRUE(sweep.IsCompleted());
    EXPECT_NEAR(look.GetPosition().x, to.x, 1e-3f);
    EXPECT_NEAR(look.GetPosition().y, to.y, 1e-3f);
    EXPECT_EQ(rag->GetTransform().GetPosition(), from);
}

TEST_F(FieldPlayTest, BroomCheckWithTheTrashCanStillHiddenMarksNothing) {
    Build();
    Load(MakePlayLevel("hidden-can",
                       {{kTrashCategory, {"rag", "tin", "peel", "binTrashCan"}}, {"A", {"a1", "a2", "a3", "a4"}}}, 4, 4,
                       4, {"peel", "binTrashCan", "a3", "a4", "rag", "tin", "a1", "a2"}));
    BroomSweep broom(*Manager(), {bus, nullptr, {}});
    // The first four words of the order, peel and the can among them, wait in the batch. Rag and
    // tin are visible but have nowhere to go, so the check answers true and must leave them
    // enabled and unmarked.
    EXPECT_TRUE(broom.IsCanBroomBoosterUsing());
    for (const char* w : {"rag", "tin"}) {
        EXPECT_FALSE(Tile(w)->IsDisabled) << w;
        EXPECT_NE(Tile(w)->CurrentState, WordState::BroomBooster) << w;
    }
    EXPECT_TRUE(broom.MarkedWords().empty());
}

TEST_F(FieldPlayTest, LeavingTheLevelMidSweepEndsTheSweepAndReleasesThePauseButton) {
    Build();
    Load(MakePlayLevel(
        "trash", {{kTrashCategory, {"rag", "tin", "binTrashCan"}}, {"A", {"a1", "a2", "a3", "a4", "a5"}}}, 4, 8, 4));
    // The booster manager belongs to play, so the shared pointer gets a deleter that does nothing.
    // Without it, the last copy would delete an object it does not own.
    auto boosters = std::shared_ptr<BoosterGamePlayManager>(&play->Boosters(), [](BoosterGamePlayManager*) {});
    BroomSweep broom(*Manager(), {bus, boosters, {}});
    ASSERT_FALSE(broom.IsCanBroomBoosterUsing());
    auto& unblocked = Record<G::UnblockPauseButton>();
    bus->Fire<sig::BroomBoosterSignal::BoosterApplied>();
    auto sweep = broom.OnBroomBoosterUsedAsync();
    // The first word leaves at 600 ms, so at 550 ms the sweep is running but no flight has begun.
    // That is why FinishedFlights is still 0 at the end.
    driver.RunFor(550);
    bus->Fire<G::LevelUnloaded>();
    driver.RunFrames(2);
    EXPECT_TRUE(sweep.IsCompleted());
    // An aborted sweep has to clean up as a finished one does: the pause button is released
    // exactly once and the booster flag is cleared, or both would stay stuck after leaving the
    // level.
    EXPECT_EQ(unblocked.size(), 1u);
    EXPECT_FALSE(play->Boosters().IsBroomBoosterUsed);
    EXPECT_EQ(broom.FinishedFlights(), 0);
}

TEST_F(FieldPlayTest, ShuffleRegroupsTheSavedOrder) {
    Build();
    Load(MakePlayLevel("mixed", {{"A", {"a1", "a2"}}, {"B", {"b1", "b2"}}}, 4, 4, 4, {"a1", "b1", "a2", "b2"}));
    Drag({"a1", "b1"});  // a wrong turn saves the tiles
    // Reads the order from the save rather than the field, because the old logic changes only the
    // saved one.
    auto order = [this] {
        std::vector<std::string> out;
        for (const auto& w : *user->LevelProgress()->WordsData()) out.push_back(w.Word);
        return out;
    };
    // Old logic: the shown tiles follow the others by category; the field on screen stays.
    bus->Fire<sig::ShuffleBoosterSignals::ShuffleWords>();
    EXPECT_EQ(order(), (std::vector<std::string>{"a1", "a2", "b1", "b2"}));
    // New logic: the level is laid out again from the regrouped order.
    newShuffleLogic = true;
    bus->Fire<sig::ShuffleBoosterSignals::ShuffleWords>();
    Settle();
    std::vector<std::string> words;
    for (auto* t : Manager()->AllWordPresenters()) words.push_back(t->Word);
    // The tiles themselves now follow the regrouped order. The life lost in the wrong turn stays
    // lost, so laying the level out again does not start it afresh.
    EXPECT_EQ(words, (std::vector<std::string>{"a1", "a2", "b1", "b2"}));
    EXPECT_FALSE(Service().AllMatchingWords().Empty());
    EXPECT_EQ(Lives(), 2);
}

// The field going in the middle of a turn or a set-up (no unload first) ends their coroutines inside its
// teardown: nothing of the field runs afterwards (under ASan, a touch of the freed field fails the test).
TEST_F(FieldPlayTest, DestroyingTheFieldMidTurnEndsItsCoroutinesWithoutTouchingIt) {
    struct Case {
        const char* name;
        std::function<void()> start;  // leaves a turn or the set-up waiting
    };
    const Case cases[] = {
        {"wrong chain, in the wait after the release",
         [this] {
             Load(TwoRows());
             Drag({"apple", "saw"}, false);
             driver.RunFor(200);
         }},
        {"merge, in the waits while the group tile tweens",
         [this] {
             Load(TwoRows());
             Drag({"apple", "pear"}, false);
             driver.RunFor(700);
         }},
        {"plus click, in its frame waits",
         [this] {
             Load(Batched());
             bus->Fire<sig::PlusButtonSignal::PlusButtonClick>();
         }},
        {"set-up, in its frame wait",
         [this] {
             // Passing false to the last Load returns before the set-up is over, which leaves its
             // coroutine waiting when the field is destroyed.
             Load(TwoRows());
             Drag({"apple", "pear"});
             Load(TwoRows(), false);
         }},
    };
    std::unique_ptr<BroomSweep> broom;  // outlives the field, as the game's does
    engine::tasks::Task<void> sweep;
    const Case broomCase{
        "broom sweep, in its steps", [&] {
            Load(MakePlayLevel(
                "trash", {{kTrashCategory, {"rag", "tin", "peel", "binTrashCan"}}, {"A", {"a1", "a2", "a3", "a4"}}}, 4,
                8, 4));
            broom = std::make_unique<BroomSweep>(*Manager(), BroomSweepContext{bus, nullptr, {}});
            ASSERT_FALSE(broom->IsCanBroomBoosterUsing());
            sweep = broom->OnBroomBoosterUsedAsync();
            driver.RunFor(600);
        }};
    // Holds pointers into cases and to broomCase, which both live until the test ends. The broom
    // case goes last, so broom is null in all the earlier rounds.
    std::vector<const Case*> all;
    for (const auto& c : cases) all.push_back(&c);
    all.push_back(&broomCase);
    for (const Case* p : all) {
        const Case& c = *p;
        SCOPED_TRACE(c.name);
        Build();
        c.start();
        // Proves that something is still waiting; a case whose work had already ended would pass
        // without testing anything. Checking broom first keeps the empty sweep task from being
        // asked in the earlier rounds.
        ASSERT_TRUE(play->IsTurnRunning() || Manager()->IsSetupRunning() || (broom && !sweep.IsCompleted()));
        int afterwards = 0;
        // One generic handler accepts every signal type and adds to a single counter. It is
        // subscribed after the start, so signals fired while reaching the waiting state are not
        // counted.
        auto count = [&afterwards](const auto&) { ++afterwards; };
        subscriptions.push_back(bus->Subscribe<sig::BoosterSignal::BoosterChangedState>(count));
        subscriptions.push_back(bus->Subscribe<sig::PlusButtonSignal::PlusButtonInteractable>(count));
        subscriptions.push_back(bus->Subscribe<G::TurnEnded>(count));
        subscriptions.push_back(bus->Subscribe<G::OnGameFieldReady>(count));
        subscriptions.push_back(bus->Subscribe<G::LevelCompleted>(count));
        subscriptions.push_back(bus->Subscribe<G::ClearBroomWords>(count));
        // No frame runs between the subscriptions and this teardown, so the coroutines must end
        // within it. Clearing play keeps the fixture from reaching the old field, and the 2000 ms
        // that follow give a surviving coroutine time to fire.
        scene.DestroyImmediate(*field->canvas);
        scene.DestroyImmediate(*field->camera);
        field.reset();
        play = nullptr;
        driver.RunFor(2000);
        EXPECT_EQ(afterwards, 0);
        // The broom is still alive here although its field is gone, so its task must have been
        // ended by the teardown and not by its own destruction.
        if (broom) EXPECT_TRUE(sweep.IsCompleted());
        subscriptions.clear();
    }
}

TEST_F(FieldPlayTest, ALevelLeftHalfWayResumesWithTheSameTilesGroupsLivesAndPluses) {
    Build();
    // Shown first: a1 a2 b1 c1; the batch holds a3 b2 c2 d1.
    auto level =
        MakePlayLevel("resume", {{"A", {"a1", "a2", "a3"}}, {"B", {"b1", "b2"}}, {"C", {"c1", "c2"}}, {"D", {"d1"}}}, 4,
                      4, 4, {"a3", "b2", "c2", "d1", "a1", "a2", "b1", "c1"});
    Load(level);
    bus->Fire<sig::PlusButtonSignal::PlusButtonClick>();
    Settle();
    user->OnPlusClick(levels::LevelType::Default);  // the plus-button view counts the batch
    // One correct and one wrong chain give the save something of each kind to restore: a group of
    // 2 on a2, and lives reduced from 3 to 2.
    Drag({"a1", "a2"});
    Drag({"b1", "c1"});
    ASSERT_TRUE(Tile("a2")->GroupState);
    ASSERT_EQ(Lives(), 2);
    // Taken as plain values, because the tiles are replaced when the field is built again.
    // Comparing the lists covers the order of the tiles as well as their state.
    std::vector<app::save::WordInfo> before;
    for (auto* t : Manager()->AllWordPresenters()) before.push_back(field::ToWordInfo(*t));

    // The game restarts over the same save.
    Build();
    Load(level);
    std::vector<app::save::WordInfo> after;
    for (auto* t : Manager()->AllWordPresenters()) after.push_back(field::ToWordInfo(*t));
    EXPECT_EQ(after, before);
    EXPECT_EQ(Lives(), 2);
    // The batch was revealed before the restart, so it must not be offered again, and d1 from that
    // batch has to be visible at once.
    EXPECT_EQ(Manager()->WordsPlus(), 0);
    EXPECT_TRUE(Tile("a2")->GroupState);
    EXPECT_EQ(Tile("a2")->CollectedWordsCount, 2);
    EXPECT_FALSE(Contains(InPlay(), "a1"));
    EXPECT_TRUE(Tile("d1")->GetSceneObject().IsActiveInHierarchy());
    // Play goes on from the restored group: 2 + 1 completes the category.
    Drag({"a2", "a3"});
    EXPECT_EQ(Tile("a3")->CollectedWordsCount, 3);
    EXPECT_FALSE(Contains(InPlay(), "a3"));
}

}  // namespace
}  // namespace tessaline::game::testing
