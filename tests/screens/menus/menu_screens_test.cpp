/*
 * Checks the main menu and the win screen by running the whole game: a test starts to the menu,
 * usually enters level 3 of the default save, and raises LevelCompleted on the bus instead of
 * playing the level through. It then taps buttons and compares labels, analytics reports and ad
 * requests. EnterLevel empties both records, so later counts start after the first level's own
 * start. Labels are polled with RunUntil, because their text may be set some frames after the
 * screen appears.
 */
#include <gtest/gtest.h>

#include "app/config/config_providers.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "screens/menus/menu_flow_fixture.hpp"

namespace tessaline::screens::testing {
namespace {

using app::signals::GameplaySignal;
using app::states::GameplayState;
using app::states::MainMenuState;

// The level is entered by hand here, because EnterLevel would clear the very report and ad request
// being counted.
TEST(MainMenuScreen, PlayStartsTheCurrentLevelOnceHoweverOftenTapped) {
    MenuFlow game;
    ASSERT_TRUE(game.StartToMenu());
    ASSERT_TRUE(game.RunUntil([&] { return game.TextOf("MainMenuScreen/Panel/playButton/label") == "Play level 3"; }));
    EXPECT_EQ(game.Reports("g_start_level"), 0);

    ASSERT_TRUE(game.Tap("MainMenuScreen/Panel/playButton"));
    // No frame runs between the two taps, so the first tap itself must make the button refuse the
    // second.
    EXPECT_FALSE(game.Tap("MainMenuScreen/Panel/playButton"));
    ASSERT_TRUE(game.RunUntil([&] { return game.IsCurrent<GameplayState>() && game.Loader().HasLevelLoaded(); }));
    // The start is reported after a delay; without this wait the count below could still be 0.
    game.RunFor(700);
    EXPECT_FALSE(game.Shown<keys::MainMenuScreen>());
    EXPECT_EQ(game.Reports("g_start_level"), 1);
    EXPECT_EQ(game.Analytics().Events().back().parameters.value("placement", ""), "Main");
    EXPECT_EQ(game.Ads().requests, std::vector<std::string>{"interstitial:MainStart"});
}

TEST(MainMenuScreen, ALevelWithProgressIsContinued) {
    MenuFlow game;
    ASSERT_TRUE(game.StartToMenu());
    // An attempt on the current level leaves progress behind.
    ASSERT_TRUE(game.EnterLevel());
    game.User().LevelProgress()->IncrementAttempts();
    game.User().Save();
    // Entering the state directly bypasses the pause popup, so its interstitial does not join the
    // requests compared at the end.
    game.Machine().Enter<MainMenuState>();
    ASSERT_TRUE(
        game.RunUntil([&] { return game.TextOf("MainMenuScreen/Panel/playButton/label") == "Continue level 3"; }));

    ASSERT_TRUE(game.Tap("MainMenuScreen/Panel/playButton"));
    ASSERT_TRUE(game.RunUntil([&] { return game.IsCurrent<GameplayState>(); }));
    EXPECT_EQ(game.Reports("g_continue_game"), 1);
    // EnterLevel cleared the first start, so a 0 here shows that continuing is reported instead of
    // a start, not besides one.
    EXPECT_EQ(game.Reports("g_start_level"), 0);
    EXPECT_EQ(game.Ads().requests, std::vector<std::string>{"interstitial:MainContinue"});
}

// A fail or no-more-moves screen left without a choice is reported once when the menu opens, and the level
// starts afresh; a flag without its record is settled without a report.
TEST(MainMenuScreen, OpeningSettlesThePendingFail) {
    struct Case {
        const char* name;
        const char* save;
        int reports;
        const char* placement;
    };
    // The recorded FailScreenPlacement selects the reported placement: 1 gives NoMoves and 0 gives
    // NoLives. The last case has no record, so it expects 0 reports and its empty placement is
    // never compared.
    const Case cases[] = {
        {"no moves", R"({"tutorial_finished": true, "current_level_index": 3, "fail_showed": true,
           "fail_showed_info": {"LevelInfo": null, "FailScreenPlacement": 1}})",
         1, "NoMoves"},
        {"no lives", R"({"tutorial_finished": true, "current_level_index": 3, "fail_showed": true,
           "fail_showed_info": {"LevelInfo": null, "FailScreenPlacement": 0}})",
         1, "NoLives"},
        {"flag without record", R"({"tutorial_finished": true, "current_level_index": 3, "fail_showed": true})", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuFlow game(c.save);
        ASSERT_TRUE(game.StartToMenu());
        EXPECT_EQ(game.Reports("g_fail_level"), c.reports);
        // Looked up only when a report is expected, since otherwise there is no event to read the
        // placement from.
        if (c.reports) EXPECT_EQ(game.Analytics().Last("g_fail_level")->parameters.value("placement", ""), c.placement);
        // The flag and the record must both be gone in the three cases, or the next opening of the
        // menu would find the fail pending again.
        EXPECT_FALSE(game.User().FailShowed());
        EXPECT_EQ(game.User().FailShowedInfo(), nullptr);
        ASSERT_TRUE(
            game.RunUntil([&] { return game.TextOf("MainMenuScreen/Panel/playButton/label") == "Play level 3"; }));
    }
}

