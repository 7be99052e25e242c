// The level auto-tester in the running game: pressing its button on a loaded level plays the tries on the
// real field and logs the level line with one seed line per seed, then "Finished test!".
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/save/user.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/level_play_states.hpp"
#include "app/states/menu_states.hpp"
#include "composition/game_object_templates.hpp"
#include "debug/levels_auto_test.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/button.hpp"
#include "game/core/field/game_play_field_manager.hpp"
#include "game/core/field/i_game_play_field_handler.hpp"
#include "game/core/field/i_game_play_service.hpp"
#include "game/core/words/presenter.hpp"
#include "game/core/levels/level_loader.hpp"
#include "support/app/app_context_fixture.hpp"

namespace tessaline::debug {
namespace {

std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

class LevelsAutoTestGame : public ::testing::Test {
protected:
    void SetUp() override {
        app.store->SetString("user", R"({"tutorial_finished": true, "current_level_index": 2})");
        app.withPresentation = true;
        app.Start();
        machine = app.Container().Resolve<app::states::AppStateMachine>();
        loader = app.Container().Resolve<levels::ILevelLoader>();
        user = app.Container().Resolve<app::save::User>();
        ASSERT_TRUE(app.Driver().RunUntil([&] { return machine->IsCurrent<app::states::MainMenuState>(); }, 900));
        machine->Enter<app::states::GameplayState>();
        manager = app.Container().Resolve<composition::GameObjectTemplates>()->Manager();
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(app.Driver().RunUntil(
            [&] {
                return loader->HasLevelLoaded() && !manager->CreatedRowsWithWordPresenter().empty() &&
                       !manager->IsSetupRunning();
            },
            900));
        // The running game places one tester with its button beside the field.
        const auto testers = app.Presentation()->Scene().FindObjectsOfType<LevelsAutoTest>(true);
        ASSERT_EQ(testers.size(), 1u);
        tester = testers.front();
        ASSERT_EQ(tester->gamePlayFieldManager, manager);
        button = tester->button;
        ASSERT_NE(button, nullptr);
    }
    void TearDown() override { app.Driver().RunFrames(30); }

    void Press() {
        button->onClick.Invoke();
        ASSERT_TRUE(tester->IsRunning());
        ASSERT_TRUE(app.Driver().RunUntil([&] { return !tester->IsRunning(); }, 200000));
    }

    testing::AppContextFixture app;
    std::shared_ptr<app::states::AppStateMachine> machine;
    std::shared_ptr<levels::ILevelLoader> loader;
    std::shared_ptr<app::save::User> user;
    game::GamePlayFieldManager* manager = nullptr;
    engine::ui::Button* button = nullptr;
    LevelsAutoTest* tester = nullptr;
};

TEST_F(LevelsAutoTestGame, PressOnALoadedLevelLogsOneSeedLinePerSeedThenFinished) {
    const auto level = loader->LevelInfo();
    ASSERT_FALSE(level->Seeds().empty());
    const int levelIndex = user->LevelIndex();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Press();
        const auto& lines = tester->LoggedLines();
        ASSERT_EQ(lines.size(), static_cast<std::size_t>(2 * (run + 1)));
        const std::string& line = lines[lines.size() - 2];
        EXPECT_EQ(lines.back(), "Finished test!");
        EXPECT_EQ(line.rfind("Trying count <color=#00FFFF>\"10\"</color> Level id: <color=#00FFFF>\"" + level->Id() +
                                 "\"</color>  Patency: <color=#00FFFF>\"",
                             0),
                  0u)
            << line;
        // Restarting on the same level starts the sums afresh: one seed line per seed, not per seed and run.
        EXPECT_EQ(Count(line, "\n Seed id: "), level->Seeds().size()) << line;
        EXPECT_EQ(tester->SeedInfo().size(), line.size() - line.find('\n') - 1 - 2) << line;
        EXPECT_GE(tester->TryingForAllSeeds(), 0.0f);
        EXPECT_LE(tester->TryingForAllSeeds(), static_cast<float>(level->Seeds().size()));
        // The saved progress is dropped after every try; the level and its index stay.
        EXPECT_EQ(loader->LevelInfo(), level);
        EXPECT_EQ(user->LevelIndex(), levelIndex);
        // Each try starts from a full field: the level is laid out again after the last one.
        EXPECT_FALSE(manager->WordPresenters().empty());
    }
}

TEST_F(LevelsAutoTestGame, APairWithADisabledTileIsSkipped) {
    std::vector<game::Presenter*> inPlay = manager->WordPresenters();
    ASSERT_GE(inPlay.size(), 4u);
    auto* a = inPlay[0];
    auto* b = inPlay[1];
    auto* c = inPlay[2];
    auto* d = inPlay[3];
    a->Disabled();
    const int bCollected = b->CollectedWordsFromGroup;
    const auto categories = app.Container().Resolve<game::IGamePlayService>()->GetAllCategoriesFromLevel();

    EXPECT_EQ(LevelsAutoTest::JoinPairs({{a, b}, {c, d}, {d, c}}, inPlay, categories), 1);
    // {a, b} is skipped: b keeps its count and stays in play; {d, c} is skipped once c is disabled.
    EXPECT_EQ(b->CollectedWordsFromGroup, bCollected);
    EXPECT_FALSE(b->IsDisabled);
    EXPECT_NE(std::find(inPlay.begin(), inPlay.end(), b), inPlay.end());
    EXPECT_TRUE(c->IsDisabled);
    EXPECT_EQ(std::find(inPlay.begin(), inPlay.end(), c), inPlay.end());
    EXPECT_FALSE(d->IsDisabled);
}

TEST_F(LevelsAutoTestGame, APressDuringARunStartsNoSecondRun) {
    button->onClick.Invoke();
    app.Driver().RunFrames(5);
    button->onClick.Invoke();
    ASSERT_TRUE(app.Driver().RunUntil([&] { return !tester->IsRunning(); }, 200000));
    ASSERT_EQ(tester->LoggedLines().size(), 2u);
    EXPECT_EQ(tester->LoggedLines().back(), "Finished test!");
}

}  // namespace
}  // namespace tessaline::debug
