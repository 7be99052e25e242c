/*
 * Plays a level to a loss through the whole menu flow and checks what the two loss screens do
 * next: restart, buy a way back with a video or a stocked shuffle, or leave for the menu. The
 * tests share one helper that enters the level, fires the loss signal and waits for the matching
 * screen. The thread through them is the pending fail in the user's save, which is set when a loss
 * screen shows and cleared by restarting, by winning the level back, or by the menu as it opens.
 * Analytics reports and ad requests are counted to prove that a repeated tap has no second effect.
 */
#include <gtest/gtest.h>

#include "app/config/config_providers.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "game/core/field/lives.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "screens/menus/menu_flow_fixture.hpp"

namespace tessaline::screens::testing {
namespace {

using app::signals::GameplaySignal;
using app::states::GameplayState;
using app::states::MainMenuState;

constexpr const char* kFail = "FailScreen/Panel/card/";
// Stops at the panel rather than the card, because the main menu button sits beside the card and
// not inside it.
constexpr const char* kMoves = "NoMoreMovesScreen/Panel/";

std::string P(const char* base, const char* rest) { return std::string(base) + rest; }

// A level of the current index played until the field reports the loss. The shuffle as the no-more-moves
// screen opens rearranges the tiles where they stand.
bool LoseLevel(MenuFlow& game, bool byLives) {
    // Each test builds its own MenuFlow, so this is set on every call, before the level is
    // entered.
    game.app.Container().Resolve<app::config::ShuffleConfigProvider>()->GetConfigInstance().new_shuffle_logic = false;
    if (!game.EnterLevel()) return false;
    game.RunFor(300);
    if (byLives) {
        game.Fire<GameplaySignal::NoLivesLeft>();
        // The button alone is not enough to wait for: the second-chance report must also be in, so
        // that later report counts start from a settled screen.
        return game.RunUntil(
            [&] { return game.Visible(P(kFail, "restartButton")) && game.Reports("g_second_chance_show") == 1; });
    }
    game.Fire<GameplaySignal::MovesLeft>();
    if (!game.RunUntil(
            [&] { return game.Shown<keys::NoMoreMovesScreen>() && game.User().FailShowedInfo() != nullptr; }))
        return false;
    // Gives the rearranging time to run, since a check made at once could pass before anything had
    // happened.
    game.RunFor(100);
    // The field rearranges its words as the screen opens; that must not end the level by lives.
    EXPECT_FALSE(game.Shown<keys::FailScreen>());
    return true;
}

TEST(FailScreen, ShowingLeavesAPendingFailThatRestartClearsOnce) {
    MenuFlow game;
    ASSERT_TRUE(game.StartToMenu());
    ASSERT_TRUE(LoseLevel(game, true));
    EXPECT_TRUE(game.User().FailShowed());
    ASSERT_NE(game.User().FailShowedInfo(), nullptr);
    EXPECT_EQ(game.User().FailShowedInfo()->FailScreenPlacement, app::save::Placement::NoLives);
    const auto levelId = game.Loader().LevelInfo()->id;

    // The first tap uses up the button, so the second is refused even while the screen is still
    // closing. Without that the level could restart twice and the fail be reported twice.
    ASSERT_TRUE(game.Tap(P(kFail, "restartButton")));
    EXPECT_FALSE(game.Tap(P(kFail, "restartButton")));
    ASSERT_TRUE(game.RunUntil([&] {
        return game.IsCurrent<GameplayState>() && game.Loader().HasLevelLoaded() && !game.Shown<keys::FailScreen>();
    }));
    // Extra time after the restart lets a late duplicate report or ad request arrive before the
    // counts are checked.
    game.RunFor(700);
    EXPECT_EQ(game.Loader().LevelInfo()->id, levelId);
    EXPECT_EQ(game.Reports("g_fail_level"), 1);
    EXPECT_EQ(game.Reports("g_start_level"), 1);
    // Only the last event is read, so this also requires that nothing is recorded after the one
    // carrying the placement.
    EXPECT_EQ(game.Analytics().Events().back().parameters.value("placement", ""), "NoLives");
    EXPECT_FALSE(game.User().FailShowed());
    EXPECT_EQ(game.User().FailShowedInfo(), nullptr);
    EXPECT_EQ(game.Ads().requests, std::vector<std::string>{"interstitial:OutLivesRestart"});
}

TEST(FailScreen, LeavingForTheMenuReportsTheFailOnceWhenTheMenuOpens) {
    MenuFlow game;
    ASSERT_TRUE(game.StartToMenu());
    ASSERT_TRUE(LoseLevel(game, true));
    // Leaves without tapping any button of the screen, so the fail is still pending when the menu
    // state is entered and the menu has to settle it.
    game.Flow().HideAllScreens(false);
    game.Machine().Enter<MainMenuState>();
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<keys::MainMenuScreen>() && !game.User().FailShowed(); }));
    EXPECT_EQ(game.Reports("g_fail_level"), 1);
    EXPECT_FALSE(game.Loader().HasLevelLoaded());
}

