// The tutorial's building blocks on their own: a step's end conditions, its skip (also during its delay) and
// its report; the on-screen step chain; the nearest-neighbour order of the hand's tiles; the word-queue
// tutorial's step rules.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/content/presentation_configs.hpp"
#include "app/ports/ads/i_ads_events_provider.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/states/tickable_manager.hpp"
#include "game/core/field/game_play_field_manager.hpp"
#include "game/core/words/presenter.hpp"
#include "game/presentation/tutorials/tutorial_chain.hpp"
#include "game/presentation/tutorials/tutorial_game_play_manager.hpp"
#include "game/presentation/tutorials/tutorial_step.hpp"
#include "game/presentation/tutorials/tutorial_version3_manager.hpp"
#include "presentation_fixture.hpp"
#include "support/analytics/fake_analytics.hpp"

namespace tessaline::game::presentation {
namespace {

namespace sig = app::signals;
namespace an = app::ports::analytics;

using RecordingAnalytics = tessaline::testing::FakeAnalytics;

class AdsFlag final : public app::ports::ads::IAdsEventsProvider {
public:
    bool IsAdsRemoved() const override { return removed; }
    bool removed = false;
};

class TutorialPartsTest : public testing::PresentationFixture {
protected:
    TutorialPartsTest() { user->SetIsTutorialFinished(false); }
    std::shared_ptr<TutorialStep> MakeStep() {
        return std::make_shared<TutorialStep>(user, bus, analytics, tickable, ads);
    }
    Presenter& Tile(const std::string& word, const std::string& category, float x = 0, float y = 0) {
        auto& tile = Object(word).AddComponent<Presenter>();
        tile.Word = word;
        tile.Category = category;
        tile.GetTransform().SetPosition({x, y, 0});
        return tile;
    }

    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<app::states::TickableManager> tickable = std::make_shared<app::states::TickableManager>();
    std::shared_ptr<AdsFlag> ads = std::make_shared<AdsFlag>();
};

TEST_F(TutorialPartsTest, BothEndConditionsEndOnStepCompletedWithOneReport) {
    for (const auto condition : {TutorialStepEndCondition::StepCompleted, TutorialStepEndCondition::AddWords}) {
        SCOPED_TRACE(static_cast<int>(condition));
        analytics->steps.clear();
        auto& hands = Record<sig::TutorialSignals::ShowHand>();
        auto& hides = Record<sig::TutorialSignals::HideHand>();
        hands.clear();
        hides.clear();
        user->SetLastPlayedLevelTimeSpentTutorial(2.0f);
        auto step = MakeStep();
        step->SetDelay(0).ShowHand(5).EndCondition(condition);
        auto run = step->Run({});
        EXPECT_TRUE(hands.empty());  // a delay of 0 still waits for the next frame
        driver.RunFrames(1);
        ASSERT_EQ(hands.size(), 1u);
        EXPECT_EQ(hands[0].AnimationIndex, 5);
        driver.RunFrames(3);
        EXPECT_FALSE(run.IsCompleted());
        bus->Fire(sig::TutorialSignals::ShowHand(2));  // another hand announced meanwhile: the step reports its own
        bus->Fire(sig::TutorialSignals::StepCompleted{});
        driver.RunFrames(2);
        EXPECT_TRUE(run.IsCompletedSuccessfully());
        EXPECT_EQ(hides.size(), 1u);
        ASSERT_EQ(analytics->steps.size(), 1u);
        EXPECT_EQ(analytics->steps[0].stepOrder, 6);
        EXPECT_FLOAT_EQ(analytics->steps[0].secCount, 2.0f);  // the saved tutorial time, the timer was idle
        EXPECT_EQ(analytics->steps[0].placement, an::TutorialStepParams::TutorialStepPlacement::Install);
        EXPECT_FLOAT_EQ(user->LastPlayedLevelTimeSpentTutorial(), 0.0f);
        // A later StepCompleted belongs to no step.
        bus->Fire(sig::TutorialSignals::StepCompleted{});
        EXPECT_EQ(analytics->steps.size(), 1u);
    }
}

TEST_F(TutorialPartsTest, AnImmediateStepCannotRun) {
    auto step = MakeStep();
    step->EndCondition(TutorialStepEndCondition::Immediate);
    auto run = step->Run({});
    ASSERT_TRUE(run.IsFaulted());
    EXPECT_THROW(run.Result(), std::out_of_range);
}

// A skip ends the step without a report, whether it comes while the step runs or while it still waits out
// its delay (it then never shows its hand).
TEST_F(TutorialPartsTest, ASkipEndsTheStepWithoutAReportAlsoDuringItsDelay) {
    for (const bool duringDelay : {false, true}) {
        SCOPED_TRACE(duringDelay ? "during the delay" : "while running");
        analytics->steps.clear();
        auto& hands = Record<sig::TutorialSignals::ShowHand>();
        auto step = MakeStep();
        step->SetDelay(1.0f).ShowHand(2).EndCondition(TutorialStepEndCondition::StepCompleted);
        auto run = step->Run({});
        driver.RunFor(duringDelay ? 300 : 1200);
        EXPECT_EQ(hands.size(), duringDelay ? 0u : 1u);
        bus->Fire(sig::TutorialSignals::SkipTutorial{});
        driver.RunFor(1500);
        EXPECT_TRUE(run.IsCompletedSuccessfully());
        EXPECT_EQ(hands.size(), duringDelay ? 0u : 1u);
        bus->Fire(sig::TutorialSignals::StepCompleted{});
        EXPECT_TRUE(analytics->steps.empty());
    }
}

class RecordingStep final : public BaseTutorialStep {
public:
    void RunStep() override { runs.push_back(StepNumber()); }
    std::vector<int> runs;
};

TEST_F(TutorialPartsTest, AChainRunsItsStepsByNumberAndEndsOnce) {
    auto& chain = Object("chain").AddComponent<TutorialChain>();
    std::vector<RecordingStep*> steps;
    for (int i = 0; i < 3; ++i) {
        steps.push_back(&Object("step" + std::to_string(i)).AddComponent<RecordingStep>());
        chain.tutorialSteps.push_back(steps.back());
    }
    int ended = 0;
    chain.StartTutorial([&] { ++ended; });
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(chain.CurrentStep(), steps[static_cast<std::size_t>(i)]);
        EXPECT_EQ(steps[static_cast<std::size_t>(i)]->runs, std::vector<int>{i});
        EXPECT_EQ(ended, 0);
        chain.CurrentStep()->EndStep();
        EXPECT_FALSE(steps[static_cast<std::size_t>(i)]->GetSceneObject().IsActiveSelf());
    }
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(chain.CurrentStep(), nullptr);

