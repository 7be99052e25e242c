// The field's collaborators in the running game (the composition root, real scene, screens and level loader):
// the tiles' sounds and icons, the pause notices, popups over the field, the broom, the plus button's report
// and interstitial, the level progress the loader hands on, the tutorial replay, the haptics handle and the
// debug tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/content/presentation_configs.hpp"
#include "app/content/screen_keys.hpp"
#include "app/content/ui_screens.hpp"
#include "app/device/audio_service.hpp"
#include "app/device/haptic_service.hpp"
#include "app/ports/flow/i_popup_order_service.hpp"
#include "engine/scene/component_registry.hpp"
#include "foundation/ui_core/ui_screen.hpp"
#include "app/save/level_progress.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/i_screen_flow.hpp"
#include "app/states/level_play_states.hpp"
#include "app/states/menu_states.hpp"
#include "composition/game_object_templates.hpp"
#include "debug/levels_auto_test.hpp"
#include "game/core/field/boosters/booster_game_play_manager.hpp"
#include "game/core/field/field_play.hpp"
#include "game/core/field/game_play_field_manager.hpp"
#include "game/core/field/lives.hpp"
#include "game/core/words/group_state.hpp"
#include "game/core/words/presenter.hpp"
#include "game/presentation/i_broom_booster_field.hpp"
#include "services/ads/placeholder_ads.hpp"
#include "support/analytics/analytics_recorder.hpp"
#include "support/app/app_context_fixture.hpp"
#include "support/composition/full_game_fixture.hpp"
#include "support/game/field_moves.hpp"
#include "support/game/field_play_fixture.hpp"
#include "support/game/pointer_drag.hpp"

namespace tessaline::composition {
namespace {

namespace sig = app::signals;
namespace keys = app::content::screen_keys;
using G = sig::GameplaySignal;

class RecordingAudio : public app::device::IAudioService {
public:
    void PlayUiSfx(const app::device::AudioClipReference&) override {}
    void PlaySfx(const app::device::AudioClipReference&) override {}
    void PlaySfx(const std::string& id, float) override { played.push_back(id); }
    void EnableSound() override {}
    std::vector<std::string> played;
};

// The running game from the main menu of a returning player (the given save), entered into GameplayState.
class FieldWiringTest : public testing::FullGameFixture {
protected:
    void Start(const std::string& userDocument, bool debugTools = true) {
        app->store->SetString("user", userDocument);
        app->debugTools = debugTools;
        FullGameFixture::Start(
            [this](engine::di::Container& c) { c.Override<app::device::IAudioService>().FromInstance(audio); });
    }

    std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>();
};

constexpr const char* kReturningPlayer = R"({"tutorial_finished": true, "current_level_index": 2})";

TEST_F(FieldWiringTest, AMergePlaysTheMergeSoundAndTheBadgeShowsTheCategoryIcon) {
    Start(kReturningPlayer);
    EnterLevel();
    auto chain = CorrectChain(2);
    ASSERT_EQ(chain.size(), 2u);
    Drag(chain);
    auto* group = chain.back();
    ASSERT_TRUE(group->GroupState);
    const int* inCategory = Manager().Categories().Find(group->Category);
    ASSERT_NE(inCategory, nullptr);
    ASSERT_LT(group->CollectedWordsCount, *inCategory);  // an unfinished group
    // The badge plays its merge sound, and the match indicator blinks with the same clip.
    EXPECT_EQ(audio->played, (std::vector<std::string>{app::device::clip_ids::kAnswerWordGroupMerge,
                                                       app::device::clip_ids::kAnswerWordGroupMerge}));

    auto icons = app->Container().Resolve<app::content::WordsGroupIconSettingsConfig>();
    ASSERT_NE(group->groupStateView, nullptr);
    ASSERT_NE(group->groupStateView->groupIcon, nullptr);
    EXPECT_FALSE(group->groupStateView->groupIcon->sprite.empty());
    EXPECT_EQ(group->groupStateView->groupIcon->sprite, icons->GetGroupIcon(group->Category));
}

TEST_F(FieldWiringTest, AChainHeldWhenTheGameIsPausedIsJudgedWhenItComesBack) {
    Start(kReturningPlayer);
    EnterLevel();
    auto correct = Record<G::CorrectWordSelected>();
    auto chain = CorrectChain(2);
    ASSERT_EQ(chain.size(), 2u);
    engine::input::ScriptedPointer pointer(engine::input::PointerInput::For(Scene()));
    pointer.Press(engine::ui::GetScreenCenter(chain[0]->GetSceneObject()));
    Driver().RunFrames(1);
    pointer.Move(engine::ui::GetScreenCenter(chain[1]->GetSceneObject()));
    Driver().RunFrames(1);
    ASSERT_EQ(Manager().SelectedWords().size(), 2u);

    Driver().Pause(true);
    EXPECT_TRUE(correct->empty());
    Driver().Pause(false);
    Settle();
    // Judged without a release: the chain merged.
    EXPECT_EQ(correct->size(), 1u);
    EXPECT_TRUE(chain.back()->GroupState);
}

TEST_F(FieldWiringTest, APopupOverTheFieldTakesTheTouchesMeantForTheTiles) {
    Start(kReturningPlayer);
    EnterLevel();
    auto correct = Record<G::CorrectWordSelected>();
    for (auto popup : {app::content::ScreenKey::Of<keys::HintShopDialog>(),
                       app::content::ScreenKey::Of<keys::CheckInternetConnectionDialog>(),
                       app::content::ScreenKey::Of<keys::PauseDialog>()}) {
        screens->ShowScreen(popup, false);
        ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown(popup); }, 300)) << popup.Name();
        EXPECT_TRUE(screens->IsDialogShown()) << popup.Name();
        auto chain = CorrectChain(2);
        ASSERT_EQ(chain.size(), 2u);
        Drag(chain);
        EXPECT_TRUE(correct->empty()) << popup.Name();
        EXPECT_FALSE(chain.back()->GroupState) << popup.Name();
        EXPECT_TRUE(Manager().SelectedWords().empty()) << popup.Name();
        screens->HideScreen(popup, false);
        ASSERT_TRUE(Driver().RunUntil([&] { return !screens->IsScreenShown(popup); }, 300)) << popup.Name();
    }
    // With the popups gone the tiles take the drag again.
    EXPECT_FALSE(screens->IsDialogShown());
    Drag(CorrectChain(2));
    EXPECT_EQ(correct->size(), 1u);
}

