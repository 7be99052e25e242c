// The bonus quote levels in the running game: the offer after the cadence (accepted through the rewarded video,
// or declined), a quote level played to its win and the next default level, a skip from the gameplay screen's
// panel (two taps) and from the no-more-moves screen, a loss whose failed record is reported at the next main
// menu, and a bonus level left by closing the game, settled at the next start.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/config/config_providers.hpp"
#include "app/states/level_play_states.hpp"
#include "app/states/menu_states.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/screen_point.hpp"
#include "features/daily_bonus/bonus/bonus_level_gameplay_ui.hpp"
#include "features/daily_bonus/bonus/bonus_level_manager.hpp"
#include "features/daily_bonus/screens/bonus_level_screens.hpp"
#include "game/core/field/field_play.hpp"
#include "game/core/field/game_play_field_manager.hpp"
#include "game/core/field/lives.hpp"
#include "game/core/words/presenter.hpp"
#include "support/composition/full_game_fixture.hpp"
#include "support/services/recording_ads_front.hpp"

namespace tessaline::composition {
namespace {

namespace keys = app::content::screen_keys;
namespace db = features::daily_bonus;
using G = app::signals::GameplaySignal;
using app::states::BonusLevelCompleteState;
using app::states::BonusLevelSkipState;
using app::states::BonusLevelState;
using app::states::GameplayState;
using app::states::LevelCompleteState;
using app::states::MainMenuState;

// The first offer after the level of this index is won (the remote default is later), then every 6 won levels.
constexpr int kStartAfter = 2;

class BonusLevelFlow : public testing::FullGameFixture {
protected:
    void Resolve() override {
        ads = app->Container().Resolve<tessaline::testing::RecordingAdsFront>();
        // Interstitials after the wins would stand between the win screen and the offer; they have flows of their own.
        ads->DebugDisableInterstitial();
        bonus = app->Container().Resolve<db::BonusLevelManager>();
        // The like and rate-us questions would come before the offer; they have flows of their own.
        app->Container().Resolve<app::config::LikePopupConfigProvider>()->GetConfigInstance().enable = false;
        app->Container().Resolve<app::config::RateUsConfigProvider>()->GetConfigInstance().enable = false;
        app->Container().Resolve<app::config::BonusLevelsSettingsConfigProvider>()->GetConfigInstance().start_after =
            kStartAfter;
    }
    // The start reports of a level whose field came up (placement Win); a restart from a loss screen sends
    // its own (placement NoLives or NoMoves).
    int StartReports() {
        int n = 0;
        for (const auto& line : Events("g_start_level"))
            if (Param(line, "placement") == "Win") ++n;
        return n;
    }
    void Release() override {
        ads.reset();
        bonus.reset();
    }

    const app::save::BonusLevelSaveData& Save() { return user->BonusLevelData(); }

    template <class T>
    T* Find() {
        auto found = Scene().FindObjectsOfType<T>();
        return found.empty() ? nullptr : found.front();
    }
    std::vector<std::string> Events(const std::string& name) {
        std::vector<std::string> out;
        for (const auto& line : app->SdkRecord("app_analytics"))
            if (line.find("\"name\":\"" + name + "\"") != std::string::npos) out.push_back(line);
        return out;
    }
    // A parameter's value in a recorded report line; empty when it has none.
    static std::string Param(const std::string& line, const std::string& name) {
        const auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.contains("parameters")) return {};
        for (const auto& p : j["parameters"])
            if (p.value("name", "") == name)
                return p["value"].is_string() ? p["value"].get<std::string>() : p["value"].dump();
        return {};
    }
    // The report names a bonus level.
    static bool ForABonusLevel(const std::string& line) { return Param(line, "bonus_level") == "True"; }
    // Wins the default level of the save and waits for the offer.
    void WinDefaultLevelUntilTheOffer() {
        EnterLevel();
        ASSERT_TRUE(PlayToWin());
        ASSERT_TRUE(Driver().RunUntil([&] { return machine->IsCurrent<LevelCompleteState>(); }, 300));
        ASSERT_TRUE(
            Driver().RunUntil([&] { return screens->IsScreenShown<keys::BonusLevelAnnouncementPopUp>(); }, 300));
        Driver().RunFor(600);  // its opening clip
    }
    // The video of the offer's play button, watched to its end.
    void WatchTheVideo() {
        ASSERT_TRUE(Driver().RunUntil([&] { return ads->Overlay() != nullptr; }, 120));
        Driver().RunFor(ads->rewardedDurationMs + 100);
        ads->CloseOverlay();
    }
    void WaitForBonusField() {
        ASSERT_TRUE(Driver().RunUntil(
            [&] {
                return machine->IsCurrent<BonusLevelState>() && loader->HasLevelLoaded() &&
                       screens->IsScreenShown<keys::GameplayUi>();
            },
            900));
        WaitForField();
        // The greeting of the first bonus level, closed as a player closes it.
        if (Driver().RunUntil([&] { return screens->IsScreenShown<keys::TutorialBonusLevel>(); }, 60)) {
            Driver().RunFor(600);
            ASSERT_TRUE(Tap("TutorialBonusLevel", "closeButton"));
            ASSERT_TRUE(Driver().RunUntil([&] { return !screens->IsScreenShown<keys::TutorialBonusLevel>(); }, 120));
        }
        Settle();
    }
    // Enters the next bonus level as the offer's play button does after its video.
    void EnterBonusLevel() {
        machine->Enter<BonusLevelState>();
        WaitForBonusField();
    }

