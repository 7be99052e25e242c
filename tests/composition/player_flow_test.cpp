// What a player meets between the turns of the running game, tapped through the scene's pointer as a player
// taps: the settings over the pause popup, a shown hint across taps of other controls, the boosters of a
// cleared level and the plus button after the tutorial.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/content/screen_keys.hpp"
#include "app/states/level_play_states.hpp"
#include "engine/input/event_system.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/layout_rebuilder.hpp"
#include "engine/ui/screen_point.hpp"
#include "game/core/field/plus_button_view.hpp"
#include "platform/os/url_opener.hpp"
#include "engine/ui/text.hpp"
#include "game/presentation/booster_button.hpp"
#include "game/presentation/gameplay_ui.hpp"
#include "game/presentation/tutorials/tutorial_description_view.hpp"
#include "support/app/tutorial_walkthrough.hpp"
#include "app/config/config_providers.hpp"
#include "support/composition/full_game_fixture.hpp"

namespace tessaline::composition {
namespace {

namespace keys = app::content::screen_keys;
namespace sig = app::signals;
using G = sig::GameplaySignal;

class PlayerFlowTest : public testing::FullGameFixture {
protected:
    void ReturningPlayer(int levelIndex) {
        app->store->SetString(
            "user", "{\"tutorial_finished\": true, \"current_level_index\": " + std::to_string(levelIndex) + "}");
    }
    static bool Under(const engine::scene::SceneObject* o, const std::string& name) {
        for (auto* p = o; p; p = p->GetParent())
            if (p->GetName() == name) return true;
        return false;
    }
    // The shown button of that name under the object of that name; null when there is none.
    engine::ui::Button* FindButton(const std::string& under, const std::string& name) {
        for (auto* b : Scene().FindObjectsOfType<engine::ui::Button>()) {
            auto& o = b->GetSceneObject();
            if (o.GetName() == name && o.IsActiveInHierarchy() && Under(o.GetParent(), under)) return b;
        }
        return nullptr;
    }
    // Presses and releases on the button's centre, as a player taps it: whatever is drawn on top there takes
    // the tap. False when there is no such button.
    bool Tap(const std::string& under, const std::string& name) {
        auto* button = FindButton(under, name);
        if (!button) return false;
        engine::input::ScriptedPointer pointer(engine::input::PointerInput::For(Scene()));
        const auto at = engine::ui::GetScreenCenter(button->GetSceneObject());
        pointer.Press(at);
        Driver().RunFrames(1);
        pointer.Release(at);
        Driver().RunFrames(1);
        return true;
    }
    // True when the topmost pointer target at the button's centre belongs to the screen of that name.
    bool OnTop(const std::string& screen, const std::string& name) {
        auto* button = FindButton(screen, name);
        if (!button) return false;
        auto* hit =
            engine::input::EventSystem::RaycastTopmost(Scene(), engine::ui::GetScreenCenter(button->GetSceneObject()));
        return hit && Under(hit, screen);
    }
    // Starts the game and waits for the main menu's screen: a state left while its screen still loads would
    // have that screen come up over the next one.
    void StartToMenu() {
        Start();
        ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::MainMenuScreen>(); }, 900));
        Driver().RunFor(600);
        engine::ui::LayoutRebuilder::ForceRebuild(Scene());
    }
    // Enters the level of the save and waits for its gameplay screen to take taps.
    void EnterLevelAndScreen() {
        EnterLevel();
        ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::GameplayUi>(); }, 900));
        Driver().RunFor(600);
        engine::ui::LayoutRebuilder::ForceRebuild(Scene());
    }
    template <class T>
    T* Find() {
        auto found = Scene().FindObjectsOfType<T>();
        return found.empty() ? nullptr : found.front();
    }
};

