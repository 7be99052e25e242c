#include <gtest/gtest.h>

#include "app/config/config_providers.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "game/core/field/lives.hpp"
#include "screens/menus/menu_flow_fixture.hpp"

// Screens destroyed while one of their coroutines waits (on a tween, a delay, a video's result): the coroutine
// ends with the screen and never runs on it afterwards. The ASan build turns a run-on into a use-after-free.
namespace tessaline::screens::testing {
namespace {

using app::signals::GameplaySignal;

TEST(ScreenTeardown, AShowFadeEndsWithItsScreen) {
    MenuFlow game;
    ASSERT_TRUE(game.StartToMenu());
    game.Flow().ShowScreen<keys::TutorialWinScreen>(true);
    ASSERT_TRUE(game.RunUntil([&] { return game.Find("TutorialWinScreen") != nullptr; }));
    game.Find("TutorialWinScreen")->Destroy();  // behind the screen service's back, mid-fade
    game.RunFor(1000);
    EXPECT_EQ(game.Find("TutorialWinScreen"), nullptr);
    EXPECT_FALSE(game.Shown<keys::TutorialWinScreen>());
    EXPECT_TRUE(game.app.Driver().UnobservedErrors().empty());
}

TEST(ScreenTeardown, ADelayedButtonUnlockEndsWithItsScreen) {
    MenuFlow game;
    ASSERT_TRUE(game.StartToMenu());
    game.User().SetLevelIndex(0);
    game.Flow().HideAllScreens(false);
    game.Flow().ShowScreen<keys::TutorialWinScreen>(false);
    ASSERT_TRUE(game.RunUntil([&] { return game.Visible("TutorialWinScreen/Panel/newGameButton"); }));
    game.Flow().HideScreen<keys::TutorialWinScreen>(false);  // before its button unlocks (500 ms)
    game.RunFor(1000);
    EXPECT_EQ(game.Find("TutorialWinScreen"), nullptr);
    EXPECT_TRUE(game.app.Driver().UnobservedErrors().empty());
}

TEST(ScreenTeardown, AVideoThatEndsAfterItsScreenGrantsNothing) {
    MenuFlow game;
    ASSERT_TRUE(game.StartToMenu());
    game.app.Container().Resolve<app::config::ShuffleConfigProvider>()->GetConfigInstance().new_shuffle_logic = false;
    ASSERT_TRUE(game.EnterLevel());
    game.RunFor(300);
    game.Fire<GameplaySignal::NoLivesLeft>();
    ASSERT_TRUE(game.RunUntil([&] { return game.Visible("FailScreen/Panel/card/getMoreLives"); }));
    auto lifes = game.app.Container().Resolve<game::field::Lifes>();
    const int before = lifes->Count().Value();

    ASSERT_TRUE(game.RunUntil([&] { return game.Ads().RewardedReady(); }, 60 * 5));
    ASSERT_TRUE(game.Tap("FailScreen/Panel/card/getMoreLives"));
    ASSERT_TRUE(game.RunUntil([&] { return game.Ads().Overlay() != nullptr; }, 10));
    game.Flow().HideScreen<keys::FailScreen>(false);
    ASSERT_TRUE(game.RunUntil([&] { return game.Find("FailScreen") == nullptr; }));
    game.RunFor(game.Ads().rewardedDurationMs + 100);
    game.Ads().CloseOverlay();  // the reward is earned after the screen went
    game.RunFor(300);
    EXPECT_EQ(lifes->Count().Value(), before);
    EXPECT_EQ(game.Reports("g_second_chance_action"), 0);
    EXPECT_TRUE(game.app.Driver().UnobservedErrors().empty());
}

}  // namespace
}  // namespace tessaline::screens::testing
