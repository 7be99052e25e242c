// The screens as the running game shows them: the start-up order under the loading screen, the score tables of
// the win screen and the best score of the menu, the fail screen's hearts, the rewarded ad over every screen,
// and the minutes of play counted on every screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/config/config_providers.hpp"
#include "app/content/presentation_configs.hpp"
#include "app/ports/profile/i_player_profile_service.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/content/content_system.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/loop/application_notices.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/draw_order.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/screen_point.hpp"
#include "engine/core/application.hpp"
#include "game/core/views/background.hpp"
#include "game/core/field/lives.hpp"
#include "game/presentation/lifes_view.hpp"
#include "screens/menus/loading_screen.hpp"
#include "screens/menus/menu_flow_fixture.hpp"

namespace tessaline::screens::testing {
namespace {

using app::signals::GameplaySignal;
using app::states::GameplayState;

constexpr const char* kPlayLabel = "MainMenuScreen/Panel/playButton/label";
constexpr const char* kTable = "WinScreen/Panel/card/scoreView/";

float AlphaOf(const engine::scene::SceneObject* object) {
    auto* group = object ? object->GetComponent<engine::ui::CanvasGroup>() : nullptr;
    return group ? group->alpha : 0.f;
}

int SiblingIndex(const engine::scene::SceneObject& object) {
    const auto& siblings = object.GetParent()->GetChildren();
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), &object) - siblings.begin());
}

// A returning player on level 4: from the first frame the menu is drawn, it lies beneath the loading screen
// and reads its own level; once the loading screen is gone the play button starts the level, whose title reads
// from the first frame.
TEST(StartUpScreens, TheMenuComesUpUnderTheLoadingScreenWithItsLabelsSet) {
    MenuFlow game(R"({"tutorial_finished": true, "current_level_index": 4})");
    game.app.Build();
    engine::content::ContentSystem::SetCurrent(game.app.Container().Resolve<engine::content::ContentSystem>().get());
    game.app.Start();
    bool menuSeen = false;
    bool loadingSeen = false;
    for (int frame = 0; frame < 900; ++frame) {
        game.app.Driver().RunFrames(1);
        auto* menu = game.Find("MainMenuScreen");
        auto* loading = game.Find("LoadingScreen");
        loadingSeen = loadingSeen || loading;
        if (!menu) continue;
        if (AlphaOf(menu) > 0.f || menuSeen) {
            menuSeen = true;
            ASSERT_EQ(game.TextOf(kPlayLabel), "Play level 4") << "frame " << frame;
        }
        // Gone for the player once it has faded out, though its object stays a moment longer.
        if (loading && AlphaOf(loading) > 0.f) {
            ASSERT_LT(SiblingIndex(*menu), SiblingIndex(*loading)) << "frame " << frame;
            // While it fades, only its backdrop is drawn over the menu: no logo, label or spinner.
            if (loading->GetComponent<LoadingScreen>()->IsHiding())
                for (const auto& e : engine::ui::DrawOrder::Collect(game.app.Presentation()->Scene())) {
                    if (e.kind != engine::ui::DrawEntry::Kind::Graphic || e.alpha <= 0 ||
                        !e.graphic->IsActiveAndEnabled())
                        continue;
                    const auto& o = e.graphic->GetSceneObject();
                    if (!o.IsChildOf(*loading)) continue;
                    const auto* backdrop = game.Find("LoadingScreen/Panel/background");
                    ASSERT_TRUE(&o == backdrop || o.IsChildOf(*backdrop)) << o.GetPath() << " frame " << frame;
                }
            continue;
        }
        if (loadingSeen) break;
    }
    ASSERT_TRUE(menuSeen);
    ASSERT_TRUE(loadingSeen);
    // A real tap, through whatever is drawn over the button.
    engine::input::ScriptedPointer pointer(engine::input::PointerInput::For(game.app.Presentation()->Scene()));
    const auto at = engine::ui::GetScreenCenter(*game.Find("MainMenuScreen/Panel/playButton"));
    pointer.Press(at);
    game.app.Driver().RunFrames(1);
    pointer.Release(at);
    // The level's title is there from the first frame its screen is drawn, not popping in after it.
    int drawnFrames = 0;
    for (int frame = 0; frame < 120 && drawnFrames < 30; ++frame) {
        game.app.Driver().RunFrames(1);
        auto* screen = game.Find("GameplayUi");
        if (!screen || AlphaOf(screen) <= 0.f) continue;
        ++drawnFrames;
        ASSERT_EQ(game.TextOf("GameplayUi/GamePlayUI/TopBar/LevelText/LevelNumber"), "Level 4") << "frame " << frame;
    }
    EXPECT_EQ(drawnFrames, 30);
    EXPECT_TRUE(game.IsCurrent<GameplayState>() && game.Loader().HasLevelLoaded());
}