TEST_F(PlayerFlowTest, SettingsOpenedFromThePauseShowAboveItAndCloseBackToIt) {
    ReturningPlayer(2);
    StartToMenu();
    EnterLevelAndScreen();
    ASSERT_TRUE(Tap("GameplayUi", "PauseButton"));
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::PauseDialog>(); }, 300));
    Driver().RunFor(500);
    ASSERT_TRUE(Tap("PauseDialog", "goToSettingButton"));
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::SettingsScreen>(); }, 300));
    Driver().RunFor(500);
    EXPECT_TRUE(OnTop("SettingsScreen", "closeButton"));
    EXPECT_TRUE(OnTop("SettingsScreen", "aboutButton"));

    // Its close returns to the pause popup, which takes the taps again.
    ASSERT_TRUE(Tap("SettingsScreen", "closeButton"));
    ASSERT_TRUE(Driver().RunUntil([&] { return !screens->IsScreenShown<keys::SettingsScreen>(); }, 300));
    Driver().RunFor(800);
    EXPECT_TRUE(screens->IsScreenShown<keys::PauseDialog>());
    EXPECT_TRUE(OnTop("PauseDialog", "closeButton"));
}

// A hint on show stays until a touch of the field: the broom's "nothing to sweep" and the hint button's video
// face (the last hint was just spent) leave it and its spent hint alone.
TEST_F(PlayerFlowTest, AShownHintOutlivesTapsOfTheBroomAndOfTheHintsVideoFace) {
    ReturningPlayer(2);
    StartToMenu();
    EnterLevelAndScreen();
    user->ChangeBoosterCount(1 - user->GetBoosterCount());
    ASSERT_EQ(user->GetBoosterCount(), 1);
    auto& boosters = game->Play()->Boosters();
    ASSERT_TRUE(Tap("BottomBar", "HintButton"));
    Settle();
    const auto pair = boosters.WordsByHintBoosterUsed();
    ASSERT_EQ(pair.size(), 2u);
    ASSERT_TRUE(boosters.IsBoosterUsed);
    EXPECT_EQ(user->GetBoosterCount(), 0);

    ASSERT_TRUE(Tap("BottomBar", "BroomButton"));
    Driver().RunFor(800);
    EXPECT_TRUE(boosters.IsBoosterUsed);
    EXPECT_EQ(boosters.WordsByHintBoosterUsed(), pair);

    ASSERT_TRUE(Tap("HintButton", "Video"));
    Driver().RunFor(800);
    EXPECT_TRUE(boosters.IsBoosterUsed);
    EXPECT_EQ(boosters.WordsByHintBoosterUsed(), pair);
    EXPECT_EQ(user->GetBoosterCount(), 0);

    // A touch of the field still withdraws it.
    Drag(pair);
    EXPECT_FALSE(boosters.IsBoosterUsed);
    EXPECT_TRUE(pair[1]->GroupState);
}

// From the last chain to the win screen, hint and broom stay off on the cleared board; with no hints left the
// hint's video offer is greyed out.
TEST_F(PlayerFlowTest, TheBoostersStayOffFromTheLastChainToTheWinScreen) {
    for (const int hints : {3, 0}) {
        SCOPED_TRACE("hints " + std::to_string(hints));
        ReleaseHandles();
        app = std::make_unique<testing::AppContextFixture>();
        ReturningPlayer(2);
        StartToMenu();
        EnterLevelAndScreen();
        user->ChangeBoosterCount(hints - user->GetBoosterCount());
        auto completed = Record<G::LevelCompleted>();
        for (int turn = 0; turn < 120 && completed->empty(); ++turn) {
            auto next = CorrectChain(4);
            if (next.empty()) {
                ASSERT_GT(Manager().WordsPlus(), 0);
                PlusClick();
                continue;
            }
            testing::DragOverTiles(Scene(), Driver(), next);
            if (!completed->empty()) break;
            Settle();
        }
        ASSERT_EQ(completed->size(), 1u);
        ASSERT_EQ(user->GetBoosterCount(), hints);
        const engine::scene::ObjectPtr<game::presentation::BoosterButton> buttons[] = {
            Find<game::presentation::HintBoosterButton>(), Find<game::presentation::BroomBoosterButton>()};
        for (const auto& b : buttons) ASSERT_TRUE(b && b->defaultState && b->videoState && b->disableVideoState);
        // What re-enables the boosters after a turn comes on the cleared board too: the end of the released
        // chain, the plus button's no-more-groups hint going.
        bus->Fire(sig::BoosterSignal::BoosterChangedState{true});
        bus->Fire<sig::BoosterSignal::NoMoreGroupsHintHide>();
        std::string lit;
        ASSERT_TRUE(Driver().RunUntil(
            [&] {
                for (const auto& b : buttons) {
                    if (!b || !b->IsActiveAndEnabled()) continue;
                    const bool offer =
                        b->videoState->IsActiveInHierarchy() && !b->disableVideoState->IsActiveInHierarchy();
                    if (b->defaultState->IsActiveInHierarchy() || offer) lit = b->GetSceneObject().GetName();
                }
                return machine->IsCurrent<app::states::LevelCompleteState>() &&
                       screens->IsScreenShown<keys::WinScreen>();
            },
            900));
        EXPECT_EQ(lit, "");
    }
}