    std::shared_ptr<tessaline::testing::RecordingAdsFront> ads;
    std::shared_ptr<db::BonusLevelManager> bonus;
};

TEST_F(BonusLevelFlow, TheOfferAfterTheCadenceIsAcceptedAndTheQuoteLevelWonLeadsToTheNextDefaultLevel) {
    ReturningPlayer(kStartAfter);
    Start();
    WinDefaultLevelUntilTheOffer();
    EXPECT_EQ(user->LevelIndex(), kStartAfter + 1);
    EXPECT_EQ(Save().LevelsSinceBonus(), 0) << "the offer opening resets the counter";
    auto* offer = Find<db::BonusLevelAnnouncementPopUp>();
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->Themes(), "Fortune favours the bold, ");
    EXPECT_EQ(offer->ShownIcons().size(), 1u);
    ASSERT_EQ(Events("g_bonus_show").size(), 1u);
    EXPECT_EQ(Param(Events("g_bonus_show")[0], "bonus_level_theme"), "Fortune favours the bold, ");

    ASSERT_TRUE(Tap("BonusLevelAnnouncementPopUp", "playButton"));
    WatchTheVideo();
    WaitForBonusField();
    EXPECT_TRUE(bonus->LevelIsBonus());
    EXPECT_EQ(bonus->ActiveQuoteIDs(), std::vector<int>{1});
    EXPECT_EQ(Save().UnfinishedLevelId(), loader->LevelInfo()->Id()) << "the started level is recorded";
    EXPECT_EQ(Save().UnfinishedLevelThemes(), "Fortune favours the bold, ");
    ASSERT_EQ(Events("g_bonus_action").size(), 1u);
    EXPECT_EQ(Param(Events("g_bonus_action")[0], "action_done"), "Unlock");
    auto* panel = Find<db::BonusLevelGameplayUi>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->GetSceneObject().IsActiveInHierarchy());
    ASSERT_TRUE(Driver().RunUntil([&] { return StartReports() == 1; }, 120));

    ASSERT_TRUE(PlayToWin());
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::BonusLevelWinScreen>(); }, 600));
    EXPECT_TRUE(machine->IsCurrent<BonusLevelCompleteState>());
    EXPECT_EQ(Save().LevelIndex(), 1);
    EXPECT_EQ(Save().GetLevelNumber(), 2);
    EXPECT_TRUE(Save().UnfinishedLevelId().empty());
    EXPECT_EQ(user->LevelIndex(), kStartAfter + 1) << "a bonus win leaves the default road where it was";
    auto finish = Events("g_finish_level");
    ASSERT_FALSE(finish.empty());
    EXPECT_TRUE(ForABonusLevel(finish.back())) << finish.back();
    auto* win = Find<db::BonusLevelWinScreen>();
    ASSERT_NE(win, nullptr);
    ASSERT_EQ(win->ShownBlocks().size(), 1u);
    Driver().RunFor(800);

    ASSERT_TRUE(Tap("BonusLevelWinScreen", "continueLevelButton"));
    ASSERT_TRUE(Driver().RunUntil([&] { return machine->IsCurrent<GameplayState>(); }, 300));
    WaitForField();
    EXPECT_EQ(loader->LevelInfo(), loader->GetLevel(kStartAfter + 1));
    EXPECT_FALSE(bonus->LevelIsBonus());
    EXPECT_FALSE(screens->IsScreenShown<keys::BonusLevelWinScreen>());
}