TEST(FailScreen, SecondChanceGivesOneLifeForTheVideoOnce) {
    MenuFlow game;
    ASSERT_TRUE(game.StartToMenu());
    ASSERT_TRUE(LoseLevel(game, true));
    auto lifes = game.app.Container().Resolve<game::field::Lifes>();
    // Taken before the tap, because the life and the used chance are checked as differences: two
    // taps must still give exactly one of each.
    const int before = lifes->Count().Value();
    const int chances = game.User().LevelProgress()->SecondChances();

    ASSERT_TRUE(game.Tap(P(kFail, "getMoreLives")));
    EXPECT_FALSE(game.Tap(P(kFail, "getMoreLives")));
    EXPECT_EQ(game.app.store->GetInt("ignore", 0), 1);
    ASSERT_NE(game.Ads().Overlay(), nullptr);
    // The placeholder video can be closed once its time is up.
    EXPECT_FALSE(game.Ads().Overlay()->Find("closeButton")->IsActiveSelf());
    // Runs 100 ms past the video's length so the close button has appeared; closing the overlay
    // after that is what leads to the extra life.
    game.RunFor(game.Ads().rewardedDurationMs + 100);
    ASSERT_TRUE(game.Ads().Overlay()->Find("closeButton")->IsActiveSelf());
    game.Ads().CloseOverlay();

    ASSERT_TRUE(game.RunUntil([&] { return !game.Shown<keys::FailScreen>(); }));
    EXPECT_EQ(lifes->Count().Value(), before + 1);
    EXPECT_EQ(game.User().LevelProgress()->SecondChances(), chances + 1);
    EXPECT_EQ(game.Reports("g_second_chance_action"), 1);
    EXPECT_FALSE(game.User().FailShowed());
    EXPECT_EQ(game.User().FailShowedInfo(), nullptr);
    EXPECT_TRUE(game.IsCurrent<GameplayState>());
    EXPECT_TRUE(game.Loader().HasLevelLoaded());
    EXPECT_EQ(game.Ads().requests, std::vector<std::string>{"rewarded:getMoreLives"});
}

TEST(FailScreen, NoVideoKeepsTheScreenAndShowsTheConnectionNotice) {
    MenuFlow game;
    ASSERT_TRUE(game.StartToMenu());
    ASSERT_TRUE(LoseLevel(game, true));
    // With no video on offer the tap must cost nothing: the fail stays pending, the screen stays
    // open and no second-chance action is reported.
    game.Ads().rewardedAvailable = false;
    ASSERT_TRUE(game.Tap(P(kFail, "getMoreLives")));
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<keys::CheckInternetConnectionDialog>(); }));
    EXPECT_TRUE(game.Shown<keys::FailScreen>());
    EXPECT_TRUE(game.User().FailShowed());
    EXPECT_EQ(game.Reports("g_second_chance_action"), 0);
    // The button takes taps again.
    game.RunFor(100);
    // The notice is closed first, then the last tap shows that a failed request does not use the
    // button up as a successful one does.
    game.Flow().HideScreen<keys::CheckInternetConnectionDialog>(false);
    game.RunFor(100);
    EXPECT_TRUE(game.Tap(P(kFail, "getMoreLives")));
}

TEST(NoMoreMovesScreen, GeneralLayoutReportsAtShowAndRestartsOnce) {
    MenuFlow game;
    ASSERT_TRUE(game.StartToMenu());
    // This switch picks the layout: false shows generalLogic, true shows shuffleLogic. It is set
    // before the loss because the screen is already open when LoseLevel returns.
    game.app.Container().Resolve<app::config::ShuffleConfigProvider>()->GetConfigInstance().enable = false;
    ASSERT_TRUE(LoseLevel(game, false));
    ASSERT_TRUE(game.RunUntil([&] { return game.Visible(P(kMoves, "card/generalLogic/restartButton")); }));
    EXPECT_FALSE(game.Visible(P(kMoves, "card/shuffleLogic")));
    EXPECT_EQ(game.Reports("g_fail_level"), 1);
    EXPECT_TRUE(game.User().FailShowed());
    EXPECT_EQ(game.User().FailShowedInfo()->FailScreenPlacement, app::save::Placement::NoMoves);

    ASSERT_TRUE(game.Tap(P(kMoves, "card/generalLogic/restartButton")));
    EXPECT_FALSE(game.Tap(P(kMoves, "card/generalLogic/restartButton")));
    // The two buttons share one choice, so once restart is taken the way to the menu is refused
    // too.
    EXPECT_FALSE(game.Tap(P(kMoves, "mainMenuButton")));
    ASSERT_TRUE(game.RunUntil([&] {
        return game.IsCurrent<GameplayState>() && game.Loader().HasLevelLoaded() &&
               !game.Shown<keys::NoMoreMovesScreen>();
    }));
    game.RunFor(700);
    // The fail was already reported when the screen showed, so restarting must clear the pending
    // record without reporting it again.
    EXPECT_EQ(game.Reports("g_fail_level"), 1);
    EXPECT_EQ(game.Reports("g_start_level"), 1);
    EXPECT_FALSE(game.User().FailShowed());
    EXPECT_EQ(game.User().FailShowedInfo(), nullptr);
}