// Each screen of the table, whatever installer registered it, covers the field while shown (and so takes its
// input) unless its class says that it leaves the field open; a dialog always covers it. No list of names.
TEST(FieldInputGate, EveryScreenCoversTheFieldButTheOnesWhoseClassLeavesItOpen) {
    testing::AppContextFixture app;
    app.withPresentation = true;
    app.Build();
    const auto& registry = app.Container().Registry<engine::scene::ComponentRegistry>();
    const std::vector<std::string> open{"GameplayUi", "TutorialScreen"};
    int dialogs = 0;
    for (const auto& slot : app.Container().Registry<app::content::UIScreens>().Slots()) {
        const std::string name(slot.key.Name());
        SCOPED_TRACE(name);
        auto component = registry.Create(slot.entry.screen.name);
        auto* screen = dynamic_cast<foundation::ui_core::UIScreen*>(component.get());
        ASSERT_NE(screen, nullptr);
        const bool leavesOpen = std::find(open.begin(), open.end(), name) != open.end();
        EXPECT_EQ(screen->CoversGameView(), !leavesOpen);
        if (slot.dialog) {
            ++dialogs;
            EXPECT_TRUE(screen->CoversGameView());
        }
    }
    EXPECT_GT(dialogs, 0);
}

// A module's stand-ins, a popup and a plain screen, take the touches meant for the tiles.
TEST_F(FieldWiringTest, AModulesStandInScreenOverTheGameplayScreenTakesTheTouches) {
    Start(kReturningPlayer);
    EnterLevel();
    auto correct = Record<G::CorrectWordSelected>();
    for (auto screen : {app::content::ScreenKey::Of<keys::EventScreen>(),
                        app::content::ScreenKey::Of<keys::DailyChallengeCalendar>()}) {
        screens->ShowScreen(screen, false);
        ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown(screen); }, 300)) << screen.Name();
        ASSERT_TRUE(screens->IsScreenShown<keys::GameplayUi>());
        Drag(CorrectChain(2));
        EXPECT_TRUE(correct->empty()) << screen.Name();
        EXPECT_TRUE(Manager().SelectedWords().empty()) << screen.Name();
        screens->HideScreen(screen, false);
        ASSERT_TRUE(Driver().RunUntil([&] { return !screens->IsScreenShown(screen); }, 300)) << screen.Name();
    }
    Drag(CorrectChain(2));
    EXPECT_EQ(correct->size(), 1u);
}

TEST_F(FieldWiringTest, ASweepCutShortByLeavingTheLevelLeavesTheNextLevelPlayable) {
    Start(kReturningPlayer);
    // This player has seen the trash category's one-time notice.
    user->CompleteGarbageGameplayTutorial();
    EnterLevel();
    // A trash level laid out on the running field: the trash can and two trash words shown from the start.
    loader->UnloadLevel();
    Driver().RunFrames(2);
    game->Field()->Load(game::testing::MakePlayLevel(
        "trash", {{game::kTrashCategory, {"rag", "tin", "binTrashCan"}}, {"A", {"a1", "a2", "a3", "a4", "a5"}}}, 4, 8,
        4));
    Settle();
    auto broom = app->Container().Resolve<game::presentation::IBroomBoosterField>();
    auto boosters = app->Container().Resolve<game::BoosterGamePlayManager>();
    ASSERT_FALSE(broom->IsCanBroomBoosterUsing());
    bus->Fire<sig::BroomBoosterSignal::BoosterApplied>();
    ASSERT_TRUE(boosters->IsBroomBoosterUsed);
    auto sweep = broom->OnBroomBoosterUsedAsync();
    Driver().RunFor(550);
    ASSERT_FALSE(sweep.IsCompleted());
    loader->UnloadLevel();
    Driver().RunFrames(2);
    EXPECT_TRUE(sweep.IsCompleted());
    EXPECT_FALSE(boosters->IsBroomBoosterUsed);

    loader->LoadLevel(user->LevelIndex());
    WaitForField();
    auto correct = Record<G::CorrectWordSelected>();
    Drag(CorrectChain(2));
    EXPECT_EQ(correct->size(), 1u);
}