TEST_F(BonusLevelFlow, ADeclinedOfferPassesTheBonusLevelOverAndTheNextOfferShowsTheFollowingOne) {
    ReturningPlayer(kStartAfter);
    Start();
    WinDefaultLevelUntilTheOffer();
    ASSERT_TRUE(Tap("BonusLevelAnnouncementPopUp", "closeButton"));
    ASSERT_TRUE(Driver().RunUntil([&] { return !screens->IsScreenShown<keys::BonusLevelAnnouncementPopUp>(); }, 120));
    EXPECT_EQ(Save().LevelIndex(), 1);
    EXPECT_EQ(Save().GetLevelNumber(), 2);
    ASSERT_EQ(Events("g_bonus_action").size(), 1u);
    EXPECT_EQ(Param(Events("g_bonus_action")[0], "action_done"), "Close");
    EXPECT_TRUE(machine->IsCurrent<LevelCompleteState>()) << "no bonus level without the play button";

    // The next offer is due after one more win; it shows the second bonus level.
    user->ActivateBonusLevelFeature(5);
    WinDefaultLevelUntilTheOffer();
    EXPECT_EQ(Find<db::BonusLevelAnnouncementPopUp>()->Themes(), "All that glitters is not gold, ");
}

TEST_F(BonusLevelFlow, AVideoNotWatchedKeepsTheOfferAndStartsNoBonusLevel) {
    ReturningPlayer(kStartAfter);
    Start();
    WinDefaultLevelUntilTheOffer();
    ads->SetRewardedAvailable(false);
    auto ignored = Record<G::IgnoreForceMainMenu>();
    ASSERT_TRUE(Tap("BonusLevelAnnouncementPopUp", "playButton"));
    Driver().RunFor(500);
    EXPECT_EQ(ignored->size(), 1u) << "the forced return is told to stand down whatever the video's result";
    EXPECT_EQ(app->store->GetInt("ignore", 0), 1);
    EXPECT_TRUE(screens->IsScreenShown<keys::CheckInternetConnectionDialog>());
    EXPECT_FALSE(machine->IsCurrent<BonusLevelState>());
    EXPECT_EQ(Save().LevelIndex(), 0);
}

TEST_F(BonusLevelFlow, TheFirstSkipTapArmsTheSkipTheBackgroundCancelsItAndTheSecondTapSkips) {
    ReturningPlayer(kStartAfter + 1);
    Start();
    EnterBonusLevel();
    auto message = Record<G::SkipMessageShow>();
    ASSERT_TRUE(Tap("BonusLevelUi", "SkipButton"));
    ASSERT_EQ(message->size(), 1u);
    EXPECT_TRUE((*message)[0].Showed);
    auto* panel = Find<db::BonusLevelGameplayUi>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->backGroundButton->GetSceneObject().IsActiveInHierarchy());
    EXPECT_TRUE(Manager().IsBlockAfterSelected());
    ASSERT_TRUE(Tap("BonusLevelUi", "BackGroundButton"));
    EXPECT_FALSE(panel->backGroundButton->GetSceneObject().IsActiveInHierarchy());
    EXPECT_FALSE(Manager().IsBlockAfterSelected());
    EXPECT_EQ(Save().LevelIndex(), 0) << "a cancelled skip skips nothing";

    ASSERT_TRUE(Tap("BonusLevelUi", "SkipButton"));
    ASSERT_TRUE(Tap("BonusLevelUi", "SkipButton"));
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::BonusLevelSkipScreen>(); }, 120));
    EXPECT_TRUE(machine->IsCurrent<BonusLevelSkipState>());
    EXPECT_EQ(Save().LevelIndex(), 1);
    EXPECT_TRUE(Save().UnfinishedLevelId().empty()) << "settled at once: a kill now does not skip it twice";
    auto skips = Events("g_skip_level");
    ASSERT_EQ(skips.size(), 1u);
    EXPECT_TRUE(ForABonusLevel(skips[0])) << skips[0];

    Driver().RunFor(600);
    ASSERT_TRUE(Tap("BonusLevelSkipScreen", "continueButton"));
    ASSERT_TRUE(Driver().RunUntil([&] { return machine->IsCurrent<MainMenuState>(); }, 300));
    EXPECT_FALSE(loader->HasLevelLoaded());
    EXPECT_EQ(Save().LevelIndex(), 1) << "the menu settles nothing more";
    EXPECT_EQ(Events("g_skip_level").size(), 1u);
}