TEST(NoMoreMovesScreen, ShuffleFromTheStockSpendsOneAndBringsTheLevelBack) {
    MenuFlow game;
    ASSERT_TRUE(game.StartToMenu());
    game.app.Container().Resolve<app::config::ShuffleConfigProvider>()->GetConfigInstance().enable = true;
    // The argument is a change, not a new total: with 5 in stock, 2 - 5 passes -3 and leaves 2.
    game.User().SetShuffleBooster(2 - game.User().ShuffleCount());
    ASSERT_EQ(game.User().ShuffleCount(), 2);
    ASSERT_TRUE(LoseLevel(game, false));
    ASSERT_TRUE(game.RunUntil([&] { return game.Visible(P(kMoves, "card/shuffleLogic/shuffleButton")); }));
    EXPECT_EQ(game.TextOf(P(kMoves, "card/shuffleLogic/shuffleButton/generalView/badge/count")), "2");
    EXPECT_EQ(game.Reports("g_shuffle_show"), 1);
    // While a shuffle is offered the level may still be saved, so showing this layout reports no
    // fail, unlike the general one.
    EXPECT_EQ(game.Reports("g_fail_level"), 0);
    const auto levelId = game.Loader().LevelInfo()->id;

    ASSERT_TRUE(game.Tap(P(kMoves, "card/shuffleLogic/shuffleButton")));
    EXPECT_FALSE(game.Tap(P(kMoves, "card/shuffleLogic/shuffleButton")));
    ASSERT_TRUE(game.RunUntil([&] {
        return game.IsCurrent<GameplayState>() && game.Loader().HasLevelLoaded() &&
               !game.Shown<keys::NoMoreMovesScreen>();
    }));
    EXPECT_EQ(game.User().ShuffleCount(), 1);
    EXPECT_EQ(game.Loader().LevelInfo()->id, levelId);
    EXPECT_EQ(game.Reports("g_shuffle_action"), 1);
    EXPECT_FALSE(game.User().FailShowed());
    // A shuffle paid from the stock goes from 2 to 1 and must not ask for any ad.
    EXPECT_TRUE(game.Ads().requests.empty());
}

TEST(NoMoreMovesScreen, ShuffleWithoutStockNeedsTheVideo) {
    MenuFlow game;
    ASSERT_TRUE(game.StartToMenu());
    game.app.Container().Resolve<app::config::ShuffleConfigProvider>()->GetConfigInstance().enable = true;
    // Passing the negated count brings the stock to zero, which makes the same button show its
    // video view instead of the count.
    game.User().SetShuffleBooster(-game.User().ShuffleCount());
    game.Ads().rewardedAvailable = false;
    ASSERT_TRUE(LoseLevel(game, false));
    ASSERT_TRUE(game.RunUntil([&] { return game.Visible(P(kMoves, "card/shuffleLogic/shuffleButton/rewardView")); }));
    ASSERT_TRUE(game.Tap(P(kMoves, "card/shuffleLogic/shuffleButton")));
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<keys::CheckInternetConnectionDialog>(); }));
    EXPECT_EQ(game.app.store->GetInt("ignore", 0), 1);
    EXPECT_TRUE(game.Shown<keys::NoMoreMovesScreen>());
    EXPECT_TRUE(game.User().FailShowed());
    // The request is recorded even though no video was available, so this proves the button asked
    // for one rather than giving a free shuffle.
    EXPECT_EQ(game.Ads().requests, std::vector<std::string>{"rewarded:shuffleWords"});
}

TEST(NoMoreMovesScreen, MainMenuKeepsThePendingFailForTheMenu) {
    MenuFlow game;
    ASSERT_TRUE(game.StartToMenu());
    game.app.Container().Resolve<app::config::ShuffleConfigProvider>()->GetConfigInstance().enable = false;
    ASSERT_TRUE(LoseLevel(game, false));
    // The tap is part of the condition: it is tried only once the button is visible, and repeated
    // until one tap is accepted.
    ASSERT_TRUE(game.RunUntil(
        [&] { return game.Visible(P(kMoves, "mainMenuButton")) && game.Tap(P(kMoves, "mainMenuButton")); }));
    ASSERT_TRUE(
        game.RunUntil([&] { return game.Shown<keys::MainMenuScreen>() && !game.Shown<keys::NoMoreMovesScreen>(); }));
    // Checked as soon as the menu is shown, before more time runs, because the menu clears the
    // pending fail shortly afterwards.
    EXPECT_TRUE(game.User().FailShowed());
    // Reported at show and once more by the menu as it opens, which settles it.
    ASSERT_TRUE(game.RunUntil([&] { return game.Reports("g_fail_level") == 2; }));
    EXPECT_EQ(game.Analytics().Events().back().parameters.value("placement", ""), "NoMoves");
    EXPECT_FALSE(game.User().FailShowed());
    EXPECT_FALSE(game.Loader().HasLevelLoaded());
    ASSERT_TRUE(game.RunUntil([&] { return game.TextOf("MainMenuScreen/Panel/playButton/label") == "Play level 3"; }));
}

}  // namespace
}  // namespace tessaline::screens::testing
