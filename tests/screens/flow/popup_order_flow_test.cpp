/*
 * Runs the whole game through MenuFlow to check which popups follow a win, what a long pause does
 * to a level in play, which language the screens show, and how the update popup holds up the
 * start. A typical test reaches the menu or a level, adjusts live configuration or user data, then
 * fires a signal, taps a node or moves the clock while frames run. Configuration is changed after
 * the start, when the container exists; the language, replaced bindings and replaced content are
 * set before it. Waits come in pairs: first until a screen is shown, then a few hundred
 * milliseconds for it to settle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/config/config_providers.hpp"
#include "app/device/localization_service.hpp"
#include "app/content/level_database.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/ports/daily_bonus/i_daily_challenge_manager.hpp"
#include "app/ports/flow/i_popup_order_service.hpp"
#include "app/states/recording_screen_flow.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "platform/time/manual_clock.hpp"
#include "screens/flow/force_main_menu_service.hpp"
#include "screens/flow/popups_order_service.hpp"
#include "screens/menus/menu_flow_fixture.hpp"
#include "tessaline_source_dir.hpp"

namespace tessaline::screens::testing {
namespace {

using app::signals::GameplaySignal;
using app::states::GameplayState;
using app::states::MainMenuState;
using platform::time::TimeSpan;

// Does nothing unless the environment variable names a folder, so ordinary runs write no images.
void SaveShot(MenuFlow& game, const std::string& name) {
    if (const char* dir = std::getenv("TESSALINE_SCREENSHOT_DIR"))
        game.Screenshot(std::string(dir) + "/" + name + ".png");
}

// A returning player in a level; `index` is the level being played.
class AfterWin : public ::testing::Test {
protected:
    // The saved user is seeded as JSON. A win moves the index on by one, so with the default 3 the
    // popup rules are judged at index 4.
    explicit AfterWin(int index = 3)
        : game(R"({"tutorial_finished": true, "current_level_index": )" + std::to_string(index) + "}") {}
    // Sets the popup rules between the menu and the level, in time for the decision after the win.
    // The rate-us values are enabled, start, interval and end, with the end fixed at 80. False
    // means the game did not get as far as the level.
    bool Play(int likeStart, int rateStart, int rateInterval = 15) {
        if (!game.StartToMenu()) return false;
        auto& c = game.app.Container();
        c.Resolve<app::config::LikePopupConfigProvider>()->GetConfigInstance() = {true, likeStart};
        c.Resolve<app::config::RateUsConfigProvider>()->GetConfigInstance() = {true, rateStart, rateInterval, 80};
        return game.EnterLevel();
    }
    // Wins the loaded level and runs until the win screen shows (the level-complete state starts the popups).
    bool Win() {
        // The completion signal is fired directly, with the loaded level in it, instead of solving
        // the field.
        game.Fire(GameplaySignal::LevelCompleted{game.Loader().LevelInfo()});
        return game.RunUntil([&] { return game.Shown<keys::WinScreen>(); });
    }
    // Frames until the screen shows (or -1 after maxFrames).
    int FramesUntil(app::content::ScreenKey screen, int maxFrames = 300) {
        for (int i = 0; i <= maxFrames; ++i) {
            if (game.Shown(screen)) return i;
            game.app.Driver().RunFrames(1);
        }
        return -1;
    }
    MenuFlow game;
};

TEST_F(AfterWin, TheLikePopupFollowsTheWinAfterTheStartDelayAndThenNothingElse) {
    // At index 4 after the win the like popup is due, one past its start of 3, while rate-us waits
    // for 6.
    ASSERT_TRUE(Play(3, 6));
    ASSERT_TRUE(Win());
    // 200 ms at 60 frames a second after the level-complete state began.
    const int frames = FramesUntil(app::content::ScreenKey::Of<keys::LikeTessalineDialog>());
    // 200 ms make 12 frames. The range is wider because counting starts when the win screen shows,
    // not when the state began.
    EXPECT_GE(frames, 10);
    EXPECT_LE(frames, 16);
    EXPECT_TRUE(game.Shown<keys::WinScreen>());
    game.RunFor(400);
    SaveShot(game, "like_dialog");
    EXPECT_EQ(game.Reports("g_like_popup_show"), 1);
    EXPECT_TRUE(game.User().IsLikeTessalineShowed());

    ASSERT_TRUE(game.Tap("LikeTessalineDialog/Panel/card/cancel"));
    // The first answer closes the dialog to input, so a second tap during the closing clip must
    // not count as another answer.
    EXPECT_FALSE(game.Tap("LikeTessalineDialog/Panel/card/confirm"));
    ASSERT_TRUE(game.RunUntil([&] { return !game.Shown<keys::LikeTessalineDialog>(); }));
    // Well beyond the short gap after which a second popup would have followed.
    game.RunFor(1000);
    EXPECT_FALSE(game.Shown<keys::RateUsDialog>());
    EXPECT_EQ(game.Reports("g_like_popup_action"), 1);
    EXPECT_FALSE(game.User().IsRated());
}

TEST_F(AfterWin, LikeThenRateUsOneAfterTheOtherAndTheRateViewIsSetWhenShown) {
    // Both popups are due at index 4, so this is the case where their order matters.
    ASSERT_TRUE(Play(3, 4));
    ASSERT_TRUE(Win());
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<keys::LikeTessalineDialog>(); }));
    // Rate-us waits for the like popup to close, however long that takes, and until then its view
    // is not recorded.
    game.RunFor(1500);
    EXPECT_FALSE(game.Shown<keys::RateUsDialog>());
    EXPECT_EQ(game.User().PreviousRateView(), 0);

    ASSERT_TRUE(game.Tap("LikeTessalineDialog/Panel/card/cancel"));
    // The like popup closes (its closing clip), then 50 ms, then rate-us.
    ASSERT_TRUE(game.RunUntil([&] { return !game.Shown<keys::LikeTessalineDialog>(); }));
    const int frames = FramesUntil(app::content::ScreenKey::Of<keys::RateUsDialog>());
    // 50 ms are 3 frames; a few more are allowed for rounding and for opening the screen.
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, 8);
    // Recorded as soon as the dialog shows, before it is answered, with the index after the win: 3
    // + 1.
    EXPECT_EQ(game.User().PreviousRateView(), 4);
    game.RunFor(400);
    SaveShot(game, "rate_us_dialog");
    ASSERT_TRUE(game.Tap("RateUsDialog/Panel/card/confirm"));
    ASSERT_TRUE(game.RunUntil([&] { return !game.Shown<keys::RateUsDialog>(); }));
    EXPECT_TRUE(game.User().IsRated());
    EXPECT_EQ(game.Reports("g_rateus_popup_action"), 1);
    bool launched = false;
    // The store SDK records its calls as lines, and the launch is the step that follows a
    // successful review request.
    for (const auto& line : game.app.SdkRecord("store")) launched |= line.find("LaunchReviewFlow") != std::string::npos;
    EXPECT_TRUE(launched);
}

TEST_F(AfterWin, ConfirmingTheLikePopupRatesSoRateUsIsNotShown) {
    ASSERT_TRUE(Play(3, 4));
    ASSERT_TRUE(Win());
    // The tap itself is the condition: it fails until the button can be pressed, and the wait ends
    // with the first tap that lands.
    ASSERT_TRUE(game.RunUntil([&] { return game.Tap("LikeTessalineDialog/Panel/card/confirm"); }));
    ASSERT_TRUE(game.RunUntil([&] { return !game.Shown<keys::LikeTessalineDialog>(); }));
    game.RunFor(1000);
    EXPECT_FALSE(game.Shown<keys::RateUsDialog>());
    EXPECT_TRUE(game.User().IsRated());
    // Still 0, because the user was rated from the like popup and the rate-us dialog never opened.
    EXPECT_EQ(game.User().PreviousRateView(), 0);
}

TEST_F(AfterWin, NothingDueShowsNoPopup) {
    // The like popup would be due at index 11 and rate-us from 20, both far from index 4.
    ASSERT_TRUE(Play(10, 20));
    ASSERT_TRUE(Win());
    game.RunFor(1500);
    EXPECT_TRUE(game.Shown<keys::WinScreen>());
    EXPECT_FALSE(game.Shown<keys::LikeTessalineDialog>());
    EXPECT_FALSE(game.Shown<keys::RateUsDialog>());
}

TEST_F(AfterWin, TheFieldTakesInputOnlyWithTheGameplayScreenAloneOrBesideTheTutorial) {
    ASSERT_TRUE(Play(10, 20));
    auto order = game.app.Container().Resolve<app::ports::flow::IPopupOrderService>();
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<keys::GameplayUi>(); }));
    game.RunFor(600);
    // True means that the field may take input, so it stands for no blocking dialog being open.
    EXPECT_TRUE(order->CheckOnDialogsOpen());
    game.Flow().ShowScreen<keys::PauseDialog>(false);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<keys::PauseDialog>(); }));
    EXPECT_FALSE(order->CheckOnDialogsOpen());
    game.Flow().HideScreen<keys::PauseDialog>(false);
    ASSERT_TRUE(game.RunUntil([&] { return !game.Shown<keys::PauseDialog>(); }));
    game.Flow().ShowScreen<keys::TutorialScreen>(false);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<keys::TutorialScreen>(); }));
    // The tutorial is the one screen allowed beside the gameplay screen, as it guides play on the
    // field.
    EXPECT_TRUE(order->CheckOnDialogsOpen());
    game.Flow().ShowScreen<keys::NoMoreMovesScreen>(false);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<keys::NoMoreMovesScreen>(); }));
    // The tutorial is still shown, but a third screen blocks the field all the same.
    EXPECT_FALSE(order->CheckOnDialogsOpen());
}

TEST_F(AfterWin, ADailyLevelLoadShowsTheInLevelTutorialAboveTheFirstFiveScreens) {
    ASSERT_TRUE(Play(10, 20));
    game.RunFor(600);
    // A second popup order over a recording screen flow sees the order of the calls.
    auto recording = std::make_shared<app::states::RecordingScreenFlow>();
    auto user = game.app.Container().Resolve<app::save::User>();
    auto bus = game.app.Container().Resolve<engine::signals::SignalBus>();
    auto& c = game.app.Container();
    // It listens on the game's own bus, so the one signal below reaches both this order and the
    // game's.
    PopupsOrderService watched(c.Resolve<ILikeRateUsService>(), recording, user,
                               c.Resolve<app::ports::daily_bonus::IBonusLevelManager>(),
                               c.Resolve<app::ports::events::IEventService>(), bus,
                               c.Resolve<app::ports::events::EventResourceLoader>(), nullptr);
    // A copy, so that changing the type leaves the level the game has loaded untouched.
    auto daily = std::make_shared<levels::LevelInfo>(*game.Loader().LevelInfo());
    daily->levelType = levels::LevelType::DailyChallenge;
    game.Fire(GameplaySignal::LevelLoaded{daily});
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<keys::DailyChallengeInLevelTutorial>(); }));
    game.RunFor(50);
    // The position is set after the show call; 5 places the tutorial above siblings 0 to 4.
    EXPECT_EQ(recording->calls, (std::vector<std::string>{"show DailyChallengeInLevelTutorial instant",
                                                          "sibling DailyChallengeInLevelTutorial 5"}));
    // In the game its layer holds fewer screens: it is the topmost of them.
    auto* tutorial = game.Find("DailyChallengeInLevelTutorial");
    ASSERT_NE(tutorial, nullptr);
    ASSERT_NE(tutorial->GetParent(), nullptr);
    // The index cannot go past the last child: in a layer of three screens the result is min(5, 2)
    // = 2.
    EXPECT_EQ(tutorial->GetSiblingIndex(),
              std::min<int>(PopupsOrderService::Order, static_cast<int>(tutorial->GetParent()->GetChildCount()) - 1));
    watched.Dispose();
}

// ---- the long pause ------------------------------------------------------------------------------------

class LongPause : public ::testing::Test {
protected:
    // Sets the interval to 300 seconds once the game is running, then enters the level the pause
    // will interrupt.
    bool InLevel() {
        if (!game.StartToMenu()) return false;
        game.app.Container().Resolve<app::config::ForceMainMenuConfigProvider>()->GetConfigInstance() = {300, true};
        return game.EnterLevel();
    }
    platform::time::ManualClock& Clock() {
        // The cast to a reference throws if the game was bound to another clock, so a wrong setup
        // fails at once.
        return dynamic_cast<platform::time::ManualClock&>(*game.app.Container().Resolve<platform::time::IClock>());
    }
    // The clock moves between the two pause calls because the time away is the difference between
    // them. The frames afterwards let a return to the menu finish before the caller looks.
    void AwayFor(int seconds) {
        game.app.Driver().Pause(true);
        Clock().Advance(TimeSpan::FromSeconds(seconds));
        game.app.Driver().Pause(false);
        game.RunFor(600);
    }
    // Both parts count: the gameplay state must still be current and its level still loaded.
    bool InPlace() { return game.IsCurrent<GameplayState>() && game.Loader().HasLevelLoaded(); }
    MenuFlow game;
};

TEST_F(LongPause, ResumingAfterTheIntervalReturnsToTheMainMenu) {
    ASSERT_TRUE(InLevel());
    // The bound is inclusive: 299 s keep the level and 300 s end it.
    AwayFor(299);
    EXPECT_TRUE(InPlace());
    AwayFor(300);
    EXPECT_TRUE(game.IsCurrent<MainMenuState>());
    EXPECT_FALSE(game.Loader().HasLevelLoaded());
    EXPECT_TRUE(game.Shown<keys::MainMenuScreen>());
    EXPECT_FALSE(game.Shown<keys::GameplayUi>());
}

TEST_F(LongPause, AResumeAfterARewardedVideoStaysAndClearsIgnoreASecondLater) {
    ASSERT_TRUE(InLevel());
    auto& store = *game.app.store;
    // Puts the store in the state a rewarded video would leave, without playing one.
    store.SetInt(ForceMainMenuService::kIgnoreKey, 1);
    game.app.Driver().Pause(true);
    Clock().Advance(TimeSpan::FromSeconds(3600));
    game.app.Driver().Pause(false);
    // The key must outlast the resume itself: it still stands after 500 ms and is gone at 1200 ms,
    // on either side of the one second.
    game.RunFor(500);
    EXPECT_EQ(store.GetInt(ForceMainMenuService::kIgnoreKey, 0), 1);
    game.RunFor(700);
    EXPECT_EQ(store.GetInt(ForceMainMenuService::kIgnoreKey, 0), 0);
    EXPECT_TRUE(InPlace());
    // The key skipped that one resume only.
    AwayFor(300);
    EXPECT_TRUE(game.IsCurrent<MainMenuState>());
}

TEST_F(LongPause, AfterTheIgnoreSignalLongPausesStayInPlace) {
    ASSERT_TRUE(InLevel());
    // No store key is set by the test, so the signal alone keeps a pause of twelve times the
    // interval in the level.
    game.Fire(GameplaySignal::IgnoreForceMainMenu{});
    AwayFor(3600);
    EXPECT_TRUE(InPlace());
}

TEST_F(LongPause, APendingFailIsReportedOnceAndItsProgressClearedBeforeTheMenu) {
    ASSERT_TRUE(InLevel());
    auto& user = game.User();
    // The info names the failed level and the reason, and the flag says that the fail was shown.
    // Together they make a fail still waiting to be reported.
    user.SetFailShowedInfo(
        std::make_shared<app::save::FailShowedInfo>(game.Loader().LevelInfo(), app::save::Placement::NoLives));
    user.SetFailShowed(true);
    ASSERT_TRUE(user.HasLevelProgress());
    AwayFor(600);
    EXPECT_TRUE(game.IsCurrent<MainMenuState>());
    // Going to the menu reports the fail once, then drops both the flag and the info so that it
    // cannot be reported again.
    EXPECT_EQ(game.Reports("g_fail_level"), 1);
    EXPECT_FALSE(user.FailShowed());
    EXPECT_EQ(user.FailShowedInfo(), nullptr);
}

// The daily manager as the long pause sees it: what it was asked to settle.
class RecordingDaily final : public app::ports::daily_bonus::IDailyChallengeManager,
                             public levels::IDailyChallengeLevelSource {
public:
    levels::IDailyChallengeLevelSource& LevelSource() override { return *this; }
    levels::LevelInfoPtr GetDailyChallengeLevel() override { return nullptr; }
    float AnalyticsPlayTime() const override { return 0; }
    void SetupPlayTime(float) override {}
    void ClearLastSave() override { calls.push_back("clear last day"); }
    void UpdateUnfinishedData() override { calls.push_back("settle unfinished"); }
    void SetSkipEventState(bool) override {}
    std::string ActualLevelId() const override { return {}; }
    int ActualLevelIndex() const override { return 0; }
    bool SendSkipEventState() const override { return false; }
    void SendSkipEvent() override {}
    bool IsFeatureAvailable() const override { return false; }
    bool IsActivated() const override { return false; }
    app::ports::daily_bonus::ButtonState GetDailyButtonState() override {
        return app::ports::daily_bonus::ButtonState::Locked;
    }
    bool IsDailyTutorialAvailable(app::save::TutorialType) const override { return false; }
    // Returns a reference, so the date has to live in a member.
    const platform::time::DateTime& SelectedChallengeDate() const override { return _selectedDate; }
    void SetSelectedDate(const platform::time::DateTime& date) override { _selectedDate = date; }
    platform::time::DateTime GetToday() const override { return {}; }
    platform::time::DateTime _selectedDate;
    std::vector<std::string> calls;
};

TEST_F(LongPause, ADailyLevelLeftOnTheFailScreenIsSettledWithTheDailyManager) {
    auto daily = std::make_shared<RecordingDaily>();
    // The hook is installed before InLevel starts the game, so the services are built with this
    // manager and not the real one.
    game.beforeStart = [daily](engine::di::Container& c) {
        c.Override<app::ports::daily_bonus::IDailyChallengeManager>().FromInstance(
            std::static_pointer_cast<app::ports::daily_bonus::IDailyChallengeManager>(daily));
    };
    ASSERT_TRUE(InLevel());
    auto dailyLevel = std::make_shared<levels::LevelInfo>(*game.Loader().LevelInfo());
    dailyLevel->levelType = levels::LevelType::DailyChallenge;
    // The level type inside the info marks the play as daily; the level loaded in the game keeps
    // its own type.
    game.User().SetFailShowedInfo(
        std::make_shared<app::save::FailShowedInfo>(dailyLevel, app::save::Placement::NoLives));
    // Other screens clear the day record too; the long pause is the one that settles the unfinished play.
    const auto settled = [&] { return std::count(daily->calls.begin(), daily->calls.end(), "settle unfinished"); };
    AwayFor(299);
    EXPECT_EQ(settled(), 0);
    AwayFor(300);
    EXPECT_TRUE(game.IsCurrent<MainMenuState>());
    ASSERT_EQ(settled(), 1);
    const auto at = std::find(daily->calls.begin(), daily->calls.end(), "settle unfinished");
    // Checked before stepping back one entry, which would be invalid at the beginning. The day
    // record has to be cleared immediately before the unfinished play is settled.
    ASSERT_NE(at, daily->calls.begin());
    EXPECT_EQ(*(at - 1), "clear last day");
    EXPECT_EQ(game.User().FailShowedInfo(), nullptr);
}

TEST_F(LongPause, AnUnfinishedBonusLevelCountsAsPassedAndItsRecordIsCleared) {
    ASSERT_TRUE(InLevel());
    const auto& bonus = game.app.Container().Resolve<configs::SOLevels>()->BonusLevels();
    ASSERT_FALSE(bonus.empty());
    // The ordinary level that InLevel entered is unloaded first, so the bonus level is the one the
    // pause finds.
    game.Loader().UnloadLevel();
    game.Loader().LoadBonusLevel(bonus.front()->id);
    ASSERT_TRUE(game.Loader().HasLevelLoaded());
    auto& user = game.User();
    user.SaveStartedBonusLevelData(bonus.front()->id, "themes");
    // Set so that the check at the end can see it cleared along with the record.
    user.SetBonusLevelRestartFlag();
    // Remembered before the pause, because giving up the bonus level moves its index on by one.
    const int index = user.BonusLevelData().LevelIndex();
    AwayFor(600);
    EXPECT_TRUE(game.IsCurrent<MainMenuState>());
    EXPECT_FALSE(game.Loader().HasLevelLoaded());
    EXPECT_TRUE(user.BonusLevelData().UnfinishedLevelId().empty());
    EXPECT_EQ(user.BonusLevelData().LevelIndex(), index + 1);
    EXPECT_FALSE(user.BonusLevelData().LevelWasRestarted());
}

}  // namespace
}  // namespace tessaline::screens::testing

namespace tessaline::screens::testing {
namespace {

// ---- the popups in the chosen language -----------------------------------------------------------------

class GermanAfterWin : public AfterWin {
protected:
    // Runs after the base class has made the game but before any test starts it, so the language
    // is in place when the texts are first loaded.
    GermanAfterWin() { game.app.store->SetString("Local", "de"); }
};

TEST_F(GermanAfterWin, ThePopupsSpeakTheChosenLanguage) {
    // The same rules as in the order test, so both dialogs appear one after the other and can be
    // read in one run.
    ASSERT_TRUE(Play(3, 4));
    ASSERT_TRUE(Win());
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<keys::LikeTessalineDialog>(); }));
    game.RunFor(400);
    EXPECT_EQ(game.TextOf("LikeTessalineDialog/Panel/card/title"), "Gefällt dir Tessaline?");
    EXPECT_EQ(game.TextOf("LikeTessalineDialog/Panel/card/cancel/label"), "Später fragen");
    SaveShot(game, "like_dialog_de");
    ASSERT_TRUE(game.Tap("LikeTessalineDialog/Panel/card/cancel"));
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<keys::RateUsDialog>(); }));
    game.RunFor(400);
    EXPECT_EQ(game.TextOf("RateUsDialog/Panel/card/title"), "Tessaline bewerten");
    SaveShot(game, "rate_us_dialog_de");
}

TEST_F(GermanAfterWin, TheMenuTheWinAndTheLossScreensSpeakTheChosenLanguage) {
    ASSERT_TRUE(game.StartToMenu());
    // No popup over the win screen.
    game.app.Container().Resolve<app::config::LikePopupConfigProvider>()->GetConfigInstance() = {false, 0};
    game.app.Container().Resolve<app::config::RateUsConfigProvider>()->GetConfigInstance() = {false, 0, 15, 80};
    game.RunFor(400);
    EXPECT_EQ(game.TextOf("MainMenuScreen/Panel/footer"), "Zieh über Wörter einer Kategorie, um sie zu gruppieren");
    for (const char* view : {"forceDailyView", "notForceDailyView", "dailyCompletedView", "dailyDisabled"}) {
        const std::string title = std::string("MainMenuScreen/Panel/daily/") + view + "/title";
        // Which daily view is visible depends on the state of the feature, so only the titles on
        // show are compared.
        if (game.Visible(title)) EXPECT_EQ(game.TextOf(title), "Tagesrätsel") << view;
    }
    SaveShot(game, "main_menu_de");
    ASSERT_TRUE(game.EnterLevel());
    game.RunFor(600);
    EXPECT_EQ(game.TextOf("GameplayUi/GamePlayUI/BottomBar/HintButton/Caption"), "Tipp");
    SaveShot(game, "gameplay_de");
    // The notices are opened through the screen flow, without playing the level into the situation
    // that would bring them up.
    game.Flow().ShowScreen<keys::NoMoreMovesScreen>(false);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<keys::NoMoreMovesScreen>(); }));
    game.RunFor(400);
    EXPECT_EQ(game.TextOf("NoMoreMovesScreen/Panel/card/title"), "Keine Züge");
    EXPECT_EQ(game.TextOf("NoMoreMovesScreen/Panel/mainMenuButton/label"), "Hauptmenü");
    SaveShot(game, "no_more_moves_de");
    game.Flow().HideScreen<keys::NoMoreMovesScreen>(false);
    game.Flow().ShowScreen<keys::FailScreen>(false);
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<keys::FailScreen>(); }));
    game.RunFor(400);
    EXPECT_EQ(game.TextOf("FailScreen/Panel/card/title"), "Keine Leben");
    EXPECT_EQ(game.TextOf("FailScreen/Panel/card/restartButton/label"), "Neu starten");
    SaveShot(game, "fail_screen_de");
    game.Flow().HideScreen<keys::FailScreen>(false);
    // Gives the fail screen time to leave before the level is won.
    game.RunFor(400);
    ASSERT_TRUE(Win());
    game.RunFor(800);
    EXPECT_EQ(game.TextOf("WinScreen/Panel/card/title"), "Gut gemacht!");
    // Names the level just played, 3, although the user's index has already moved on to 4.
    EXPECT_EQ(game.TextOf("WinScreen/Panel/card/levelText"), "Level 3 geschafft");
    EXPECT_EQ(game.TextOf("WinScreen/Panel/card/scoreView/table/todayScore/caption"), "Heute");
    SaveShot(game, "win_screen_de");
}

// Each screen a level can show over the field, in each shipped locale: its title is the locale's text.
TEST(ScreensInEachLocale, TheNoticesShopAndLossScreensShowTheLocaleTexts) {
    // The title path is relative to the screen, whose name is put in front when the text is read.
    struct Case {
        app::content::ScreenKey screen;
        std::string title, english, german;
    };
    const std::vector<Case> cases = {
        {app::content::ScreenKey::Of<keys::CheckInternetConnectionDialog>(), "Panel/card/title", "No connection",
         "Keine Verbindung"},
        {app::content::ScreenKey::Of<keys::ServerErrorDialog>(), "Panel/card/title", "Server error", "Serverfehler"},
        {app::content::ScreenKey::Of<keys::HintShopDialog>(), "Panel/card/title", "Hint shop", "Tipp-Shop"},
        {app::content::ScreenKey::Of<keys::NoMoreMovesScreen>(), "Panel/card/title", "No more moves", "Keine Züge"},
        {app::content::ScreenKey::Of<keys::FailScreen>(), "Panel/card/title", "Out of lives", "Keine Leben"},
    };
    // A new game for each language, because the choice is stored before the start.
    for (const std::string locale : {"en", "de"}) {
        MenuFlow game;
        game.app.store->SetString("Local", locale);
        ASSERT_TRUE(game.StartToMenu());
        game.RunFor(400);
        SaveShot(game, "main_menu_" + locale);
        ASSERT_TRUE(game.EnterLevel());
        game.RunFor(600);
        for (const auto& c : cases) {
            const std::string name(c.screen.Name());
            game.Flow().ShowScreen(c.screen, false);
            ASSERT_TRUE(game.RunUntil([&] { return game.Shown(c.screen); })) << name;
            game.RunFor(400);
            EXPECT_EQ(game.TextOf(name + "/" + c.title), locale == "de" ? c.german : c.english)
                << name << " " << locale;
            SaveShot(game, name + "_" + locale);
            game.Flow().HideScreen(c.screen, false);
            // The screen has to be gone before the next one opens, so each is checked over the
            // field alone.
            ASSERT_TRUE(game.RunUntil([&] { return !game.Shown(c.screen); })) << name;
        }
    }
}

// A locale chosen while a screen is shown re-renders its fixed texts and the ones it fills in code.
TEST_F(AfterWin, ALocaleChangeReRendersTheShownWinScreen) {
    // Neither popup is due, so nothing covers the win screen while its texts change.
    ASSERT_TRUE(Play(10, 20));
    ASSERT_TRUE(Win());
    game.RunFor(800);
    EXPECT_EQ(game.TextOf("WinScreen/Panel/card/levelText"), "Level 3 complete");
    SaveShot(game, "win_screen_en");
    // SetLanguage takes no argument, so the new choice must already be in the store when it is
    // called.
    game.app.store->SetString("Local", "de");
    game.app.Container().Resolve<app::device::ILocalizationService>()->SetLanguage().Forget();
    // The change runs on in the background after Forget, so the title is polled; the frames after
    // it let the texts filled in code follow.
    ASSERT_TRUE(game.RunUntil([&] { return game.TextOf("WinScreen/Panel/card/title") == "Gut gemacht!"; }));
    game.RunFor(100);
    EXPECT_EQ(game.TextOf("WinScreen/Panel/card/levelText"), "Level 3 geschafft");
    EXPECT_EQ(game.TextOf("WinScreen/Panel/goToMainMenuButton/label"), "Hauptmenü");
}

TEST_F(GermanAfterWin, ThePauseDialogSpeaksTheChosenLanguage) {
    ASSERT_TRUE(Play(10, 20));
    ASSERT_TRUE(game.RunUntil([&] { return game.Tap("GameplayUi/GamePlayUI/TopBar/PauseButton"); }));
    // Waits for a node inside the dialog, so its content is on view before the labels are read.
    ASSERT_TRUE(game.RunUntil([&] { return game.Visible("PauseDialog/Panel/card/closeButton"); }));
    game.RunFor(400);
    EXPECT_EQ(game.TextOf("PauseDialog/Panel/card/goToMainMenuButton/label"), "Hauptmenü");
    EXPECT_EQ(game.TextOf("PauseDialog/Panel/card/soundToggle/label"), "Ton");
    SaveShot(game, "pause_dialog_de");
}

// ---- the update popup at start-up ----------------------------------------------------------------------

class UpdateAtStart : public ::testing::Test {
protected:
    // The shipped content with the remote update section replaced.
    void WithUpdateSection(const std::string& forced, const std::string& optional) {
        // Works on a copy of the content, so the edit never reaches the source tree.
        std::filesystem::copy(std::filesystem::path(TESSALINE_SOURCE_DIR) / "content", content.Path(),
                              std::filesystem::copy_options::recursive);
        const auto file = content.Path() / "config" / "default_remote_configs.json";
        std::ifstream in(file);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Must match the shipped file exactly, with its line break and indentation. If that
        // section is reformatted or given values, the search fails and the assertion reports it.
        const std::string from = R"("update_popup_forced": "",
      "update_popup": "",)";
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, from.size(),
                     "\"update_popup_forced\": \"" + forced + "\", \"update_popup\": \"" + optional + "\",");
        std::ofstream(file, std::ios::trunc) << text;
        // The root is read when the app is built, so this helper has to run before UpdateShown.
        game.app.contentRoot = content.Path();
    }
    // Starts the app step by step, since the menu is not reached while the popup is open.
    // Analytics recording is switched on before Start so that the popup's own show event is
    // counted. False means the dialog did not appear within the limit.
    bool UpdateShown() {
        game.app.Build();
        game.RecordAnalytics();
        engine::content::ContentSystem::SetCurrent(
            game.app.Container().Resolve<engine::content::ContentSystem>().get());
        game.app.Start();
        return game.app.Driver().RunUntil(
            [&] {
                return game.app.Container().Resolve<app::states::IScreenFlow>()->IsScreenShown<keys::UpdateDialog>();
            },
            900);
    }
    tessaline::testing::ScratchFolder content;
    MenuFlow game;
};

TEST_F(UpdateAtStart, TheOptionalRequestCanBeClosedAndTheMenuFollows) {
    // With no forced version and a very high optional one, the dialog opens with its close button.
    WithUpdateSection("", "99.0");
    ASSERT_TRUE(UpdateShown());
    game.RunFor(500);
    SaveShot(game, "update_dialog");
    EXPECT_TRUE(game.Visible("UpdateDialog/Panel/card/closeButton"));
    EXPECT_TRUE(game.Visible("UpdateDialog/Panel/card/image"));
    // The start is held at the dialog; the menu state is entered only after it is closed.
    EXPECT_FALSE(game.app.Container().Resolve<app::states::AppStateMachine>()->IsCurrent<MainMenuState>());
    ASSERT_TRUE(game.Tap("UpdateDialog/Panel/card/closeButton"));
    EXPECT_TRUE(game.RunUntil(
        [&] { return game.app.Container().Resolve<app::states::AppStateMachine>()->IsCurrent<MainMenuState>(); }));
    EXPECT_EQ(game.Reports("g_update_show"), 1);
    EXPECT_EQ(game.Reports("g_update_action"), 1);
}

TEST_F(UpdateAtStart, TheForcedRequestHasNoWayOnButTheStorePage) {
    game.app.store->SetString("Local", "de");
    // Both versions are set, and the forced one decides: the dialog comes without a close button.
    WithUpdateSection("0.1.0", "0.0.5");
    ASSERT_TRUE(UpdateShown());
    game.RunFor(500);
    SaveShot(game, "update_dialog_forced_de");
    EXPECT_EQ(game.TextOf("UpdateDialog/Panel/card/title"), "Update verfügbar");
    EXPECT_FALSE(game.Visible("UpdateDialog/Panel/card/closeButton"));
    // Three more seconds show that the dialog does not give way by itself.
    game.RunFor(3000);
    EXPECT_FALSE(game.app.Container().Resolve<app::states::AppStateMachine>()->IsCurrent<MainMenuState>());
}

}  // namespace
}  // namespace tessaline::screens::testing