TEST_F(BonusLevelFlow, TheNoMoreMovesScreensMainMenuSkipsTheBonusLevel) {
    ReturningPlayer(kStartAfter + 1);
    Start();
    EnterBonusLevel();
    bus->Fire(G::MovesLeft{});
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::NoMoreMovesScreen>(); }, 120));
    Driver().RunFor(800);
    ASSERT_TRUE(Tap("NoMoreMovesScreen", "mainMenuButton"));
    ASSERT_TRUE(Driver().RunUntil([&] { return machine->IsCurrent<MainMenuState>(); }, 300));
    EXPECT_EQ(Save().LevelIndex(), 1);
    EXPECT_EQ(Events("g_skip_level").size(), 1u);
    EXPECT_FALSE(screens->IsScreenShown<keys::BonusLevelSkipScreen>());
}

TEST_F(BonusLevelFlow, ALossStoresTheFailedBonusLevelAndTheNextMainMenuReportsIt) {
    ReturningPlayer(kStartAfter + 1);
    Start();
    EnterBonusLevel();
    const std::string id = loader->LevelInfo()->Id();
    const int lives = lifes->Count().Value();
    for (int i = 0; i < lives; ++i) {
        auto pair = WrongPair();
        ASSERT_EQ(pair.size(), 2u);
        Drag(pair);
    }
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::FailScreen>(); }, 120));
    EXPECT_TRUE(Save().FailedData().levelWasFailed);
    EXPECT_EQ(Save().FailedData().failedLevelId, id);
    EXPECT_EQ(Save().FailedData().failedLevelMistakes, lives);
    EXPECT_TRUE(Events("g_fail_level").empty());

    // The game closes on the fail screen; the next main menu reports the failed level and settles the one left.
    Restart();
    EXPECT_FALSE(Save().FailedData().levelWasFailed);
    auto fails = Events("g_fail_level");
    ASSERT_EQ(fails.size(), 1u);
    EXPECT_EQ(Param(fails[0], "level_id"), id);
    EXPECT_TRUE(ForABonusLevel(fails[0])) << fails[0];
    EXPECT_EQ(Events("g_skip_level").size(), 1u);
    EXPECT_EQ(Save().LevelIndex(), 1);
}

TEST_F(BonusLevelFlow, ARestartedBonusLevelIsNoNewStartAndALevelLeftByClosingIsSkippedOnceAtTheNextStart) {
    ReturningPlayer(kStartAfter + 1);
    Start();
    EnterBonusLevel();
    ASSERT_TRUE(Driver().RunUntil([&] { return StartReports() == 1; }, 120));
    const std::string id = loader->LevelInfo()->Id();
    // A restart from the fail screen reloads the same bonus level without a second start report.
    const int lives = lifes->Count().Value();
    for (int i = 0; i < lives; ++i) Drag(WrongPair());
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::FailScreen>(); }, 120));
    Driver().RunFor(800);
    ASSERT_TRUE(Tap("FailScreen", "restartButton"));
    WaitForBonusField();
    EXPECT_EQ(loader->LevelInfo()->Id(), id);
    EXPECT_TRUE(Save().LevelWasRestarted());
    Driver().RunFor(1000);
    EXPECT_EQ(StartReports(), 1);
    EXPECT_EQ(Save().UnfinishedLevelId(), id);

    Restart();
    EXPECT_EQ(Save().LevelIndex(), 1);
    EXPECT_TRUE(Save().UnfinishedLevelId().empty());
    EXPECT_FALSE(Save().LevelWasRestarted());
    ASSERT_EQ(Events("g_skip_level").size(), 1u);
    Restart();
    EXPECT_EQ(Save().LevelIndex(), 1) << "settled once";
}

}  // namespace
}  // namespace tessaline::composition