// A link the desktop cannot open (no browser) tells the player so in the notice, in the chosen language.
TEST_F(PlayerFlowTest, ALinkThatCannotBeOpenedIsToldInANotice) {
    struct Case {
        const char* locale;
        const char* button;
        const char* title;
    };
    const Case cases[] = {{"en", "privacyPolicyButton", "Link not opened"},
                          {"de", "termsOfUseButton", "Nicht geöffnet"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        ReleaseHandles();
        app = std::make_unique<testing::AppContextFixture>();
        ReturningPlayer(3);
        app->store->SetString("Local", c.locale);
        Start([](engine::di::Container& container) {
            container.Override<platform::os::IUrlOpener>().FromInstance(
                std::static_pointer_cast<platform::os::IUrlOpener>(std::make_shared<platform::os::UrlOpener>("false")));
        });
        ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::MainMenuScreen>(); }, 900));
        Driver().RunFor(600);
        ASSERT_TRUE(Tap("MainMenuScreen", "settingsButton"));
        ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::SettingsScreen>(); }, 300));
        Driver().RunFor(500);
        ASSERT_TRUE(Tap("SettingsScreen", "aboutButton"));
        Driver().RunFor(300);
        ASSERT_TRUE(Tap("SettingsScreen", c.button));
        ASSERT_TRUE(Driver().RunUntil(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                return screens->IsScreenShown<keys::ServerErrorDialog>();
            },
            3000));
        Driver().RunFor(500);
        engine::ui::Text* title = nullptr;
        for (auto* text : Scene().FindObjectsOfType<engine::ui::Text>())
            if (text->GetSceneObject().GetName() == "title" && Under(&text->GetSceneObject(), "ServerErrorDialog"))
                title = text;
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->GetText(), c.title);
        // One line, clear of the icon below it.
        EXPECT_EQ(title->GetLines().size(), 1u);
        EXPECT_TRUE(OnTop("ServerErrorDialog", "cancel"));
        ASSERT_TRUE(Tap("ServerErrorDialog", "cancel"));
        EXPECT_TRUE(Driver().RunUntil([&] { return !screens->IsScreenShown<keys::ServerErrorDialog>(); }, 300));
    }
}

// Rate us, answered yes where no store page opens: the rate-us popup goes and the notice says so.
TEST_F(PlayerFlowTest, ARateUsLinkThatCannotBeOpenedIsToldInANotice) {
    ReturningPlayer(3);
    Start([](engine::di::Container& container) {
        container.Override<platform::os::IUrlOpener>().FromInstance(
            std::static_pointer_cast<platform::os::IUrlOpener>(std::make_shared<platform::os::UrlOpener>("false")));
    });
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::MainMenuScreen>(); }, 900));
    Driver().RunFor(600);
    screens->ShowScreen<keys::RateUsDialog>();
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::RateUsDialog>(); }, 300));
    Driver().RunFor(500);
    ASSERT_TRUE(Tap("RateUsDialog", "confirm"));
    ASSERT_TRUE(Driver().RunUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return screens->IsScreenShown<keys::ServerErrorDialog>();
        },
        3000));
    Driver().RunFor(800);
    EXPECT_FALSE(screens->IsScreenShown<keys::RateUsDialog>());
    EXPECT_TRUE(OnTop("ServerErrorDialog", "cancel"));
}

