// The small in-level views: grid, background, page dots, level label, frame rate, platform text, spinner.
#include <gtest/gtest.h>

#include <cmath>

#include "app/config/config_providers.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"
#include "engine/tween/tween_loop.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"
#include "game/core/field/game_field_logic.hpp"
#include "game/core/score/rules_fixture.hpp"
#include "game/core/views/background.hpp"
#include "foundation/ui_core/fps_tracker.hpp"
#include "game/core/views/level_number_presenter.hpp"
#include "game/core/views/paginator.hpp"
#include "game/core/views/platform_specific_text.hpp"
#include "game/core/views/rotate_forever.hpp"
#include "platform/storage/memory_key_value_store.hpp"
#include "support/engine/engine_driver.hpp"

namespace tessaline::game::views {
namespace {

using app::signals::GameplaySignal;
using engine::scene::Color;
using engine::scene::SceneObject;

// A scene whose components update in the driver's frames, and the tween manager on the same loop.
class ViewsTest : public rules_testing::RulesFixture {
protected:
    // The handles are declared after the driver and the scene because their initialisers use both.
    // Reordering the members would hook into a loop that does not exist yet.
    ViewsTest()
        : sceneTick(driver.Loop().AddPhaseHandler(engine::loop::Phase::Update, [this] { scene.Update(); })),
          tweens(engine::tween::AttachToLoop(engine::tween::TweenManager::Current(), driver.Loop())) {}
    // The tween manager is reached through a global accessor, so tweens left running would carry
    // over into the next test. The destructor body runs before the members go, so the scene still
    // exists here.
    ~ViewsTest() override { engine::tween::TweenManager::Current().KillAll(); }

    testing::EngineDriver driver;
    engine::scene::Scene scene;
    engine::loop::PhaseHandle sceneTick, tweens;
};

TEST_F(ViewsTest, GridHasARowPerColumnCountOfStartWordsAndUsesTheThreeColumnLooks) {
    struct Case {
        int columns, words, rows;
        const char* rowName;
    };
    // The row count is the word count divided by the columns, rounded up: 10 words in 4 columns
    // need 3 rows, in 3 columns 4. Sixteen words fill 4 rows exactly and must not add an empty
    // fifth.
    for (const Case c : {Case{4, 10, 3, "RowField"}, Case{3, 10, 4, "RowField3"}, Case{4, 16, 4, "RowField"}}) {
        SCOPED_TRACE(c.columns);
        auto& grid = scene.CreateObject("Grid").AddComponent<GameFieldLogic>();
        grid.FillFieldByWords(c.columns, 2);  // replaced by the next fill
        grid.FillFieldByWords(c.columns, c.words);
        ASSERT_EQ(grid.RowCount(), static_cast<size_t>(c.rows));
        for (auto* row : grid.Rows()) {
            EXPECT_EQ(row->GetName(), c.rowName);
            // The last row has all its cells too, even when the words run out before its end.
            EXPECT_EQ(row->GetChildCount(), static_cast<size_t>(c.columns));
        }
        scene.DestroyImmediate(grid.GetSceneObject());
    }
}

TEST_F(ViewsTest, GridIsClearedAndHiddenWhenTheTutorialClearsTheField) {
    auto& object = scene.CreateObject("Grid");
    // Kept inactive until the bus is set, so that the component first becomes active with its bus
    // in place.
    object.SetActive(false);
    auto& grid = object.AddComponent<GameFieldLogic>();
    grid.SetSignalBus(bus);
    object.SetActive(true);
    grid.FillFieldByWords(4, 8);
    bus->Fire(app::signals::TutorialSignals::ClearField{});
    EXPECT_EQ(grid.RowCount(), 0u);
    // Clearing also switches the grid's own object off, so whoever fills the field again has to
    // activate it as well.
    EXPECT_FALSE(object.IsActiveSelf());
}

class BackgroundTest : public ViewsTest {
protected:
    // Builds the view under an inactive object and activates it last, so the images, the stores
    // and the random source are all in place before it first runs. Call it after the stored number
    // and the draws are set.
    Background& Make(std::vector<app::content::BackgroundColors> colors) {
        settings->colors = std::move(colors);
        auto& object = scene.CreateObject("Background");
        object.SetActive(false);
        up = &scene.CreateObject("Up", &object).AddComponent<engine::ui::Image>();
        down = &scene.CreateObject("Down", &object).AddComponent<engine::ui::Image>();
        auto& view = object.AddComponent<Background>();
        view.imageUp = up;
        view.imageDown = down;
        view.Inject(bus, settings, store);
        // Hands out the scripted draws in order and starts over at the end; without a script it
        // returns 0. The upper bound passed in is ignored, so scripted values must fit the colour
        // list.
        view.SetRandom([this](int) { return draws.empty() ? 0 : draws[drawn++ % draws.size()]; });
        object.SetActive(true);
        return view;
    }
    // The value sits in the red channel of the upper colour and the green channel of the lower
    // one, so one number tells which pair is showing and a swap of the two images would be
    // noticed.
    static app::content::BackgroundColors Pair(float v) { return {Color(v, 0, 0, 1), Color(0, v, 0, 1)}; }

