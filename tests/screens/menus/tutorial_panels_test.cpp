// The tutorial field on the running gameplay screen: the description panels (counter, texts, fades, skip)
// and the tutorial's match indication, driven by the tutorial's signals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/config/config_providers.hpp"
#include "app/content/presentation_configs.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/tween/tween_manager.hpp"
#include "game/core/indication/group_panel.hpp"
#include "game/core/words/presenter.hpp"
#include "game/presentation/indication/categories_indicator_controller.hpp"
#include "game/presentation/indication/tutorial_match_indication_controller.hpp"
#include "game/presentation/tutorials/tutorial_description_view.hpp"
#include "screens/menus/menu_flow_fixture.hpp"

namespace tessaline::screens::testing {
namespace {

using app::signals::GameplaySignal;
using app::signals::TutorialSignals;
using app::states::GameplayState;
using game::presentation::tutorials::TutorialDescriptionViewBase;

// Both prefixes end in a slash so that child names can be appended directly; Enter adds "Root/" or
// "RootVersion3/" to this one.
const std::string kPanel = "GameplayUi/TutorialField/TutorialPanel/";
const std::string kIndication = "GameplayUi/TutorialField/TutorialIndicatorPanel/";

// Does nothing unless the environment variable names a directory, so ordinary runs write no
// images.
void SaveShot(MenuFlow& game, const std::string& name) {
    if (const char* dir = std::getenv("TESSALINE_SCREENSHOT_DIR"))
        game.Screenshot(std::string(dir) + "/" + name + ".png");
}

// Seven steps; steps 2 and 3 share their text, as a re-announced step does. The keys are texts of the tables.
std::shared_ptr<app::content::TutorialDescriptionConfig> SevenSteps() {
    // Both lists get the same entries, so one set of expectations serves both forms of the
    // tutorial.
    auto config = std::make_shared<app::content::TutorialDescriptionConfig>();
    for (int step = 1; step <= 7; ++step) {
        // Step 1 gives "Continue", 2 and 3 "Skip", 4 to 6 "Ok", 7 "Trash words". Neighbours with
        // equal keys let a test move the counter without changing the text.
        const std::string key = step == 1 ? "Continue" : step <= 3 ? "Skip" : step < 7 ? "Ok" : "Trash words";
        config->tutorialDescriptions.push_back({step, "Bonus level!", key});
        config->tutorialDescriptionsVersion3.push_back({step, "Bonus level!", key});
    }
    return config;
}

struct Form {
    const char* name;
    bool version3;
};

// One game with the tutorial replayed from the settings.
struct TutorialRun {
    // The tutorial replayed from the settings, on the first level, with these remote settings.
    bool Enter(bool version3, bool skipEnabled = true, bool chips = false, bool german = false) {
        // The language and the override below go in before the game starts; the settings further
        // down need the running container and so follow StartToMenu.
        if (german) game.app.store->SetString("Local", "de");
        // The hook reads config through this when the game starts, so config must be assigned
        // before Enter. Left null, the shipped descriptions stay in place.
        game.beforeStart = [this](engine::di::Container& c) {
            if (config) c.Override<app::content::TutorialDescriptionConfig>().FromInstance(config);
        };
        if (!game.StartToMenu()) return false;
        auto& c = game.app.Container();
        auto& general = c.Resolve<app::config::GeneralSettingsConfigProvider>()->GetConfigInstance();
        // The resolved instances are edited in place, before GameplayState is entered, so that the
        // gameplay screen comes up with these values.
        general.new_tutorial = version3;
        general.tutorial_skip_enable = skipEnabled;
        c.Resolve<app::config::IndicatorConfigProvider>()->GetConfigInstance().category_indicator = chips;
        game.User().SetIsTutorialFromSettings(true);
        // Panel, Settled, Announce and the other helpers build on this path, so they are of use
        // only after Enter has set it.
        root = kPanel + (version3 ? "RootVersion3/" : "Root/");
        game.Flow().HideAllScreens(false);
        game.Machine().Enter<GameplayState>();
        // Returns once the panel is visible and its opening fades are over, so a test starts from
        // a shown text and no running sequence.
        return game.RunUntil([&] { return game.Visible(root + "stepsText") && Settled(); });
    }
    TutorialDescriptionViewBase& Panel() {
        // Drops the trailing slash, turning ".../Root/" into the path of the panel object itself.
        // The result is dereferenced unchecked, so the panel must exist, which a successful Enter
        // ensures.
        return *game.Find(root.substr(0, root.size() - 1))->GetComponent<TutorialDescriptionViewBase>();
    }
    // Can be polled before the screen exists: a missing object or component counts as not settled.
    // It says nothing about which text is shown, so callers that wait for a certain text test that
    // too.
    bool Settled() {
        auto* object = game.Find(root.substr(0, root.size() - 1));
        auto* panel = object ? object->GetComponent<TutorialDescriptionViewBase>() : nullptr;
        if (!panel) return false;
        // Finished sequences may remain in the list, so only one that is active and not complete
        // holds the wait up.
        for (const auto& sequence : panel->Sequences())
            if (sequence && sequence->IsActive() && !sequence->IsComplete()) return false;
        // Without this, a panel that has not received its first text and has no sequences yet
        // would pass as settled.
        return !game.TextOf(root + "stepDescription").empty();
    }
    void Announce(int index) {
        // The form is read back from the path, as each form listens to its own signal. The index
        // counts from 0 and the panel's steps from 1: Announce(1) leads to "Step 2/7".
        if (root.find("Version3") != std::string::npos)
            game.Fire(TutorialSignals::ShowHandVersion3(index, "word"));
        else
            game.Fire(TutorialSignals::ShowHand(index));
    }
    float DescriptionAlpha() { return game.Find(root + "stepDescription")->GetComponent<engine::ui::Text>()->color.a; }
    bool SkipInteractable() {
        return game.Find(root + "skipButton")->GetComponent<engine::ui::Button>()->IsInteractable();
    }