// The table of the level just won: the your-score line and one row per period, with the new-record labels of
// the bests the level beat.
TEST(WinScreen, ShowsTheScoreTablesOfTheLevelWon) {
    MenuFlow game;
    ASSERT_TRUE(game.StartToMenu());
    ASSERT_TRUE(game.EnterLevel());
    game.User().ScoreData().UpdateAllTimeScore(900);
    game.User().ScoreData().SetupCurrentLevelScore(120);
    game.Fire(GameplaySignal::LevelCompleted{game.Loader().LevelInfo()});
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<keys::WinScreen>(); }));
    game.RunFor(400);

    EXPECT_TRUE(game.Visible(kTable));
    EXPECT_FALSE(game.Visible("WinScreen/Panel/card/scoreViewEvent"));
    EXPECT_EQ(game.TextOf(std::string(kTable) + "yourScoreView/yourScore"), "Your score 120");
    EXPECT_TRUE(game.Visible(std::string(kTable) + "yourScoreView/labelView"));
    struct Row {
        const char* name;
        const char* value;
        bool isNew;
    };
    for (const Row& row : {Row{"todayScore", "120", true}, Row{"weeklyScore", "120", true},
                           Row{"monthlyScore", "120", true}, Row{"allTimeScore", "900", false}}) {
        SCOPED_TRACE(row.name);
        const std::string path = std::string(kTable) + "table/" + row.name + "/";
        EXPECT_EQ(game.TextOf(path + "value"), row.value);
        EXPECT_EQ(game.Visible(path + "label"), row.isNew);
    }
    // Nothing on the card rates the play with stars.
    EXPECT_EQ(game.Find("WinScreen/Panel/card/stars"), nullptr);
}

TEST(MainMenuScreen, ShowsTheBestScoreFromTheSecondLevelOn) {
    struct Case {
        int level;
        bool shown;
    };
    for (const Case c : {Case{1, false}, Case{2, true}, Case{5, true}}) {
        SCOPED_TRACE(c.level);
        MenuFlow game(R"({"tutorial_finished": true, "current_level_index": )" + std::to_string(c.level) +
                      R"(, "score_data": {"all_time_score": 900}})");
        ASSERT_TRUE(game.StartToMenu());
        EXPECT_EQ(game.Visible("MainMenuScreen/Panel/bestScore"), c.shown);
        if (c.shown)
            EXPECT_TRUE(
                game.RunUntil([&] { return game.TextOf("MainMenuScreen/Panel/bestScore/score") == "Best score 900"; }));
    }
}

// A label refresh that an event's content download asks for reads the level as it is then.
TEST(MainMenuScreen, EventContentRefreshesThePlayLabelWhileOpen) {
    MenuFlow game;
    ASSERT_TRUE(game.StartToMenu());
    ASSERT_TRUE(game.RunUntil([&] { return game.TextOf(kPlayLabel) == "Play level 3"; }));
    game.User().SetLevelIndex(6);
    game.Fire(app::signals::EventsSignal::ContentDownloaded{});
    EXPECT_TRUE(game.RunUntil([&] { return game.TextOf(kPlayLabel) == "Play level 6"; }, 30));
}

// The menu hears the pause notice while open (the daily views are chosen again when the force view shows),
// and nothing of it is called once it has closed.
TEST(MainMenuScreen, HearsPauseNoticesOnlyWhileOpen) {
    MenuFlow game;
    ASSERT_TRUE(game.StartToMenu());
    auto notices = game.app.Container().Resolve<engine::loop::ApplicationNotices>();
    game.Find("MainMenuScreen/Panel/daily/forceDailyView")->SetActive(true);
    notices->RaisePause(true);
    game.RunFor(50);
    EXPECT_FALSE(game.Visible("MainMenuScreen/Panel/daily/forceDailyView"));
    EXPECT_TRUE(game.Visible("MainMenuScreen/Panel/daily/dailyDisabled"));
    notices->RaisePause(false);

    ASSERT_TRUE(game.EnterLevel());
    ASSERT_TRUE(game.RunUntil([&] { return !game.Find("MainMenuScreen"); }));
    notices->RaisePause(true);
    notices->RaisePause(false);
    game.RunFor(100);
    EXPECT_TRUE(game.IsCurrent<GameplayState>());
}

