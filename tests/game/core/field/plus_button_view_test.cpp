/*
 * Runs the plus button's view in a small scene with a real service and signal bus. A press fires
 * PlusButtonClick; if the field answers with AddWordOnPlusButton, the batch is counted in the
 * player's progress. The service's measurement and the batches left decide between the enabled and
 * the disabled look. Reopening the button and the no-more-groups hint happen after a delay, so
 * those tests move time on with the driver.
 */
#include <gtest/gtest.h>

#include "app/config/config_providers.hpp"
#include "engine/scene/scene.hpp"
#include "game/core/field/i_game_play_service.hpp"
#include "game/core/field/plus_button_view.hpp"
#include "game/core/score/rules_fixture.hpp"
#include "support/engine/engine_driver.hpp"

namespace tessaline::game::field {
namespace {

using app::signals::GameplaySignal;
using app::signals::PlusButtonSignal;
using app::signals::TutorialSignals;
using engine::scene::SceneObject;

// Only the connectable pairs are read by the view.
class PairsOnly : public IGamePlayService {
public:
    // Stays empty in these tests, which is the case where the no-more-groups hint is switched on.
    MatchingWordsMap pairs;
    const MatchingWordsMap& AllMatchingWords() const override { return pairs; }
    void SetAllMatchingWords(MatchingWordsMap map) override { pairs = std::move(map); }
    // The overrides from here on only make the class complete: they do nothing, return an empty or
    // zero value, or hand an argument back.
    void SetUpRows(const std::vector<Row*>&) override {}
    void FinishedGame() override {}
    CategoryCounts GetAllCategoriesFromLevel() override { return {}; }
    std::vector<Row*> GettingEnableRows(const std::vector<Row*>& rows) override { return rows; }
    int GetCategoriesAmountFromLevel() override { return 0; }
    std::vector<Presenter*> GettingEnabledWordPresenters(const std::vector<Row*>&) override { return {}; }
    void FindAllMatchingWords(const std::vector<Presenter*>&, bool) override {}
    std::vector<std::string> GettingEnabledCategories() override { return {}; }
    app::save::OrderedMap<engine::scene::Color> GetGroupedCategoriesAndColors() override { return {}; }
    std::vector<Presenter*> DrawLinesBetweenSelectedWords(std::vector<Presenter*> c, engine::scene::Color,
                                                          int) override {
        return c;
    }
    std::vector<Presenter*> DrawLinesBetweenSelectedWordsNewMechanic(const std::vector<Presenter*>& c,
                                                                     engine::scene::Color, int, bool, bool) override {
        return c;
    }
    void DrawLinesBetweenSelectedWords(const std::vector<Presenter*>&, engine::scene::Color) override {}
    app::save::OrderedMap<std::vector<Presenter*>> FindAllMatchingWords(const std::vector<Presenter*>&,
                                                                        float) override {
        return {};
    }
    app::save::OrderedMap<std::vector<std::vector<Presenter*>>> FindAllMatchingWordsByCategories(
        const std::vector<Presenter*>&, const std::vector<std::string>&) override {
        return {};
    }
    void FinalizeSetup(const std::vector<Row*>&, const WordsWithCategory&) override {}
};

// Builds the view with its child objects by hand and records what it sends out. Tests put the
// service, the player's progress and the field's answer in the state they need, and then call
// Enable().
class PlusButtonViewTest : public rules_testing::RulesFixture {
protected:
    PlusButtonViewTest() {
        level = LoadDefault();
        level->wordsPlus = 3;
        level->wordsPerPlus = 4;
        auto& root = scene.CreateObject("PlusButton");
        // The object stays inactive while the view is wired, so the view is not enabled before its
        // pointers and injected services are set.
        root.SetActive(false);
        view = &root.AddComponent<PlusButtonView>();
        view->addWordsButton = &scene.CreateObject("Button", &root).AddComponent<engine::ui::Button>();
        view->plusCount = {&scene.CreateObject("Count", &root).AddComponent<engine::ui::Text>()};
        view->enableState = &scene.CreateObject("Enabled", &root);
        view->disableState = &scene.CreateObject("Disabled", &root);
        view->enableStateTutorial = &scene.CreateObject("Tutorial", &root).AddComponent<engine::ui::Button>();
        view->disableStateTutorial = &scene.CreateObject("TutorialOff", &root);
        view->hint = &scene.CreateObject("Hint", &root);
        // Hidden at first, so a test can tell that a press has shown it.
        view->hint->SetActive(false);
        view->Inject(user, bus, loader, pairs, service);
        view->SetNoMoreGroupsHint([this](bool on) { noMoreGroupsHint.push_back(on); });
        clicks = &Record<PlusButtonSignal::PlusButtonClick>();
    }
    void Enable() { view->GetSceneObject().SetActive(true); }
    // The field's answer to a click: reveal a batch when it has one left.
    void FieldRevealsBatches() {
        // Stands in for the field, which answers while the click is still being fired. Tests that
        // call Press() can therefore check the counted batches on the next line.
        subscriptions.push_back(bus->Subscribe<PlusButtonSignal::PlusButtonClick>([this] {
            // Without an answer the view counts no batch, even though the click itself was sent.
            if (batchesLeft <= 0) return;
            --batchesLeft;
            // Sends how many batches have been revealed so far: on the first click 3 - 2 = 1.
            bus->Fire(PlusButtonSignal::AddWordOnPlusButton{level->wordsPlus - batchesLeft});
        }));
    }
    void Press() { view->addWordsButton->onClick.Invoke(); }
    std::string Label() const { return view->plusCount[0]->GetText(); }