    auto& empty = Object("empty").AddComponent<TutorialChain>();
    empty.StartTutorial([&] { ++ended; });
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(empty.CurrentStep(), nullptr);
}

TEST_F(TutorialPartsTest, TheHandsPathGoesToTheNearestTileNext) {
    auto& a = Tile("A", "x", 0, 0);
    auto& far = Tile("B", "x", 3, 0);
    auto& near = Tile("C", "x", 1, 0);
    auto& left = Tile("D", "x", -1, 0);
    using M = TutorialGamePlayManager;
    EXPECT_EQ(M::SortElementsByNearest({&a, &far, &near}), (std::vector<Presenter*>{&a, &near, &far}));
    // Equal distances: the tile that comes first wins.
    EXPECT_EQ(M::SortElementsByNearest({&a, &left, &near}), (std::vector<Presenter*>{&a, &left, &near}));
    EXPECT_EQ(M::SortElementsByNearest({&far}), (std::vector<Presenter*>{&far}));
    EXPECT_TRUE(M::SortElementsByNearest({}).empty());
    // The named word (any letter case) leads, then the path.
    EXPECT_EQ(M::SortedWords({&a, &near, &far}, "b"), (std::vector<Presenter*>{&far, &near, &a}));
}

// The field tutorial with authored queues that do not fit: a step past the queues changes nothing, a queue
// text without a tile is left out of the hand's path while the chain check still counts it; once the field is
// destroyed the tutorial sees neither its tiles nor its chain.
TEST_F(TutorialPartsTest, AFieldTutorialStepWithoutItsQueueOrTileDoesNotBreak) {
    auto config = std::make_shared<app::content::TutorialDescriptionConfig>();
    config->tutorialWordsQueues = {{{"A", "Z", "B"}, false}};
    auto manager = std::make_shared<TutorialGamePlayManager>(bus, config, nullptr, user);
    manager->Initialize();
    auto& a = Tile("A", "x");
    auto& b = Tile("B", "x");
    auto* field = &Object("field").AddComponent<GamePlayFieldManager>();
    field->MutableAllWordPresenters() = {&a, &b};
    field->MutableWordPresenters() = {&a, &b};
    auto& chain = field->SelectedWords();
    manager->Initialize(*field, 0.0f);
    auto& positions = Record<sig::TutorialSignals::WordsPositions>();
    bus->Fire(sig::TutorialSignals::ShowHand(9));
    driver.RunFor(300);
    EXPECT_TRUE(positions.empty());
    bus->Fire(sig::TutorialSignals::ShowHand(0));
    driver.RunFor(300);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0].WordPresenters, ToPresenterList({&a, &b}));
    // A, then B in second place: B stands at index 2 of the queue, so the chain drops it.
    chain.push_back(&a);
    EXPECT_FALSE(manager->ValidateTutorialSelection());  // no chain reported yet
    manager->SelectedWordsChanged();
    EXPECT_FALSE(manager->ValidateTutorialSelection());
    chain.push_back(&b);
    EXPECT_TRUE(manager->ValidateTutorialSelection());
    // Once the field is gone the tutorial sees neither tiles nor chain.
    field->GetSceneObject().Destroy();
    scene.DestroyPending();
    EXPECT_FALSE(manager->ValidateTutorialSelection());
    EXPECT_FALSE(manager->CheckWordsFromGroupCollectedTutorial());
    positions.clear();
    bus->Fire(sig::TutorialSignals::ShowHand(0));
    driver.RunFor(300);
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_TRUE(positions[0].WordPresenters.empty());
    manager->Dispose();
}

