/*
 * Plays short menu scenes in a complete game: notice dialogs, the tutorial's win screen and the
 * placeholder ad overlay. Every scene starts a game of its own up to the menu, then polls with
 * RunUntil, because clips, button locks and level loading take game time. Tap reports whether the
 * control took the tap, so a false result is how a locked or used button shows itself. Steps that
 * later ones depend on are ASSERTs, the findings themselves mostly EXPECTs.
 */
#include <gtest/gtest.h>

#include "app/signals/gameplay_signals.hpp"
#include "screens/menus/menu_flow_fixture.hpp"

namespace tessaline::screens::testing {
namespace {

using app::signals::GameplaySignal;

// Either notice closes once however often its button is tapped; only the connection notice tells its
// listeners, once.
TEST(NoticeDialogs, CloseOnceAndOnlyTheConnectionNoticeFiresItsSignal) {
    using app::content::ScreenKey;
    // The number beside each key is how many OnCloseCheckConnectionScreen signals closing that
    // dialog must produce.
    for (const auto& [key, signals] : {std::pair{ScreenKey::Of<keys::CheckInternetConnectionDialog>(), 1},
                                       std::pair{ScreenKey::Of<keys::ServerErrorDialog>(), 0},
                                       std::pair{ScreenKey::Of<keys::UnsavedProgressDialog>(), 0}}) {
        const std::string screen(key.Name());
        SCOPED_TRACE(screen);
        MenuFlow game;
        ASSERT_TRUE(game.StartToMenu());
        int fired = 0;
        auto subscription = game.Bus().Subscribe<GameplaySignal::OnCloseCheckConnectionScreen>([&] { ++fired; });
        game.Flow().ShowScreen(key, false);
        const std::string button = std::string(screen) + "/Panel/card/cancel";
        ASSERT_TRUE(game.RunUntil([&] { return game.Visible(button); }));
        ASSERT_TRUE(game.Tap(button));
        // The dialog is still shown at this point, so only the button's own refusal keeps a second
        // tap from closing it again.
        EXPECT_FALSE(game.Tap(button));
        EXPECT_TRUE(game.Shown(key));  // the closing clip plays first
        ASSERT_TRUE(game.RunUntil([&] { return !game.Shown(key) && game.Find(screen) == nullptr; }, 120));
        EXPECT_EQ(fired, signals);
    }
}

// A store that cannot save is told once per run, on the notice dialog, over the menu; a store that saves, never.
TEST(NoticeDialogs, ProgressThatCannotBeSavedIsToldOncePerRun) {
    for (const bool readOnly : {true, false}) {
        SCOPED_TRACE(readOnly ? "read-only store" : "writable store");
        MenuFlow game;
        // Set before StartToMenu, so the store already refuses writes while the game comes up.
        game.app.store->SetReadOnly(readOnly);
        ASSERT_TRUE(game.StartToMenu());
        const auto key = app::content::ScreenKey::Of<keys::UnsavedProgressDialog>();
        game.RunFor(300);
        EXPECT_EQ(game.Shown(key), readOnly);
        if (!readOnly) continue;
        const std::string button = "UnsavedProgressDialog/Panel/card/cancel";
        ASSERT_TRUE(game.RunUntil([&] { return game.Visible(button); }));
        EXPECT_EQ(game.TextOf("UnsavedProgressDialog/Panel/card/title"), "Progress not saved");
        ASSERT_TRUE(game.Tap(button));
        ASSERT_TRUE(game.RunUntil([&] { return !game.Shown(key); }, 120));
        // Entering a level moves the game on, giving a notice that forgot it was shown the chance
        // to appear again.
        ASSERT_TRUE(game.EnterLevel());
        game.RunFor(600);
        EXPECT_FALSE(game.Shown(key)) << "once per run";
    }
}

TEST(TutorialWinScreen, MovesPastTheTutorialAndStartsTheLevelOnce) {
    MenuFlow game;
    ASSERT_TRUE(game.StartToMenu());
    game.User().SetLevelIndex(0);
    game.Flow().HideAllScreens(false);
    game.Flow().ShowScreen<keys::TutorialWinScreen>(false);
    ASSERT_TRUE(game.RunUntil([&] { return game.Visible("TutorialWinScreen/Panel/newGameButton"); }));
    // The index has gone from 0 to 1 before any tap: showing the screen advances it, not the
    // button. The label then reads "Lvl 1" from the new index.
    EXPECT_EQ(game.User().LevelIndex(), 1);
    ASSERT_TRUE(game.RunUntil(
        [&] { return game.TextOf("TutorialWinScreen/Panel/newGameButton/levelTextOnButton/level") == "Lvl 1"; }, 10));
    // Not before 500 ms.
    EXPECT_FALSE(game.Tap("TutorialWinScreen/Panel/newGameButton"));
    // The tap is itself the condition: it is retried until the unlocked button accepts it, and
    // that accepted tap is the one that starts the level.
    ASSERT_TRUE(game.RunUntil([&] { return game.Tap("TutorialWinScreen/Panel/newGameButton"); }, 40));
    EXPECT_FALSE(game.Tap("TutorialWinScreen/Panel/newGameButton"));
    ASSERT_TRUE(
        game.RunUntil([&] { return game.IsCurrent<app::states::GameplayState>() && game.Loader().HasLevelLoaded(); }));
    // Time for a second start to turn up in the reports, if there were one.
    game.RunFor(700);
    EXPECT_EQ(game.Reports("g_start_level"), 1);
    EXPECT_FALSE(game.Shown<keys::TutorialWinScreen>());
}

// The ad stand-in: a video that cannot be had earns nothing; one that is closed earns the reward.
TEST(PlaceholderAds, RewardedVideoIsEarnedByClosingThePlaceholder) {
    MenuFlow game;
    ASSERT_TRUE(game.StartToMenu());
    auto& ads = game.Ads();
    std::optional<bool> earned;
    // The lambda captures nothing and takes references as parameters: the coroutine frame keeps
    // parameters, while captures would die with the temporary lambda at the end of this statement.
    [](PlaceholderAds& a, std::optional<bool>& out) -> engine::tasks::Task<void> {
        out = co_await a.ShowRewardedVideoAsync("getMoreLives", false);
    }(ads, earned)
                                                           .Forget();
    ASSERT_NE(ads.Overlay(), nullptr);
    EXPECT_FALSE(earned.has_value());
    // A second request while one shows earns nothing.
    std::optional<bool> second;
    [](PlaceholderAds& a, std::optional<bool>& out) -> engine::tasks::Task<void> {
        out = co_await a.ShowRewardedVideoAsync("shuffleWords", false);
    }(ads, second)
                                                           .Forget();
    // No game time has passed since the request, so the refusal comes at once instead of waiting
    // for the first video to close.
    EXPECT_EQ(second, false);
    // Closing resumes the waiting coroutine before it returns, so earned can be read on the next
    // line; the overlay object's removal is checked only after some game time.
    ads.CloseOverlay();
    EXPECT_EQ(earned, true);
    game.RunFor(50);
    EXPECT_EQ(game.Find(PlaceholderAds::kOverlayName), nullptr);
}

}  // namespace
}  // namespace tessaline::screens::testing