// The fail screen's hearts are the level's own: as many as the level had lives, the spent ones empty.
TEST(FailScreen, ShowsOneHeartPerLifeOfTheLevel) {
    MenuFlow game;
    ASSERT_TRUE(game.StartToMenu());
    ASSERT_TRUE(game.EnterLevel());
    game.RunFor(300);
    auto lifes = game.app.Container().Resolve<game::field::Lifes>();
    game.Fire<GameplaySignal::NoLivesLeft>();
    ASSERT_TRUE(game.RunUntil([&] { return game.Visible("FailScreen/Panel/card/restartButton"); }));
    auto* row = game.Find("FailScreen/Panel/card/hearts");
    ASSERT_NE(row, nullptr);
    auto* hearts = row->GetComponent<game::presentation::LifesView>();
    ASSERT_NE(hearts, nullptr);
    const int allowance =
        game.app.Container().Resolve<app::config::GeneralSettingsConfigProvider>()->GetConfigInstance().life_count;
    ASSERT_EQ(static_cast<int>(hearts->Hearts().size()), allowance);
    int full = 0;
    for (auto* heart : hearts->Hearts()) full += heart->IsFull() ? 1 : 0;
    EXPECT_EQ(full, lifes->Count().Value());
}

// The rewarded ad is opaque and drawn above every screen, also above one shown after it.
TEST(RewardedAd, IsOpaqueAndAboveEveryScreen) {
    MenuFlow game;
    ASSERT_TRUE(game.StartToMenu());
    ASSERT_TRUE(game.EnterLevel());
    game.RunFor(300);
    game.Fire<GameplaySignal::NoLivesLeft>();
    ASSERT_TRUE(game.RunUntil([&] { return game.Visible("FailScreen/Panel/card/getMoreLives"); }));
    ASSERT_TRUE(game.RunUntil([&] { return game.Ads().RewardedReady(); }, 60 * 5));
    ASSERT_TRUE(game.Tap("FailScreen/Panel/card/getMoreLives"));
    ASSERT_TRUE(game.RunUntil([&] { return game.Ads().Overlay() != nullptr; }, 10));
    auto* overlay = game.Ads().Overlay();
    game.Flow().ShowScreen<keys::PauseDialog>(false);
    game.RunFor(100);
    auto* background = overlay->GetComponent<engine::ui::Image>();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->color.a, 1.f);
    auto* layer = overlay->GetComponent<engine::ui::Canvas>();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->overrideSorting);
    for (auto* canvas : game.app.Presentation()->Scene().FindObjectsOfType<engine::ui::Canvas>())
        if (canvas != layer && canvas->IsRootCanvas()) EXPECT_GT(layer->sortingOrder, canvas->sortingOrder);
    // Nothing on it names it a stand-in.
    for (auto* text : overlay->GetComponentsInChildren<engine::ui::Text>(true))
        EXPECT_EQ(text->GetText().find("laceholder"), std::string::npos) << text->GetText();
    game.Ads().CloseOverlay();
}

// The play screen's two-colour background: coloured from the stored number, and 2 s after a win a new number
// is stored and the colours follow it.
TEST(InLevelViews, TheBackgroundChangesItsColoursAfterAWin) {
    MenuFlow game;
    ASSERT_TRUE(game.StartToMenu());
    ASSERT_TRUE(game.EnterLevel());
    auto* object = game.Find("Game/Background");
    auto* background = object ? object->GetComponent<game::views::Background>() : nullptr;
    ASSERT_NE(background, nullptr);
    ASSERT_NE(background->imageUp, nullptr);
    ASSERT_NE(background->imageDown, nullptr);
    auto settings = game.app.Container().Resolve<app::content::BackgroundSettings>();
    EXPECT_EQ(background->imageUp->color, settings->GetColors(0)->colorUp);
    EXPECT_FALSE(game.app.store->HasKey(game::views::Background::BackgroundNumber));

    game.Fire(GameplaySignal::LevelCompleted{game.Loader().LevelInfo()});
    game.RunFor(game::views::Background::Delay + 100);
    ASSERT_TRUE(game.app.store->HasKey(game::views::Background::BackgroundNumber));
    const auto* pair = settings->GetColors(game.app.store->GetInt(game::views::Background::BackgroundNumber));
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(background->imageUp->color, pair->colorUp);
    EXPECT_EQ(background->imageDown->color, pair->colorDown);
}

// The menu carries the version label and the platform's how-to line.
TEST(InLevelViews, TheMenuShowsTheVersionAndThePlatformsHowToLine) {
    MenuFlow game;
    ASSERT_TRUE(game.StartToMenu());
    EXPECT_EQ(game.TextOf("MainMenuScreen/Panel/version"), "v" + engine::ApplicationVersion());
    EXPECT_EQ(game.TextOf("MainMenuScreen/Panel/footer"), "Drag across words of one category to group them");
}

// A minute of play is counted whatever screen the player is on.
TEST(Playtime, CountsTheMinutesSpentOnTheMenuToo) {
    MenuFlow game;
    ASSERT_TRUE(game.StartToMenu());
    auto profile = game.app.Container().Resolve<app::ports::profile::IPlayerProfileService>();
    const int before = profile->Playtime();
    game.RunFor(61000);
    EXPECT_TRUE(game.IsCurrent<app::states::MainMenuState>());
    EXPECT_EQ(profile->Playtime(), before + 1);
}

}  // namespace
}  // namespace tessaline::screens::testing