    // Hides the inherited member of the same name, which holds the remote settings; in these tests
    // the plain name means the background colours.
    std::shared_ptr<app::content::BackgroundSettings> settings = std::make_shared<app::content::BackgroundSettings>();
    std::shared_ptr<platform::storage::MemoryKeyValueStore> kv =
        std::make_shared<platform::storage::MemoryKeyValueStore>();
    // The same object as kv, seen through the interface the view takes; tests write and read the
    // numbers through kv.
    std::shared_ptr<platform::storage::IKeyValueStore> store = kv;
    engine::ui::Image* up = nullptr;
    engine::ui::Image* down = nullptr;
    std::vector<int> draws;
    size_t drawn = 0;
};

TEST_F(BackgroundTest, ColoursFromTheStoredNumberAndPairZeroPastTheEnd) {
    struct Case {
        int stored;
        float expected;
    };
    // The stored number is a zero-based index into the list: 1 picks the second pair, while 7 and
    // -1 lie outside the two pairs and fall back to the first.
    for (const Case c : {Case{1, 0.5f}, Case{7, 0.25f}, Case{-1, 0.25f}}) {
        kv->SetInt(Background::BackgroundNumber, c.stored);
        auto& view = Make({Pair(0.25f), Pair(0.5f)});
        EXPECT_FLOAT_EQ(up->color.r, c.expected) << c.stored;
        EXPECT_FLOAT_EQ(down->color.g, c.expected) << c.stored;
        scene.DestroyImmediate(view.GetSceneObject());
    }
}

TEST_F(BackgroundTest, AnEmptyListLeavesTheImagesAlone) {
    Make({});
    bus->Fire(GameplaySignal::LevelCompleted{});
    // Runs past the two-second delay, so the change a completion triggers has had its chance to
    // touch the images.
    driver.RunFor(2100);
    EXPECT_FLOAT_EQ(up->color.r, 1.f);
}

TEST_F(BackgroundTest, EachCompletionStoresANewNumberTwoSecondsLaterAndTheLastOneWins) {
    // The first completion ends up with 2 and the second with 1. They differ from each other and
    // from the starting pair 0, so each step below can be told apart.
    draws = {2, 1};
    Make({Pair(0.25f), Pair(0.5f), Pair(0.75f)});
    bus->Fire(GameplaySignal::LevelCompleted{});
    driver.RunFor(1000);
    bus->Fire(GameplaySignal::LevelCompleted{});
    driver.RunFor(900);
    // 1900 ms after the first completion nothing is stored yet; -1 is just the default asked for
    // here.
    EXPECT_EQ(kv->GetInt(Background::BackgroundNumber, -1), -1);
    EXPECT_FLOAT_EQ(up->color.r, 0.25f);
    // Now 2100 ms after the first completion but 1100 ms after the second. The second one did not
    // cancel or restart the first one's wait.
    driver.RunFor(200);
    EXPECT_EQ(kv->GetInt(Background::BackgroundNumber, -1), 2);
    EXPECT_FLOAT_EQ(up->color.r, 0.75f);
    // At 3100 ms the second wait is over as well, and its number replaces the first.
    driver.RunFor(1000);
    EXPECT_EQ(kv->GetInt(Background::BackgroundNumber, -1), 1);
    EXPECT_FLOAT_EQ(up->color.r, 0.5f);
}

TEST_F(ViewsTest, PageDotsLightTheFirstShownPage) {
    auto& object = scene.CreateObject("Paginator");
    object.SetActive(false);
    auto& prototype = scene.CreateObject("Dot", &object).AddComponent<engine::ui::Image>();
    std::vector<SceneObject*> pages;
    for (int i = 0; i < 3; ++i) pages.push_back(&scene.CreateObject("Page" + std::to_string(i)));
    auto& paginator = object.AddComponent<Paginator>();
    paginator.circlePrototype = &prototype;
    paginator.pages = pages;
    paginator.active = Color(1, 0, 0, 1);
    paginator.inactive = Color(0, 0, 1, 1);
    object.SetActive(true);
    // The dots are made from the prototype, one per page, and the prototype itself ends up hidden
    // so that it does not show as a fourth.
    driver.RunFrames(1);
    ASSERT_EQ(paginator.Circles().size(), 3u);
    EXPECT_FALSE(prototype.GetSceneObject().IsActiveSelf());
    auto lit = [&] {
        std::vector<bool> out;
        // Red is 1 in the active colour and 0 in the inactive one, so this channel alone tells a
        // lit dot.
        for (auto* c : paginator.Circles()) out.push_back(c->color.r == 1.f);
        return out;
    };
    EXPECT_EQ(lit(), (std::vector<bool>{true, false, false}));
    pages[0]->SetActive(false);
    // The tests ask for a refresh after each change of the pages. The lit dot is that of the first
    // active page, so hiding page 0 moves it to the second dot, and with no page shown none is
    // lit.
    paginator.Refresh();
    EXPECT_EQ(lit(), (std::vector<bool>{false, true, false}));
    for (auto* p : pages) p->SetActive(false);
    paginator.Refresh();
    EXPECT_EQ(lit(), (std::vector<bool>{false, false, false}));
}

// The label reads its level from its first frame (no empty label popping in), refreshed 300 ms after the start
// and after each load.
TEST_F(ViewsTest, LevelLabelShowsTheStoredIndexAtStartAndThreeHundredMillisecondsAfterEachLoad) {
    user->SetLevelIndex(7);
    auto& object = scene.CreateObject("LevelNumber");
    object.SetActive(false);
    auto& label = object.AddComponent<engine::ui::Text>();
    auto& view = object.AddComponent<LevelNumberPresenter>();
    view.Inject(user, bus);
    std::vector<std::string> asked;
    // Stands in for the translation table: it notes each key asked for and returns a text whose
    // placeholder the view fills with the level index.
    view.SetLookup([&asked](std::string key) -> engine::tasks::Task<std::string> {
        asked.push_back(key);
        co_return "Niveau {0}";
    });
    object.SetActive(true);
    driver.RunFrames(1);
    EXPECT_EQ(label.GetText(), "Niveau 7");
    // Changing the save fires no signal here, so the label keeps 7 until the delayed refresh,
    // between 250 and 350 ms, reads the index again.
    user->SetLevelIndex(6);
    driver.RunFor(250);
    EXPECT_EQ(label.GetText(), "Niveau 7");
    driver.RunFor(100);
    EXPECT_EQ(label.GetText(), "Niveau 6");
    // Two lookups so far, one for the first frame and one for the delayed refresh. The key is the
    // English text itself, placeholder included.
    EXPECT_EQ(asked, (std::vector<std::string>{"Level {0}", "Level {0}"}));

    user->SetLevelIndex(8);
    bus->Fire(GameplaySignal::LevelLoaded{});
    driver.RunFor(250);
    EXPECT_EQ(label.GetText(), "Niveau 6");
    driver.RunFor(100);
    EXPECT_EQ(label.GetText(), "Niveau 8");
}

TEST_F(ViewsTest, LevelLabelFallsBackToTheKeyWhenTheLookupFails) {
    user->SetLevelIndex(3);
    auto& object = scene.CreateObject("LevelNumber");
    auto& label = object.AddComponent<engine::ui::Text>();
    object.SetActive(false);
    auto& view = object.AddComponent<LevelNumberPresenter>();
    view.Inject(user, bus);
    view.SetLookup([](std::string) -> engine::tasks::Task<std::string> {
        throw engine::KeyNotFoundException("no table");
        // Not reached, but it makes the lambda a coroutine. Without it the exception would leave
        // the call directly instead of travelling through the returned task.
        co_return "";
    });
    object.SetActive(true);
    driver.RunFor(400);
    EXPECT_EQ(label.GetText(), "Level 3");
    // The label shows the key with its number filled in, and the failure was taken care of by the
    // view rather than left as an unobserved task error.
    EXPECT_TRUE(driver.UnobservedErrors().empty());
}

// The tutorial level is index 0: its label stays empty rather than reading "Level 0", in a first run and in a
// replay from the settings; the number comes back with the first real level.
TEST_F(ViewsTest, LevelLabelIsEmptyWhileTheTutorialIsActive) {
    auto& object = scene.CreateObject("LevelNumber");
    auto& label = object.AddComponent<engine::ui::Text>();
    object.SetActive(false);
    auto& view = object.AddComponent<LevelNumberPresenter>();
    view.Inject(user, bus);
    view.SetLookup([](std::string) -> engine::tasks::Task<std::string> { co_return "Level {0}"; });
    struct Case {
        bool finished, fromSettings;
        int index;
        const char* shown;
    };
    // The middle case has a finished tutorial and a real index of 4, yet shows nothing: a replay
    // from the settings is enough to blank the label, whatever the index.
    const Case cases[] = {{false, false, 0, ""}, {true, true, 4, ""}, {true, false, 1, "Level 1"}};
    // Starts with a visible text, so the first empty result must have been written by the view and
    // cannot be the label's initial state.
    label.SetText("Level 0");
    object.SetActive(true);
    for (const auto& c : cases) {
        user->SetIsTutorialFinished(c.finished);
        user->SetIsTutorialFromSettings(c.fromSettings);
        user->SetLevelIndex(c.index);
        bus->Fire(GameplaySignal::LevelLoaded{});
        // Longer than the 300 ms refresh delay, so each case is read after its own load has taken
        // effect.
        driver.RunFor(400);
        EXPECT_EQ(label.GetText(), c.shown) << c.finished << c.fromSettings;
    }
}

TEST_F(ViewsTest, FrameRateLabelRefreshesTwiceASecondAtSixtyFrames) {
    auto& object = scene.CreateObject("Fps");
    auto& label = object.AddComponent<engine::ui::Text>();
    auto& fps = object.AddComponent<foundation::ui_core::FpsTracker>();
    fps.decimals = 1;
    int refreshes = 0;
    for (int i = 0; i < 120; ++i) {
        driver.RunFrames(1);
        if (label.GetText().empty()) continue;
        ++refreshes;
        EXPECT_EQ(label.GetText(), "FPS: 60.0");
        // Emptying the label makes the next refresh visible as a non-empty text, so the loop
        // counts refreshes and not frames.
        label.SetText("");
    }
    // 120 frames are two seconds, room for four half-second refreshes; the last may fall just past
    // the final frame, so three are accepted too.
    EXPECT_GE(refreshes, 3);
    EXPECT_LE(refreshes, 4);
    EXPECT_NEAR(fps.Framerate(), 60.0, 0.5);
}

TEST(FpsTrackerFormat, OneDecimalHalvesToEven) {
    struct Case {
        double value;
        const char* text;
    };
    // Ties are judged on the value times ten: 0.25 gives 2.5 and goes to 2, 0.35 gives 3.5 and
    // goes to 4, 12.45 gives 124.5 and goes to 124. Printing 0.35 directly with one decimal would
    // give 0.3, because the stored double lies slightly below it.
    for (const Case c : {Case{60, "FPS: 60.0"}, Case{59.94, "FPS: 59.9"}, Case{59.96, "FPS: 60.0"},
                         Case{0.25, "FPS: 0.2"}, Case{0.35, "FPS: 0.4"}, Case{12.45, "FPS: 12.4"}})
        EXPECT_EQ(foundation::ui_core::FpsTracker::FormatFramerate(c.value, 1), c.text) << c.value;
}

TEST_F(ViewsTest, PlatformTextFollowsThePlatformAndKeepsTheAuthoredTextElsewhere) {
    struct Case {
        RuntimePlatform platform;
        const char* text;
    };
    for (const Case c : {Case{RuntimePlatform::Android, "Google Play"}, Case{RuntimePlatform::IPhone, "App Store"},
                         Case{RuntimePlatform::Desktop, "authored"}}) {
        auto& object = scene.CreateObject("Text");
        auto& label = object.AddComponent<engine::ui::Text>();
        label.SetText("authored");
        auto& view = object.AddComponent<PlatformSpecificText>();
        view.android = "Google Play";
        view.ios = "App Store";
        view.platform = c.platform;
        // The text is checked after one frame, once the component has had the chance to read the
        // platform set above. Desktop has no text of its own, so the authored one must survive.
        driver.RunFrames(1);
        EXPECT_EQ(label.GetText(), c.text);
        scene.DestroyImmediate(object);
    }
}

TEST_F(ViewsTest, SpinnerTurnsAtItsSpeedInItsDirectionUntilDestroyed) {
    struct Case {
        float speed, afterThreeSeconds;
    };
    for (const Case c : {Case{30, -90}, Case{-60, 180}, Case{0, 0}}) {
        SCOPED_TRACE(c.speed);
        auto& object = scene.CreateObject("Spinner");
        object.SetActive(false);
        auto& spin = object.AddComponent<RotateForever>();
        spin.speed = c.speed;
        object.SetActive(true);
        driver.RunFor(3000);
        // Positive speed turns towards negative angles: 30 degrees a second for three seconds is
        // -90. The tolerance leaves room for a frame more or less, which is one degree at speed
        // 60.
        EXPECT_NEAR(object.GetTransform().GetLocalRotationZ(), c.afterThreeSeconds, 1.5f);
        auto tween = spin.Spin();
        // Speed zero yields no tween at all, so callers of Spin have to expect null.
        EXPECT_EQ(tween != nullptr, c.speed != 0);
        scene.DestroyImmediate(object);
        // One frame lets the destruction take effect; after it the tween must be dead, or it would
        // go on turning an object that is gone.
        driver.RunFrames(1);
        if (tween) EXPECT_FALSE(tween->IsActive());
    }
}

TEST_F(ViewsTest, SpinnerRestartsEachTurn) {
    auto& object = scene.CreateObject("Spinner");
    object.AddComponent<RotateForever>().speed = 360;
    driver.RunFor(1250);
    // At 360 degrees a second a turn takes one second, so 1250 ms is one full turn and a quarter,
    // read as -90. The wider tolerance covers a frame, which is six degrees at this speed.
    EXPECT_NEAR(object.GetTransform().GetLocalRotationZ(), -90, 8);
}

}  // namespace
}  // namespace tessaline::game::views
