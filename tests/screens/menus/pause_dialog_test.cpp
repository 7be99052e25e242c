/*
 * Exercises the pause popup over a running level: time keeping, the ways out, the settings page,
 * the sound and vibration switches and the testers' actions. OpenPause takes a test from start-up
 * to an open popup and reads the time counters just before the pause tap, so that tests can
 * compare differences. After the taps they check the save, the key-value store, bus signals,
 * analytics and ad requests. EnterLevel has cleared the reports and requests by then, so those
 * counts belong to the level and the popup.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/config/config_providers.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/states/tickable_manager.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "screens/dialogs/pause_dialog.hpp"
#include "screens/menus/menu_flow_fixture.hpp"

namespace tessaline::screens::testing {
namespace {

using app::states::GameplayState;
using app::states::MainMenuState;

constexpr const char* kPauseButton = "GameplayUi/GamePlayUI/TopBar/PauseButton";
// A std::string ending in a slash, so that a child's name can be appended directly.
const std::string kCard = "PauseDialog/Panel/card/";

// Writes the frame to $TESSALINE_SCREENSHOT_DIR/<name>.png when that is set (a look by eye).
void SaveShot(MenuFlow& game, const std::string& name) {
    // getenv gives null when the variable is unset, so an ordinary run writes no image.
    if (const char* dir = std::getenv("TESSALINE_SCREENSHOT_DIR"))
        game.Screenshot(std::string(dir) + "/" + name + ".png");
}

class PauseDialogFlow : public ::testing::Test {
protected:
    // A level running for playMs, then the pause popup opened from the gameplay screen.
    bool OpenPause(int playMs = 0, bool hapticSection = true) {
        if (!game.StartToMenu()) return false;
        // The config lives in the container, so it can be changed only after StartToMenu has built
        // it; it is set before the popup opens, because the popup's layout depends on it.
        game.app.Container().Resolve<app::config::HapticConfigProvider>()->GetConfigInstance().enable = hapticSection;
        if (!game.EnterLevel()) return false;
        if (playMs > 0) game.RunFor(playMs);
        // Both readings precede the pause tap. Frames may still run before the button takes the
        // tap, so the time banked can be slightly more than elapsedBefore.
        timeBefore = game.User().LastPlayedLevelTimeSpent();
        elapsedBefore = Timer().PeekElapsedTime();
        if (!game.RunUntil([&] { return game.Tap(kPauseButton); })) return false;
        // Waits for a button on the card and not just for the screen, since the tests tap the card
        // right afterwards.
        return game.RunUntil([&] { return game.Visible(kCard + "closeButton"); });
    }
    app::states::TickableManager& Timer() { return *game.app.Container().Resolve<app::states::TickableManager>(); }

    MenuFlow game;
    // Light-impact vibrations played so far.
    int LightImpacts() const {
        // Counts record lines holding both "Play" and preset 4. The total covers the whole run and
        // is never reset, so tests compare running totals.
        int n = 0;
        for (const auto& line : game.app.SdkRecord("haptics"))
            if (line.find("Play") != std::string::npos && line.find("\"preset\":4") != std::string::npos) ++n;
        return n;
    }

    // Baselines filled by OpenPause; they stay 0 in a test that does not call it.
    float timeBefore = 0.0f;
    float elapsedBefore = 0.0f;
};

TEST_F(PauseDialogFlow, PauseBanksThePlayedTimeAndDropsTheTimeInThePopup) {
    ASSERT_TRUE(OpenPause(2000));
    EXPECT_GT(elapsedBefore, 1.5f);
    const float banked = game.User().LastPlayedLevelTimeSpent() - timeBefore;
    // The pause must bank at least the time read before the tap, with half a second of slack for
    // frames in between: a reading of 2.0 accepts from 2.0 up to, but not including, 2.5.
    EXPECT_GE(banked, elapsedBefore);
    EXPECT_LT(banked, elapsedBefore + 0.5f);
    SaveShot(game, "pause_dialog");

    // Three seconds is well beyond the half-second tolerances, so popup time leaking into either
    // counter would show.
    game.RunFor(3000);
    ASSERT_TRUE(game.Tap(kCard + "closeButton"));
    EXPECT_FALSE(game.Tap(kCard + "closeButton"));
    ASSERT_TRUE(game.RunUntil([&] { return !game.Shown<keys::PauseDialog>(); }));
    // The three seconds in the popup are neither banked nor left on the attempt timer.
    EXPECT_FLOAT_EQ(game.User().LastPlayedLevelTimeSpent() - timeBefore, banked);
    EXPECT_LT(Timer().PeekElapsedTime(), 0.5f);
    EXPECT_TRUE(game.IsCurrent<GameplayState>());
    EXPECT_TRUE(game.Loader().HasLevelLoaded());
    EXPECT_EQ(game.Ads().requests, std::vector<std::string>{"interstitial:PauseBackGame"});
}

TEST_F(PauseDialogFlow, RestartReportsTheFailThenTheStartAndReloadsTheLevelFresh) {
    ASSERT_TRUE(OpenPause(500));
    // Kept as a copy, because the reload may replace the level info it is read from.
    const auto levelId = game.Loader().LevelInfo()->id;
    ASSERT_TRUE(game.User().HasLevelProgress());
    // Two mistakes mark this attempt, so the 0 expected after the restart proves that the progress
    // is new and not carried over.
    game.User().LevelProgress()->IncrementMistakes();
    game.User().LevelProgress()->IncrementMistakes();

    ASSERT_TRUE(game.Tap(kCard + "restartButton"));
    // Both the tapped button and its neighbour must refuse at once, before a frame has run.
    EXPECT_FALSE(game.Tap(kCard + "restartButton"));
    EXPECT_FALSE(game.Tap(kCard + "goToMainMenuButton"));
    // The game is already in GameplayState with a level loaded when restart is tapped, so those
    // two conditions could hold immediately. The closed popup and the new start report are what
    // show that the restart went through.
    ASSERT_TRUE(game.RunUntil([&] {
        return game.IsCurrent<GameplayState>() && game.Loader().HasLevelLoaded() && !game.Shown<keys::PauseDialog>() &&
               game.Reports("g_start_level") > 0;
    }));
    // Extra time in which a repeated report would still arrive and break the exact count of two.
    game.RunFor(300);
    EXPECT_EQ(game.Loader().LevelInfo()->id, levelId);
    // The game's own events (the ads module reports its own besides).
    std::vector<std::remove_cvref_t<decltype(game.Analytics().Events()[0])>> events;
    // rfind with position 0 matches only at the start of the name, so "g_start_level" is kept and
    // a name with "g_" further in is not.
    for (const auto& e : game.Analytics().Events())
        if (e.name.rfind("g_", 0) == 0) events.push_back(e);
    // Stops the test on a wrong count, because the checks below index both entries.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "g_fail_level");
    EXPECT_EQ(events[0].parameters.value("placement", ""), "Pause");
    EXPECT_EQ(events[1].name, "g_start_level");
    EXPECT_EQ(events[1].parameters.value("placement", ""), "Pause");
    ASSERT_TRUE(game.User().HasLevelProgress());
    EXPECT_EQ(game.User().LevelProgress()->Mistakes(), 0);
    EXPECT_EQ(game.Ads().requests, std::vector<std::string>{"interstitial:PauseRestart"});
}

TEST_F(PauseDialogFlow, MainMenuUnloadsTheLevelOnce) {
    ASSERT_TRUE(OpenPause());
    ASSERT_TRUE(game.Tap(kCard + "goToMainMenuButton"));
    EXPECT_FALSE(game.Tap(kCard + "goToMainMenuButton"));
    // Leaving for the menu also blocks restart; otherwise the level being unloaded could be asked
    // to load again.
    EXPECT_FALSE(game.Tap(kCard + "restartButton"));
    ASSERT_TRUE(game.RunUntil([&] { return game.IsCurrent<MainMenuState>() && game.Shown<keys::MainMenuScreen>(); }));
    EXPECT_FALSE(game.Loader().HasLevelLoaded());
    EXPECT_FALSE(game.Shown<keys::PauseDialog>());
    EXPECT_EQ(game.Ads().requests, std::vector<std::string>{"interstitial:PauseMain"});
}

TEST_F(PauseDialogFlow, SettingsOpenOverThePopup) {
    ASSERT_TRUE(OpenPause());
    ASSERT_TRUE(game.Tap(kCard + "goToSettingButton"));
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<keys::SettingsScreen>(); }));
    // The popup stays shown beneath the settings.
    EXPECT_TRUE(game.Shown<keys::PauseDialog>());
}

TEST(PauseDialogLayout, HapticSectionOffHidesTheVibrationSwitchAndShortensTheCard) {
    struct Case {
        bool section;
        bool vibrationShown;
        float cardHeight;
    };
    // The row without the vibration switch expects 1240 - 168 = 1072, so the card has to shrink as
    // well as hide the switch. Each case starts its own game, because the config is set before the
    // popup is first opened.
    for (const Case c : {Case{true, true, 1240.0f}, Case{false, false, 1240.0f - 168.0f}}) {
        SCOPED_TRACE(c.section);
        MenuFlow game;
        ASSERT_TRUE(game.StartToMenu());
        game.app.Container().Resolve<app::config::HapticConfigProvider>()->GetConfigInstance().enable = c.section;
        ASSERT_TRUE(game.EnterLevel());
        ASSERT_TRUE(game.RunUntil([&] { return game.Tap(kPauseButton); }));
        ASSERT_TRUE(game.RunUntil([&] { return game.Visible(kCard + "closeButton"); }));
        EXPECT_EQ(game.Visible(kCard + "hapticToggle"), c.vibrationShown);
        EXPECT_TRUE(game.Visible(kCard + "soundToggle"));
        EXPECT_FLOAT_EQ(game.Find("PauseDialog/Panel/card")->GetTransform().GetSizeDelta().y, c.cardHeight);
        SaveShot(game, c.section ? "pause_dialog_haptic_on" : "pause_dialog_haptic_off");
    }
}

TEST_F(PauseDialogFlow, SoundSwitchStartsOnAndTapsStoreTheFlag) {
    auto store = game.app.store;
    ASSERT_TRUE(OpenPause());
    const std::string sound = kCard + "soundToggle/switch/";
    EXPECT_TRUE(game.Visible(sound + "on"));
    EXPECT_FALSE(game.Visible(sound + "off"));
    // The switch shows on with no key stored, so on is the default and opening the popup writes
    // nothing.
    EXPECT_FALSE(store->HasKey("sound_enabled"));

    ASSERT_TRUE(game.Tap(kCard + "soundToggle"));
    // The stored number runs opposite to the picture: 1 goes with off and 0 with on. The fallback
    // of -1 keeps a missing key from passing as either value.
    EXPECT_EQ(store->GetInt("sound_enabled", -1), 1);
    EXPECT_FALSE(game.Visible(sound + "on"));
    EXPECT_TRUE(game.Visible(sound + "off"));
    SaveShot(game, "pause_dialog_sound_off");

    ASSERT_TRUE(game.Tap(kCard + "soundToggle"));
    EXPECT_EQ(store->GetInt("sound_enabled", -1), 0);
    EXPECT_TRUE(game.Visible(sound + "on"));
}

TEST_F(PauseDialogFlow, EachSwitchFollowsTheOtherCopyThroughItsSignal) {
    using app::signals::SettingsSignal;
    ASSERT_TRUE(OpenPause());
    const std::string sound = kCard + "soundToggle/switch/";
    const std::string haptic = kCard + "hapticToggle/switch/";
    ASSERT_TRUE(game.Visible(haptic + "on"));

    // What a second copy (the settings page) fires when tapped.
    game.Fire(SettingsSignal::SoundToggleChanged{true});
    // The signal's true means off, as with the stored sound flag. No frame runs after Fire, so the
    // switch must redraw while the signal is being delivered.
    EXPECT_TRUE(game.Visible(sound + "off"));
    EXPECT_FALSE(game.Visible(sound + "on"));
    // The sound signal must leave the vibration switch alone.
    EXPECT_TRUE(game.Visible(haptic + "on"));
    game.Fire(SettingsSignal::HapticToggleChanged{true});
    EXPECT_TRUE(game.Visible(haptic + "off"));
    game.Fire(SettingsSignal::SoundToggleChanged{false});
    EXPECT_TRUE(game.Visible(sound + "on"));

    // Adds 10 for a signal carrying true and 1 for one carrying false. A total of exactly 10
    // therefore means one signal with true; a repeat would give 20 and a mixed pair 11.
    int heard = 0;
    auto sub = game.Bus().Subscribe<SettingsSignal::HapticToggleChanged>(
        [&](const SettingsSignal::HapticToggleChanged& s) { heard += s.OnEnable ? 10 : 1; });
    ASSERT_TRUE(game.Tap(kCard + "hapticToggle"));
    EXPECT_EQ(heard, 10);
}

TEST_F(PauseDialogFlow, VibrationSwitchReportsOnlyOnATapAndBuzzesOnlyWhenOn) {
    ASSERT_TRUE(OpenPause());
    ASSERT_TRUE(game.User().HapticState());
    // Drawing the switch while the popup opens must not count as a change.
    EXPECT_EQ(game.Reports("s_change_haptic"), 0);

    ASSERT_TRUE(game.Tap(kCard + "hapticToggle"));
    EXPECT_FALSE(game.User().HapticState());
    EXPECT_TRUE(game.Visible(kCard + "hapticToggle/switch/off"));
    // An assertion that stops the test, since back() below needs at least one event.
    ASSERT_EQ(game.Reports("s_change_haptic"), 1);
    const auto& report = game.Analytics().Events().back().parameters;
    // The defaults are chosen to fail: a missing haptic_new would read true, and a missing
    // level_order would read -1.
    EXPECT_EQ(report.value("haptic_new", true), false);
    EXPECT_EQ(report.value("level_order", -1), game.User().LevelIndex());

    // Switching vibration off plays none; switching it on plays one; the sound switch taps while it is on.
    EXPECT_EQ(LightImpacts(), 0);
    ASSERT_TRUE(game.Tap(kCard + "hapticToggle"));
    EXPECT_TRUE(game.User().HapticState());
    EXPECT_EQ(LightImpacts(), 1);
    ASSERT_TRUE(game.Tap(kCard + "soundToggle"));
    EXPECT_EQ(LightImpacts(), 2);
    ASSERT_TRUE(game.Tap(kCard + "hapticToggle"));
    EXPECT_EQ(LightImpacts(), 2);
    // Three vibration taps make three reports; the sound tap between them adds none.
    EXPECT_EQ(game.Reports("s_change_haptic"), 3);

    // Shown again: drawn from the save, not reported.
    ASSERT_TRUE(game.Tap(kCard + "closeButton"));
    ASSERT_TRUE(game.RunUntil([&] { return !game.Shown<keys::PauseDialog>(); }));
    ASSERT_TRUE(game.RunUntil([&] { return game.Tap(kPauseButton); }));
    ASSERT_TRUE(game.RunUntil([&] { return game.Visible(kCard + "closeButton"); }));
    // The third vibration tap left it off, and the reopened popup has to show that.
    EXPECT_TRUE(game.Visible(kCard + "hapticToggle/switch/off"));
    EXPECT_EQ(game.Reports("s_change_haptic"), 3);
}

// The testers' actions of the popup: a row of buttons with the debug tools on; without them neither the row
// nor the actions.
TEST_F(PauseDialogFlow, TheDebugActionsActOnlyWithTheDebugTools) {
    const std::string kDebug = "PauseDialog/debugActions";
    for (const bool debugTools : {false, true}) {
        // Uses its own game and not the inherited one, because debugTools has to be set before
        // StartToMenu builds the context and differs between the rounds.
        MenuFlow run;
        run.app.debugTools = debugTools;
        ASSERT_TRUE(run.StartToMenu());
        ASSERT_TRUE(run.EnterLevel());
        ASSERT_TRUE(run.RunUntil([&] { return run.Tap(kPauseButton); }));
        ASSERT_TRUE(run.RunUntil([&] { return run.Visible(kCard + "closeButton"); }));
        EXPECT_EQ(run.Visible(kDebug), debugTools);
        // Without the debug tools there is no row to tap, so the component is fetched to call the
        // actions directly and show that they do nothing by themselves.
        auto* pause = run.Find("PauseDialog")->GetComponent<PauseDialog>();
        ASSERT_NE(pause, nullptr);
        const int hints = run.User().GetBoosterCount();
        if (debugTools) {
            SaveShot(run, "pause_dialog_debug_tools");
            EXPECT_TRUE(run.Tap(kDebug + "/+10 hints"));
        } else {
            pause->GrantBoostersCheat();
        }
        // The booster count is compared with the one read before the action: CheatCount more with
        // the tools, unchanged without them.
        EXPECT_EQ(run.User().GetBoosterCount(), hints + (debugTools ? PauseDialog::CheatCount : 0)) << debugTools;
        // The event items collected on the level are set to 100.
        if (debugTools)
            EXPECT_TRUE(run.Tap(kDebug + "/100 items"));
        else
            pause->GrantResourcesCheat();
        // This action sets the total and does not add to it, so the expected value needs no
        // earlier reading.
        EXPECT_EQ(run.User().EventData().CollectedResourcesAllLevel(), debugTools ? PauseDialog::ResourcesCount : 0)
            << debugTools;
        if (debugTools)
            EXPECT_TRUE(run.Tap(kDebug + "/Win"));
        else
            pause->WinCheat();
        run.RunFor(300);
        // Checked before the longer wait: the win action closes the popup first, and without the
        // tools the popup is still open.
        EXPECT_EQ(run.Shown<keys::PauseDialog>(), !debugTools) << debugTools;
        // The win screen comes up some time after the popup has gone. The same wait in the round
        // without the tools shows that no win follows late.
        run.RunFor(2500);
        EXPECT_EQ(run.Shown<keys::WinScreen>(), debugTools) << debugTools;
    }
}

}  // namespace
}  // namespace tessaline::screens::testing