// A new player's first run: the tutorial, played as the hand shows it, in the language the player chose.
class FirstRunTest : public PlayerFlowTest {
protected:
    // Starts a new player's game and waits for the tutorial's intro; `newTutorial` picks the step form.
    void StartTutorial(const std::string& locale, bool newTutorial) {
        app->store->SetString("Local", locale);
        app->withPresentation = true;
        app->Start();
        auto remote = app->Container().Resolve<app::config::IRemoteSettingsService>();
        ASSERT_TRUE(Driver().RunUntil(
            [&] {
                auto root = remote->GetConfig();
                return root && root->data && root->data->configs;
            },
            1200));
        app->Container().Resolve<app::config::GeneralSettingsConfigProvider>()->GetConfigInstance().new_tutorial =
            newTutorial;
        machine = app->Container().Resolve<app::states::AppStateMachine>();
        screens = app->Container().Resolve<app::states::IScreenFlow>();
        bus = app->Container().Resolve<engine::signals::SignalBus>();
        user = app->Container().Resolve<app::save::User>();
        loader = app->Container().Resolve<levels::ILevelLoader>();
        game = app->Container().Resolve<composition::GameObjectTemplates>();
        service = app->Container().Resolve<game::IGamePlayService>();
        lifes = app->Container().Resolve<game::field::Lifes>();
        walk = std::make_unique<testing::TutorialWalkthrough>(Scene(), Driver(), *bus);
        ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::TutorialScreen>(); }, 900));
        ASSERT_TRUE(walk->CloseIntro());
    }
    // The step text the tutorial's panel shows now.
    std::string StepText() {
        for (auto* view : Scene().FindObjectsOfType<game::presentation::tutorials::TutorialDescriptionViewBase>())
            if (view->IsActiveAndEnabled() && view->stepDescription) return view->stepDescription->GetText();
        return {};
    }
    void TearDown() override {
        walk.reset();
        PlayerFlowTest::TearDown();
    }
    std::unique_ptr<testing::TutorialWalkthrough> walk;
};

// The step texts name the step's word tiles as they read on the field: the words stay English in German, so a
// word the English text names is named alike in the German one.
TEST_F(FirstRunTest, EachStepTextNamesItsTilesAsTheyRead) {
    struct Step {
        std::string text;
        std::vector<std::string> words;
    };
    for (const bool newTutorial : {false, true}) {
        std::vector<Step> english;
        for (const std::string locale : {"en", "de"}) {
            SCOPED_TRACE(locale + (newTutorial ? " word-queue form" : " classic form"));
            app = std::make_unique<testing::AppContextFixture>();
            StartTutorial(locale, newTutorial);
            std::vector<Step> steps;
            for (int step = 0; step < 12 && !machine->IsCurrent<app::states::TutorialCompletedState>(); ++step) {
                if (!walk->WaitForStep()) break;
                Driver().RunFor(1200);
                Step shown{StepText(), {}};
                for (auto* tile : walk->AnnouncedTiles())
                    if (!tile->GroupState) shown.words.push_back(tile->LocalizedWord());
                steps.push_back(shown);
                walk->FollowOnce();
            }
            EXPECT_TRUE(
                machine->IsCurrent<app::states::TutorialCompletedState>() ||
                Driver().RunUntil([&] { return machine->IsCurrent<app::states::TutorialCompletedState>(); }, 300));
            if (locale == "en") {
                english = steps;
            } else {
                ASSERT_EQ(steps.size(), english.size());
                int named = 0;
                for (size_t i = 0; i < steps.size(); ++i) {
                    ASSERT_EQ(steps[i].words, english[i].words) << "step " << i;
                    for (const auto& word : steps[i].words) {
                        if (english[i].text.find(word) == std::string::npos) continue;
                        ++named;
                        EXPECT_NE(steps[i].text.find(word), std::string::npos)
                            << "step " << i << ": \"" << steps[i].text << "\" does not name \"" << word << '"';
                    }
                }
                EXPECT_GE(named, 6);
            }
            ReleaseHandles();
            walk.reset();
            Driver().RunFrames(30);
        }
    }
}