    MenuFlow game;
    std::shared_ptr<app::content::TutorialDescriptionConfig> config;
    std::string root;
};

TEST(TutorialPanels, TheFormPicksThePanelAndTheSettingShowsTheSkipButton) {
    for (const Form form : {Form{"classic", false}, Form{"word queue", true}})
        for (const bool skip : {true, false}) {
            SCOPED_TRACE(std::string(form.name) + (skip ? ", skip on" : ", skip off"));
            // A fresh game for each of the four combinations, so no setting or panel state carries
            // over.
            TutorialRun run;
            ASSERT_TRUE(run.Enter(form.version3, skip));
            EXPECT_EQ(run.game.Visible(kPanel + "Root"), !form.version3);
            EXPECT_EQ(run.game.Visible(kPanel + "RootVersion3"), form.version3);
            EXPECT_EQ(run.game.Visible(run.root + "skipButton"), skip);
            // Step 0 of the shipped descriptions, counted against the last entry's step.
            const auto& config = *run.game.app.Container().Resolve<app::content::TutorialDescriptionConfig>();
            const auto& list = form.version3 ? config.tutorialDescriptionsVersion3 : config.tutorialDescriptions;
            ASSERT_FALSE(list.empty());
            EXPECT_EQ(run.game.TextOf(run.root + "stepsText"), "Step 1/" + std::to_string(list.back().Step));
            EXPECT_FLOAT_EQ(run.DescriptionAlpha(), 1.0f);
            if (skip && form.version3) SaveShot(run.game, "tutorial_panel_en");
        }
}

TEST(TutorialPanels, OutsideTheTutorialBothPanelsStayHidden) {
    TutorialRun run;
    ASSERT_TRUE(run.game.StartToMenu());
    ASSERT_TRUE(run.game.EnterLevel());
    // Waits for the gameplay screen first; without it the panels would count as hidden merely
    // because nothing had been built.
    ASSERT_TRUE(run.game.RunUntil([&] { return run.game.Shown<keys::GameplayUi>(); }));
    run.game.RunFor(500);
    // Enter was not called, so root is empty here and the paths are put together from the
    // constants.
    EXPECT_FALSE(run.game.Visible(kPanel + "Root"));
    EXPECT_FALSE(run.game.Visible(kPanel + "RootVersion3"));
    EXPECT_FALSE(run.game.Visible(kIndication + "TopIndicatorView"));
    EXPECT_FALSE(run.game.Visible(kIndication + "CategoriesIndicatorView"));
}

// Each step counts from 1/7 to 7/7; a new text fades out and in again, the same text only moves the counter.
TEST(TutorialPanels, StepsCountToTheLastAndOnlyANewTextFades) {
    for (const Form form : {Form{"classic", false}, Form{"word queue", true}}) {
        SCOPED_TRACE(form.name);
        TutorialRun run;
        run.config = SevenSteps();
        ASSERT_TRUE(run.Enter(form.version3));
        EXPECT_EQ(run.game.TextOf(run.root + "stepsText"), "Step 1/7");
        EXPECT_EQ(run.game.TextOf(run.root + "stepDescription"), "Continue");
        if (!form.version3) EXPECT_EQ(run.game.TextOf(run.root + "stepTitle"), "Bonus level!");

        run.Announce(1);
        run.game.RunFor(100);
        EXPECT_LT(run.DescriptionAlpha(), 1.0f);  // fading out
        ASSERT_TRUE(run.game.RunUntil([&] { return run.Settled() && run.DescriptionAlpha() == 1.0f; }, 60));
        EXPECT_EQ(run.game.TextOf(run.root + "stepsText"), "Step 2/7");
        EXPECT_EQ(run.game.TextOf(run.root + "stepDescription"), "Skip");
        // Taken after the first change of text, as the base for the next checks: the count must
        // hold for an equal text and grow for a new one.
        const auto fades = run.Panel().Sequences().size();

        run.Announce(2);  // same text as step 2
        run.game.RunFor(50);
        EXPECT_EQ(run.game.TextOf(run.root + "stepsText"), "Step 3/7");
        // An unchanged count shows that no fade was even created, which the alpha alone could not
        // tell from one that had just begun.
        EXPECT_EQ(run.Panel().Sequences().size(), fades);
        EXPECT_FLOAT_EQ(run.DescriptionAlpha(), 1.0f);

        // Jumps from step 3 to step 7. The texts of steps 4 to 6 are passed over, so this is a
        // single change from "Skip" to "Trash words".
        run.Announce(6);
        ASSERT_TRUE(run.game.RunUntil(
            [&] { return run.Settled() && run.game.TextOf(run.root + "stepDescription") == "Trash words"; }, 60));
        EXPECT_EQ(run.game.TextOf(run.root + "stepsText"), "Step 7/7");
        // One change of text adds two sequences, and finished ones stay in the list; a fade for
        // each step passed over would raise the count further.
        EXPECT_EQ(run.Panel().Sequences().size(), fades + 2);

        // An index past the list changes nothing.
        run.Announce(7);
        run.game.RunFor(100);
        EXPECT_EQ(run.game.TextOf(run.root + "stepsText"), "Step 7/7");
    }
}

// Skip locks the button at once, kills only the panel's fades and fires SkipTutorial 500 ms later; the button
// comes back only with a step of a new text.
TEST(TutorialPanels, SkipLocksFiresLaterAndLeavesTheOtherTweensRunning) {
    TutorialRun run;
    run.config = SevenSteps();
    ASSERT_TRUE(run.Enter(true));
    int skips = 0;
    auto subscription = run.game.Bus().Subscribe<TutorialSignals::SkipTutorial>([&] { ++skips; });
    float other = 0.0f;
    // A tween the panel knows nothing of, long enough to be running still when the skip has fired.
    // Killing tweens globally instead of through the panel's own list would stop it.
    auto unrelated = engine::tween::TweenManager::Current().To([&] { return other; },
                                                               [&](const float& v) { other = v; }, 1.0f, 5.0f);

    // Brings the panel to rest on "Skip" first, so the next announcement starts a fade from a
    // known text.
    run.Announce(1);
    ASSERT_TRUE(run.game.RunUntil([&] { return run.Settled() && run.DescriptionAlpha() == 1.0f; }, 60));
    run.Announce(3);  // a new text: the panel fades
    run.game.RunFor(50);
    // Makes sure a fade really is under way; otherwise the empty list after the tap would prove
    // nothing.
    ASSERT_TRUE(run.Panel().Sequences().back()->IsPlaying());
    ASSERT_TRUE(run.SkipInteractable());
    ASSERT_TRUE(run.game.Tap(run.root + "skipButton"));
    EXPECT_FALSE(run.SkipInteractable());
    EXPECT_FALSE(run.game.Tap(run.root + "skipButton"));
    // Checked with no game time since the tap: the fades are killed and dropped from the list at
    // once, while the signal is still to come.
    EXPECT_TRUE(run.Panel().Sequences().empty());
    // The two waits enclose the delay: nothing has fired at 450 ms, and exactly one signal by 550
    // ms.
    run.game.RunFor(450);
    EXPECT_EQ(skips, 0);
    run.game.RunFor(100);
    EXPECT_EQ(skips, 1);
    EXPECT_TRUE(unrelated->IsPlaying());
    // Step 4 would have brought "Ok". Its fade was killed before the text was exchanged, so the
    // text of step 2 is still there.
    EXPECT_EQ(run.game.TextOf(run.root + "stepDescription"), "Skip");  // the killed fade set nothing

    // Index 2 is step 3, whose text is the "Skip" already on the panel, so this announcement must
    // leave the button locked.
    run.Announce(2);  // the text shown
    run.game.RunFor(300);
    EXPECT_FALSE(run.SkipInteractable());
    // Index 4 is step 5 with the text "Ok", which differs from the one shown and therefore unlocks
    // the button.
    run.Announce(4);
    run.game.RunFor(50);
    EXPECT_TRUE(run.SkipInteractable());
    // The tween's callbacks refer to the local variable other, which is destroyed before run and
    // its game, so the tween has to end here.
    unrelated->Kill();
}

TEST(TutorialPanels, TheCounterAndTheTextsSpeakGerman) {
    TutorialRun run;
    ASSERT_TRUE(run.Enter(true, true, false, true));
    // rfind from position 0 can match only at the start, making this a prefix test. The total
    // after the slash is left open because it comes from the shipped descriptions.
    EXPECT_EQ(run.game.TextOf(run.root + "stepsText").rfind("Schritt 1/", 0), 0u)
        << run.game.TextOf(run.root + "stepsText");
    EXPECT_EQ(run.game.TextOf(run.root + "skipButton/label"), "Überspringen");
    EXPECT_EQ(run.game.TextOf(run.root + "title"), "Spielanleitung");
    SaveShot(run.game, "tutorial_panel_de");
}

// The tutorial field shows the match indication the tutorial's controllers drive: their own indicators, or
// the tutorial's category chips routed by the group panel; a skip hides both.
TEST(TutorialPanels, TheTutorialFieldShowsTheTutorialsIndication) {
    for (const bool chips : {false, true}) {
        SCOPED_TRACE(chips ? "chips" : "indicators");
        TutorialRun run;
        ASSERT_TRUE(run.Enter(true, true, chips));
        auto& g = run.game;
        // The setting picks exactly one of the two views; the other must stay hidden in both
        // rounds.
        EXPECT_EQ(g.Visible(kIndication + "TopIndicatorView"), !chips);
        EXPECT_EQ(g.Visible(kIndication + "CategoriesIndicatorView"), chips);
        EXPECT_FALSE(g.Visible("GameplayUi/GamePlayUI"));

        game::Presenter* tile = nullptr;
        // Any active tile with a category will do as the signals' payload; the loop does not stop
        // at the first, so the last match is used.
        for (auto* p : g.app.Presentation()->Scene().FindObjectsOfType<game::Presenter>())
            if (p->GetSceneObject().IsActiveInHierarchy() && !p->Category.empty()) tile = p;
        ASSERT_NE(tile, nullptr);
        auto* panel = g.Find("GameplayUi/GroupPanel")->GetComponent<game::indication::GroupPanel>();
        if (chips) {
            auto* controller = g.Find(kIndication + "CategoriesIndicatorView/TutorialCategories")
                                   ->GetComponent<game::presentation::indication::CategoriesIndicatorController>();
            // Compares identity: the group panel must route to the very controller on the tutorial
            // field, not to another indicator of the same kind.
            EXPECT_EQ(panel->MainIndicator(), controller);
            EXPECT_TRUE(controller->GetSceneObject().IsActiveInHierarchy());
        } else {
            // The group panel steps aside; the tutorial's controller hears the field itself.
            auto* controller = g.Find(kIndication + "TopIndicatorView/TutorialMatch")
                                   ->GetComponent<game::presentation::indication::TutorialMatchIndicationController>();
            EXPECT_FALSE(panel->GetSceneObject().IsActiveSelf());
            // The views are checked right after Fire with no game time between, so the controller
            // has to react within the signal call.
            g.Fire(GameplaySignal::CorrectWordSelected{app::signals::PresenterPtr(tile)});
            EXPECT_TRUE(g.Visible(kIndication + "TopIndicatorView/TutorialMatch/Selected"));
            EXPECT_NE(controller->TutorialActiveIndicator(), nullptr);
            run.game.RunFor(300);
            SaveShot(run.game, "tutorial_indication_en");
            // Completing the group swaps the two marks: Correct appears and Selected must go,
            // rather than both staying up.
            g.Fire(GameplaySignal::WordsGroupCompleted{app::signals::PresenterPtr(tile)});
            EXPECT_TRUE(g.Visible(kIndication + "TopIndicatorView/TutorialMatch/Correct"));
            EXPECT_FALSE(g.Visible(kIndication + "TopIndicatorView/TutorialMatch/Selected"));
        }
        // One of the views was hidden before the skip, so in each round the telling check is the
        // one on the view that was visible.
        g.Fire<TutorialSignals::SkipTutorial>();
        EXPECT_FALSE(g.Visible(kIndication + "TopIndicatorView"));
        EXPECT_FALSE(g.Visible(kIndication + "CategoriesIndicatorView"));
    }
}

}  // namespace
}  // namespace tessaline::screens::testing