class WordQueueTest : public TutorialPartsTest {
protected:
    WordQueueTest() {
        config->tutorialWordsQueuesVersion3 = {
            {{"A", "B", "C"}, 3, false},
            {{"Group"}, 4, true},
            {{}, 0, false},
            {{"D", "E"}, 2, false},
        };
        manager =
            std::make_shared<TutorialVersion3Manager>(bus, config, nullptr, user, nullptr, analytics, ads, tickable);
    }
    void Release(const std::vector<Presenter*>& chain) {
        manager->OnEndStep(sig::TutorialSignals::EndStep(ToPresenterList(chain)));
    }
    std::shared_ptr<app::content::TutorialDescriptionConfig> config =
        std::make_shared<app::content::TutorialDescriptionConfig>();
    std::shared_ptr<TutorialVersion3Manager> manager;
};

TEST_F(WordQueueTest, AStepIsDoneWhenItsWordsOrItsGroupAreCollected) {
    auto& announced = Record<sig::TutorialSignals::ShowHandVersion3>();
    auto& a = Tile("A", "Group");
    auto& b = Tile("B", "Group");
    auto& c = Tile("C", "Group");
    auto& x = Tile("X", "Other");
    // Two of three words: the step goes on from the last word collected.
    Release({&a, &b});
    EXPECT_EQ(manager->CurrentStep(), 0);
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced.back().AnimationIndex, 0);
    EXPECT_EQ(announced.back().FirstWord, "B");
    // A wrong chain still counts its words; a word already counted is not counted twice.
    Release({&x, &b});
    EXPECT_EQ(manager->CompletedStep(0), (std::vector<std::string>{"A", "B", "X"}));
    EXPECT_EQ(manager->CurrentStep(), 1);  // three texts: as many as the queue's words
    ASSERT_EQ(analytics->steps.size(), 1u);
    EXPECT_EQ(analytics->steps[0].stepOrder, 1);
    EXPECT_EQ(announced.back().AnimationIndex, 1);
    EXPECT_EQ(announced.back().FirstWord, "");
    (void)c;

    // The group step: a group of three keeps it open, a group of four with its category recorded ends it.
    auto& group = Tile("C", "Group");
    group.GroupState = true;
    group.CollectedWordsFromGroup = 3;
    Release({&group, &a});
    EXPECT_EQ(manager->CurrentStep(), 1);
    group.CollectedWordsFromGroup = 4;
    Release({&a, &group});
    EXPECT_EQ(manager->CurrentStep(), 2);
    EXPECT_EQ(analytics->steps.back().stepOrder, 2);

    // The plus step moves on by the plus button, reported with its number, announced fresh.
    manager->OnPlusButtonClick();
    EXPECT_EQ(manager->CurrentStep(), 3);
    EXPECT_EQ(analytics->steps.back().stepOrder, 3);
    EXPECT_EQ(announced.back().AnimationIndex, 3);
    EXPECT_EQ(announced.back().FirstWord, "");
}

TEST_F(WordQueueTest, TheLastStepAndAPlusPressOnItBothFinishTheTutorial) {
    for (const bool byPlus : {false, true}) {
        SCOPED_TRACE(byPlus ? "plus on the last step" : "last chain");
        manager->OnPlusButtonClick();
        manager->OnPlusButtonClick();
        manager->OnPlusButtonClick();
        ASSERT_EQ(manager->CurrentStep(), 3);
        user->SetIsTutorialFinished(false);
        auto& announced = Record<sig::TutorialSignals::ShowHandVersion3>();
        auto& cleared = Record<sig::TutorialSignals::ClearField>();
        auto& ended = Record<sig::TutorialSignals::SequenceEnded>();
        announced.clear();
        cleared.clear();
        ended.clear();
        if (byPlus) {
            manager->OnPlusButtonClick();
        } else {
            auto& d = Tile("D", "Pair");
            auto& e = Tile("E", "Pair");
            Release({&d, &e});
        }
        EXPECT_TRUE(announced.empty());  // no step past the last queue
        EXPECT_TRUE(user->IsTutorialFinished());
        EXPECT_EQ(cleared.size(), 1u);
        EXPECT_TRUE(ended.empty());
        driver.RunFor(1100);
        EXPECT_EQ(ended.size(), 1u);
        // Recreated for the second round: the manager unsubscribed and starts from step 0 when asked again.
        manager =
            std::make_shared<TutorialVersion3Manager>(bus, config, nullptr, user, nullptr, analytics, ads, tickable);
    }
}

}  // namespace
}  // namespace tessaline::game::presentation