TEST(WinScreen, ShowsTheLevelWonAndGoesToTheNextLevelOnce) {
    MenuFlow game;
    ASSERT_TRUE(game.StartToMenu());
    ASSERT_TRUE(game.EnterLevel());
    // The level info is taken while the level is still loaded; by the time the win screen is up
    // the loader has none.
    game.Fire(GameplaySignal::LevelCompleted{game.Loader().LevelInfo()});
    ASSERT_TRUE(game.RunUntil([&] { return game.TextOf("WinScreen/Panel/card/levelText") == "Level 3 complete"; }));
    game.RunFor(300);  // the fade-in ends; the buttons are bound then
    // Winning moves the index from 3 to 4 at once, so the card names the level won while the
    // button names the next one.
    EXPECT_EQ(game.User().LevelIndex(), 4);
    ASSERT_TRUE(
        game.RunUntil([&] { return game.TextOf("WinScreen/Panel/newGameButton/levelTextOnButton/level") == "Lvl 4"; }));
    EXPECT_FALSE(game.Loader().HasLevelLoaded());

    ASSERT_TRUE(game.Tap("WinScreen/Panel/newGameButton"));
    EXPECT_FALSE(game.Tap("WinScreen/Panel/newGameButton"));
    // One accepted tap closes both ways out, so a quick second choice cannot start another
    // transition.
    EXPECT_FALSE(game.Tap("WinScreen/Panel/goToMainMenuButton"));
    ASSERT_TRUE(game.RunUntil([&] { return game.IsCurrent<GameplayState>() && game.Loader().HasLevelLoaded(); }));
    EXPECT_EQ(game.Loader().LevelInfo()->id, game.Loader().GetLevelId(levels::LevelType::Default, 4));
    game.RunFor(700);
    // Only the second level's start is counted: the first was cleared by EnterLevel.
    EXPECT_EQ(game.Reports("g_start_level"), 1);
    EXPECT_EQ(game.Analytics().Events().back().parameters.value("placement", ""), "Win");
    EXPECT_FALSE(game.Shown<keys::WinScreen>());
}

TEST(WinScreen, MainMenuAsksForTheInterstitialBeforeTheMenu) {
    MenuFlow game;
    ASSERT_TRUE(game.StartToMenu());
    ASSERT_TRUE(game.EnterLevel());
    game.Fire(GameplaySignal::LevelCompleted{game.Loader().LevelInfo()});
    ASSERT_TRUE(game.RunUntil([&] { return game.TextOf("WinScreen/Panel/card/levelText") == "Level 3 complete"; }));
    game.RunFor(300);  // the fade-in ends; the buttons are bound then
    // Drops whatever was requested up to now, so the comparison below sees only what leaving the
    // screen asks for.
    game.Ads().requests.clear();
    ASSERT_TRUE(game.Tap("WinScreen/Panel/goToMainMenuButton"));
    ASSERT_TRUE(game.RunUntil([&] { return game.IsCurrent<MainMenuState>() && game.Shown<keys::MainMenuScreen>(); }));
    EXPECT_EQ(game.Ads().requests, std::vector<std::string>{"interstitial:ResultMain"});
    EXPECT_FALSE(game.Shown<keys::WinScreen>());
    ASSERT_TRUE(game.RunUntil([&] { return game.TextOf("MainMenuScreen/Panel/playButton/label") == "Play level 4"; }));
}

// The next-level interstitial is asked for only above the remote minimum level.
TEST(WinScreen, NextLevelInterstitialRespectsTheMinimumLevel) {
    // The level won is 3 and the next is 4: a minimum of 10 lies above both and suppresses the
    // request, while a minimum of 3 lets it through.
    for (const auto& [minimum, asked] : {std::pair{10, false}, std::pair{3, true}}) {
        SCOPED_TRACE(minimum);
        MenuFlow game;
        ASSERT_TRUE(game.StartToMenu());
        // Changes the live config object in the container, so it has to follow StartToMenu, which
        // builds it. A new game in each round keeps one minimum from reaching the other.
        game.app.Container()
            .Resolve<app::config::GeneralSettingsConfigProvider>()
            ->GetConfigInstance()
            .ad_minimum_level = minimum;
        ASSERT_TRUE(game.EnterLevel());
        game.Fire(GameplaySignal::LevelCompleted{game.Loader().LevelInfo()});
        ASSERT_TRUE(game.RunUntil([&] { return game.TextOf("WinScreen/Panel/card/levelText") == "Level 3 complete"; }));
        game.RunFor(300);  // the fade-in ends; the buttons are bound then
        game.Ads().requests.clear();
        ASSERT_TRUE(game.Tap("WinScreen/Panel/newGameButton"));
        ASSERT_TRUE(game.RunUntil([&] { return game.IsCurrent<GameplayState>(); }));
        // Leaves time for a late request; without it the case expecting none could pass too early.
        game.RunFor(100);
        EXPECT_EQ(!game.Ads().requests.empty(), asked);
    }
}

}  // namespace
}  // namespace tessaline::screens::testing