TEST_F(FieldWiringTest, APlusBatchIsReportedAndAsksForThePlusInterstitial) {
    Start(R"({"tutorial_finished": true, "current_level_index": 12})");
    app->Container().Resolve<app::config::InterPlacementConfigProvider>()->GetConfigInstance().game_onPlus = true;
    EnterLevel();
    auto analytics = std::make_unique<testing::AnalyticsRecorder>(app->Container());
    auto ads = app->Container().Resolve<services::ads::PlaceholderAds>();
    const int before = analytics->Count("g_rows_added");
    ASSERT_GT(Manager().WordsPlus(), 0);
    testing::PlusClick(*bus, Manager(), *user, [this] { Settle(); });
    EXPECT_EQ(analytics->Count("g_rows_added"), before + 1);
    EXPECT_EQ(std::count(ads->requests.begin(), ads->requests.end(), "interstitial:GameOnPlus"), 1);
}

TEST_F(FieldWiringTest, TheFirstPlayOfALevelCountsAnAttempt) {
    Start(kReturningPlayer);
    EnterLevel();
    ASSERT_TRUE(user->HasLevelProgress());
    EXPECT_EQ(user->LevelProgress()->Attempts(), 1);
}

// A saved layout that no longer fits the level: every listener of the load sees the fresh level, so the lives
// and the running score start anew with the layout.
TEST_F(FieldWiringTest, ASavedLayoutThatNoLongerFitsStartsWithTheLevelsLivesAndNoScore) {
    Start(kReturningPlayer);
    EnterLevel();
    const std::string id = loader->LevelInfo()->Id();
    const int fullLives = app->Container().Resolve<game::field::Lifes>()->Count().Value();
    machine->Enter<app::states::MainMenuState>();
    loader->UnloadLevel();
    Driver().RunFrames(5);
    // A stored layout of words the level does not hold, with one life left and a running score.
    auto progress = user->LevelProgress();
    ASSERT_NE(progress, nullptr);
    ASSERT_EQ(progress->LevelId(), id);
    std::vector<app::save::WordInfo> tiles;
    for (const char* w : {"zz1", "zz2", "zz3", "zz4"})
        tiles.push_back(app::save::WordInfo(w, "Nowhere", false, false, 1, app::save::ColorDTO(), false, false));
    progress->SetWordData(tiles, {});
    progress->SetLives(1);
    user->SetupCurrentLevelScore(900);

    EnterLevel();
    EXPECT_EQ(app->Container().Resolve<game::field::Lifes>()->Count().Value(), fullLives);
    EXPECT_EQ(user->ScoreData().CurrentLevelScore(), 0);
    for (auto* tile : Manager().AllWordPresenters()) EXPECT_NE(tile->Category, "Nowhere");
}

TEST_F(FieldWiringTest, AWinInTheTutorialReplayedFromTheSettingsKeepsTheLevelRoad) {
    Start(R"({"tutorial_finished": true, "current_level_index": 4})");
    // The settings' replay of the tutorial.
    user->SetIsTutorialFromSettings(true);
    const auto bonusBefore = app::save::ToJson(user->BonusLevelData());
    EnterLevel();
    ASSERT_EQ(user->LevelIndex(), 4);
    // The field's win of the tutorial level.
    bus->Fire(G::LevelCompleted{});
    ASSERT_TRUE(Driver().RunUntil([&] { return !loader->HasLevelLoaded(); }, 600));
    Driver().RunFrames(30);
    EXPECT_EQ(user->LevelIndex(), 4);
    EXPECT_EQ(app::save::ToJson(user->BonusLevelData()), bonusBefore);
}

TEST_F(FieldWiringTest, TheHapticsHandleGoesWithItsContextAndDoesNotKeepThePlayerSave) {
    Start(kReturningPlayer);
    ASSERT_NE(app::device::HapticService::Instance(), nullptr);
    std::weak_ptr<app::save::User> weakUser = user;
    ReleaseHandles();
    Driver().RunFrames(30);
    app.reset();
    EXPECT_EQ(app::device::HapticService::Instance(), nullptr);
    EXPECT_TRUE(weakUser.expired());
}

TEST_F(FieldWiringTest, TheLevelAutoTestersButtonComesWithTheDebugToolsOnly) {
    for (bool debugTools : {false, true}) {
        app = std::make_unique<testing::AppContextFixture>();
        Start(kReturningPlayer, debugTools);
        auto testers = game->Field()->canvas->GetComponentsInChildren<debug::LevelsAutoTest>(true);
        EXPECT_EQ(testers.size(), debugTools ? 1u : 0u) << "debug tools " << debugTools;
        game.reset();
        Driver().RunFrames(30);
    }
}

}  // namespace
}  // namespace tessaline::composition