    // Declared before the scene so that it outlives the scene and the view in it; members are
    // destroyed in reverse order.
    tessaline::testing::EngineDriver driver;
    engine::scene::Scene scene;
    std::shared_ptr<PairsOnly> pairs = std::make_shared<PairsOnly>();
    std::shared_ptr<PlusButtonService> service = std::make_shared<PlusButtonService>(bus, user);
    levels::LevelInfoPtr level;
    PlusButtonView* view = nullptr;
    std::vector<PlusButtonSignal::PlusButtonClick>* clicks = nullptr;
    std::vector<bool> noMoreGroupsHint;
    // Matches wordsPlus in the constructor; otherwise the number sent with the first reveal would
    // not be 1.
    int batchesLeft = 3;
};

TEST_F(PlusButtonViewTest, EnablingShowsBatchesLeftOfTheDefaultLevel) {
    // Measured before Enable() so that the view starts with room: 900 - 200 - 40 = 660 free, and 4
    // words need one row of 100. The braces hold the height, all rows and active rows.
    service->IsEnoughSpaceOnTheField(level.get(), {900, 2, 2}, 20);
    // One batch used of the level's 3 leaves the 2 shown on the label.
    user->OnPlusClick(levels::LevelType::Default);
    Enable();
    EXPECT_EQ(Label(), "2");
    EXPECT_FALSE(view->IsDisabled());
    EXPECT_TRUE(view->enableState->IsActiveSelf());
    EXPECT_FALSE(view->disableState->IsActiveSelf());
    EXPECT_FALSE(view->enableStateTutorial->GetSceneObject().IsActiveSelf());
    // More batches counted than the level has: 0 left, never below.
    for (int i = 0; i < 3; ++i) user->OnPlusClick(levels::LevelType::Default);
    // Switching the object off and on makes the view read the progress again. By now 4 batches are
    // counted against 3, and the label stops at 0 instead of showing -1.
    view->GetSceneObject().SetActive(false);
    Enable();
    EXPECT_EQ(Label(), "0");
    EXPECT_TRUE(view->disableState->IsActiveSelf());
}

TEST_F(PlusButtonViewTest, UpdatesFollowTheServiceAndNoBatchesShowsTheDisabledLook) {
    Enable();
    // The field has 660 free, so the missing batches alone cause the disabled look.
    service->UpdatedFieldSizeAndView(level.get(), {900, 2, 2}, 0, 20);
    EXPECT_TRUE(view->IsDisabled());
    EXPECT_EQ(Label(), "0");
    EXPECT_TRUE(view->disableState->IsActiveSelf());
    EXPECT_FALSE(view->enableState->IsActiveSelf());
    // This signal changes the button's own interactable flag, which is separate from the look
    // checked above.
    bus->Fire(PlusButtonSignal::PlusButtonInteractable{false});
    EXPECT_FALSE(view->addWordsButton->GetInteractableSelf());
}

// The press closes the button at once. It is still closed after 900 ms and open after 900 + 200 =
// 1100 ms, which puts the reopening around one second.
TEST_F(PlusButtonViewTest, PressCountsTheBatchTheFieldRevealedAndReopensAfterASecond) {
    FieldRevealsBatches();
    service->IsEnoughSpaceOnTheField(level.get(), {900, 2, 2}, 20);
    Enable();
    Press();
    EXPECT_EQ(clicks->size(), 1u);
    EXPECT_EQ(user->LevelProgress()->Pluses(), 1);
    EXPECT_FALSE(view->addWordsButton->GetInteractableSelf());
    driver.RunFor(900);
    EXPECT_FALSE(view->addWordsButton->GetInteractableSelf());
    driver.RunFor(200);
    EXPECT_TRUE(view->addWordsButton->GetInteractableSelf());
}

TEST_F(PlusButtonViewTest, PressTheFieldRefusesCountsNothing) {
    FieldRevealsBatches();
    batchesLeft = 0;
    service->IsEnoughSpaceOnTheField(level.get(), {900, 2, 2}, 20);
    Enable();
    Press();
    // The click went out but nothing was counted, because counting depends on the field's answer
    // and not on the press.
    EXPECT_EQ(clicks->size(), 1u);
    EXPECT_EQ(user->LevelProgress()->Pluses(), 0);
}

TEST_F(PlusButtonViewTest, DisabledPressPlaysTheHintAndAddsNothing) {
    Enable();
    // Set after Enable(), since enabling works out the state itself. A press in this state shows
    // the hint instead of sending a click.
    view->UpdateState(false);
    Press();
    EXPECT_TRUE(clicks->empty());
    EXPECT_TRUE(view->hint->IsActiveSelf());
    driver.RunFor(1100);
    EXPECT_TRUE(view->addWordsButton->GetInteractableSelf());  // enableState is shown
}

TEST_F(PlusButtonViewTest, TutorialPressLeavesTheButtonClosedAndCountsNothing) {
    FieldRevealsBatches();
    user->SetIsTutorialFinished(false);
    service->IsEnoughSpaceOnTheField(level.get(), {900, 2, 2}, 20);
    Enable();
    // In the tutorial the label shows 1, although the level has 3 batches.
    EXPECT_EQ(Label(), "1");
    Press();
    EXPECT_EQ(clicks->size(), 1u);
    EXPECT_EQ(user->LevelProgress()->Pluses(), 0);
    // 1200 ms is past the point where a press outside the tutorial would have reopened the button.
    driver.RunFor(1200);
    EXPECT_FALSE(view->addWordsButton->GetInteractableSelf());
}

TEST_F(PlusButtonViewTest, NoMoreGroupsHintFollowsTheConnectablePairsAfterHalfASecond) {
    Enable();
    EXPECT_TRUE(noMoreGroupsHint.empty());
    // Nothing is reported on enabling; 550 ms is just past the half-second wait, and one report
    // has arrived by then.
    driver.RunFor(550);
    EXPECT_EQ(noMoreGroupsHint, std::vector<bool>{true});
    bus->Fire(GameplaySignal::NoMoreGroups{});
    EXPECT_EQ(noMoreGroupsHint.back(), true);
}

// Step 3 leaves the tutorial button hidden, step 4 shows it and step 5 replaces it with the
// disabled tutorial object.
TEST_F(PlusButtonViewTest, TutorialHandShowsTheTutorialButtonAtItsStep) {
    std::vector<TutorialSignals::PlusButtonPositions>& positions = Record<TutorialSignals::PlusButtonPositions>();
    Enable();
    auto& tutorialButton = view->enableStateTutorial->GetSceneObject();
    bus->Fire(TutorialSignals::ShowHand(3));
    EXPECT_FALSE(tutorialButton.IsActiveSelf());
    bus->Fire(TutorialSignals::ShowHand(4));
    EXPECT_TRUE(tutorialButton.IsActiveSelf());
    ASSERT_EQ(positions.size(), 1u);
    // The signal carries the transform of the tutorial button itself, not of the normal button or
    // the root.
    EXPECT_EQ(positions[0].Transform.Get(), &tutorialButton.GetTransform());
    // The tutorial button has its own click handler, which sends the same PlusButtonClick as the
    // normal one.
    view->enableStateTutorial->onClick.Invoke();
    EXPECT_EQ(clicks->size(), 1u);
    bus->Fire(TutorialSignals::ShowHand(5));
    EXPECT_FALSE(tutorialButton.IsActiveSelf());
    EXPECT_TRUE(view->disableStateTutorial->IsActiveSelf());
}

TEST_F(PlusButtonViewTest, DisabledViewHearsNothingAndADestroyedOneStopsItsDelays) {
    service->IsEnoughSpaceOnTheField(level.get(), {900, 2, 2}, 20);
    Enable();
    Press();
    // Switched off while the wait started by the press is still running. The update with 0 batches
    // must not reach the label, which keeps its 3, and a further click must send nothing.
    view->GetSceneObject().SetActive(false);
    service->UpdatedFieldSizeAndView(level.get(), {900, 2, 2}, 0, 20);
    EXPECT_EQ(Label(), "3");
    view->addWordsButton->onClick.Invoke();
    EXPECT_EQ(clicks->size(), 1u);
    // The view is gone after these two calls, so the `view` pointer must not be used below.
    scene.Destroy(view->GetSceneObject());
    scene.DestroyPending();
    driver.RunFor(1200);  // the pending waits end without touching the view
}

TEST(PlusButtonRows, MeasureCountsActiveRowsUnderTheParent) {
    engine::scene::Scene scene;
    auto& parent = scene.CreateObject("Rows");
    parent.GetTransform().SetSizeDelta({600, 900});
    std::vector<const SceneObject*> rows;
    for (int i = 0; i < 4; ++i) {
        auto& row = scene.CreateObject("Row", &parent);
        row.SetActive(i != 2);
        rows.push_back(&row);
    }
    // The null entry counts towards all rows but not the active ones: 4 rows + 1 null = 5, and 4 -
    // 1 hidden = 3.
    rows.push_back(nullptr);
    const auto m = MeasureRows(parent.GetTransform(), rows);
    EXPECT_FLOAT_EQ(m.parentHeight, 900);
    EXPECT_EQ(m.allRows, 5);
    EXPECT_EQ(m.activeRows, 3);
}

}  // namespace
}  // namespace tessaline::game::field