// Levels 1 to 3 after the tutorial, in the same run, show the plus button as a plus button with batches.
TEST_F(FirstRunTest, ThePlusButtonOfTheFirstLevelsAfterTheTutorialHasNoTutorialLook) {
    StartTutorial("en", false);
    ASSERT_TRUE(walk->PlayUntil([&] { return machine->IsCurrent<app::states::TutorialCompletedState>(); }));
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::TutorialWinScreen>(); }, 300));
    Driver().RunFor(1000);
    ASSERT_TRUE(walk->TapAnyButtonUnder("TutorialWinScreen"));
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        WaitForField();
        ASSERT_EQ(loader->LevelInfo(), loader->GetLevel(level));
        auto views = Scene().FindObjectsOfType<game::field::PlusButtonView>();
        ASSERT_FALSE(views.empty());
        for (auto* view : views) {
            if (!view->IsActiveAndEnabled()) continue;
            ASSERT_GT(Manager().WordsPlus(), 0);
            EXPECT_FALSE(view->disableStateTutorial && view->disableStateTutorial->IsActiveInHierarchy());
            EXPECT_FALSE(view->enableStateTutorial &&
                         view->enableStateTutorial->GetSceneObject().IsActiveInHierarchy());
            EXPECT_TRUE(view->enableState && view->enableState->IsActiveInHierarchy());
            EXPECT_FALSE(view->disableState && view->disableState->IsActiveInHierarchy());
        }
        if (level == 3) break;
        auto completed = Record<G::LevelCompleted>();
        for (int turn = 0; turn < 120 && completed->empty(); ++turn) {
            auto next = CorrectChain(4);
            if (!next.empty())
                Drag(next);
            else if (Manager().WordsPlus() > 0)
                PlusClick();
            else
                break;
        }
        ASSERT_EQ(completed->size(), 1u);
        ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::WinScreen>(); }, 900));
        Driver().RunFor(1500);
        for (int i = 0; i < 5 && !screens->IsScreenShown<keys::GameplayUi>(); ++i) {
            Tap("LikeTessalineDialog", "cancel");
            Tap("RateUsDialog", "cancel");
            Driver().RunFor(600);
            Tap("WinScreen", "newGameButton");
            Driver().RunFor(600);
        }
    }
}

// Delete my data, confirmed and counted down, restarts the game as a fresh install: the restarted game plays
// its first-time tutorial from the player's taps and closes as the window is closed.
TEST_F(FirstRunTest, AfterDeleteMyDataTheRestartedGameTakesTheTaps) {
    ReturningPlayer(4);
    StartToMenu();
    ASSERT_TRUE(Tap("MainMenuScreen", "settingsButton"));
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::SettingsScreen>(); }, 300));
    Driver().RunFor(500);
    ASSERT_TRUE(Tap("SettingsScreen", "aboutButton"));
    Driver().RunFor(300);
    ASSERT_TRUE(Tap("SettingsScreen", "deleteFromAboutButton"));
    Driver().RunFor(500);
    ASSERT_TRUE(Tap("SettingsScreen", "deleteButton"));
    ReleaseHandles();
    ASSERT_TRUE(Driver().RunUntil([&] { return app->Restarts() == 1; }, 900));

    machine = app->Container().Resolve<app::states::AppStateMachine>();
    screens = app->Container().Resolve<app::states::IScreenFlow>();
    bus = app->Container().Resolve<engine::signals::SignalBus>();
    user = app->Container().Resolve<app::save::User>();
    EXPECT_FALSE(user->IsTutorialFinished());
    walk = std::make_unique<testing::TutorialWalkthrough>(Scene(), Driver(), *bus);
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::TutorialScreen>(); }, 900));
    ASSERT_TRUE(walk->CloseIntro());
    ASSERT_TRUE(walk->WaitForStep());
    ASSERT_TRUE(walk->FollowOnce());
    EXPECT_GE(walk->stepsCompleted, 1);

    // The window's close reaches the restarted game: its save is made durable as it quits.
    const int flushes = app->store->FlushCount();
    Driver().Quit();
    EXPECT_TRUE(Driver().Notices().IsQuitDelivered());
    EXPECT_GT(app->store->FlushCount(), flushes);
}

}  // namespace
}  // namespace tessaline::composition
