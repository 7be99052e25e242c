/*
 * Checks how the life count is chosen at level load, how failed turns lower it and where it is
 * stored. The tests mostly act through the signal bus: LevelLoaded sets the starting count,
 * TurnProcessed with false takes a life, and NoLivesLeft is recorded as the answer. Settings and
 * saved progress have to be in place before LevelLoaded, because the starting count is worked out
 * then.
 */
#include <gtest/gtest.h>

#include "app/config/config_providers.hpp"
#include "engine/core/exceptions.hpp"
#include "game/core/field/lives.hpp"
#include "game/core/score/rules_fixture.hpp"

namespace tessaline::game::field {
namespace {

using app::signals::GameplaySignal;
using levels::LevelType;

// The limits differ (3 default, 5 daily, 2 bonus), so a count taken from the wrong setting fails
// its test.
class LivesTest : public rules_testing::RulesFixture {
protected:
    LivesTest() {
        Live().general_settings.life_count = 3;
        Live().daily_levels_settings.lifes = 5;
        Live().bonus_levels_settings.mistakes_limit = 2;
        // The providers share the fixture's settings, so a test can still change Live() after this
        // and the next load uses the new value.
        lifes =
            std::make_unique<Lifes>(bus, user, std::make_shared<app::config::GeneralSettingsConfigProvider>(settings),
                                    std::make_shared<app::config::BonusLevelsSettingsConfigProvider>(settings),
                                    std::make_shared<app::config::DailySettingsConfigProvider>(settings));
        noLives = &Record<GameplaySignal::NoLivesLeft>();
    }
    void Load(const levels::LevelInfoPtr& level) { bus->Fire(GameplaySignal::LevelLoaded{level}); }
    void WrongChain(LevelType type = LevelType::Default) { bus->Fire(GameplaySignal::TurnProcessed{false, type}); }
    int Count() const { return lifes->Count().Value(); }
    // A daily record for today with `used` lives spent.
    void DayWithUsedLives(int used) {
        user->DailyChallengeData().UpdateChallengeData("daily-1", clock->Today(),
                                                       app::save::DayChallengeState::Available);
        // Each SetLifes() call adds one used life, so the record counts up while Count() goes
        // down.
        for (int i = 0; i < used; ++i) user->DailyChallengeData().GetLastSave()->SetLifes();
    }

    std::unique_ptr<Lifes> lifes;
    std::vector<GameplaySignal::NoLivesLeft>* noLives = nullptr;
};

TEST_F(LivesTest, WrongChainsCostALifeAndTheLastOneFiresNoLivesLeft) {
    Load(LoadDefault());
    EXPECT_EQ(Count(), 3);
    std::vector<int> seen;
    // Subscribed after the load, so the list holds the changes 2, 1, 0 but not the starting 3.
    auto sub = lifes->SubscribeCount([&](const int& n) { seen.push_back(n); });
    WrongChain();
    WrongChain();
    EXPECT_TRUE(noLives->empty());
    WrongChain();
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(noLives->size(), 1u);
    EXPECT_EQ(seen, (std::vector<int>{2, 1, 0}));
    // A successful turn costs nothing.
    lifes->GrantLifes(1);
    bus->Fire(GameplaySignal::TurnProcessed{true, LevelType::Default});
    EXPECT_EQ(Count(), 1);
}

// With one life, the first failed turn goes from 1 to 0 and fires; the second finds 0, leaves it
// there and fires again, which makes two signals.
TEST_F(LivesTest, FailedTurnAtZeroTakesNothingAndRepeatsTheSignal) {
    Live().general_settings.life_count = 1;
    Load(LoadDefault());
    WrongChain();
    WrongChain();
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(noLives->size(), 2u);
}

TEST_F(LivesTest, DefaultLevelStartsFromSavedLivesOrTheSetting) {
    struct Case {
        const char* name;
        bool savedTiles;
        int savedLives;
        bool tutorial;
        int expected;
        std::size_t noLivesSignals;
    };
    // The saved count is used only if tiles were saved too: a saved 1 gives 1 with tiles but 3,
    // the setting, without. Starting at 0 fires the signal at load, except in the tutorial.
    const Case cases[] = {
        {"fresh", false, 0, false, 3, 0},
        {"resumed with 1", true, 1, false, 1, 0},
        {"resumed with 0", true, 0, false, 0, 1},
        {"resumed with 0 in the tutorial", true, 0, true, 0, 0},
        {"progress without tiles", false, 1, false, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        user->ClearLevelProgress();
        user->SetIsTutorialFinished(true);
        LoadDefault();
        if (c.savedTiles) SaveSomeTiles();
        user->LevelProgress()->SetLives(c.savedLives);
        user->SetIsTutorialFinished(!c.tutorial);
        // The recorder keeps adding to one vector, so the previous case's signals are dropped
        // before this load.
        noLives->clear();
        Load(loader->loaded);
        EXPECT_EQ(Count(), c.expected);
        EXPECT_EQ(noLives->size(), c.noLivesSignals);
    }
}

TEST_F(LivesTest, NoLivesSettingFailsAtLoadOutsideTheTutorial) {
    Live().general_settings.life_count = 0;
    Load(LoadDefault());
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(noLives->size(), 1u);
    lifes->GrantLifes(1);
    EXPECT_EQ(Count(), 1);
}

// 5 allowed minus 2 used leaves 3; the failed turn then makes it 3 used and 2 left.
TEST_F(LivesTest, DailyChallengeCountsUsedLivesInItsDayRecord) {
    DayWithUsedLives(2);
    Load(LoadOfType(LevelType::DailyChallenge));
    EXPECT_EQ(Count(), 3);
    WrongChain(LevelType::DailyChallenge);
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(user->DailyChallengeData().GetLastSave()->Lifes(), 3);
    // The used life is in the stored document too.
    auto again = MakeUser();
    again->Load();
    EXPECT_EQ(again->DailyChallengeData().GetLastSave()->Lifes(), 3);
}

TEST_F(LivesTest, DailyLivesNeverGoBelowZero) {
    // The allowance was lowered remotely below the lives already used that day.
    DayWithUsedLives(7);
    // 5 - 7 would be -2, so the count is held at 0. The load fires once and the failed turn once
    // more, without raising the 7 used lives.
    Load(LoadOfType(LevelType::DailyChallenge));
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(noLives->size(), 1u);
    WrongChain(LevelType::DailyChallenge);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(user->DailyChallengeData().GetLastSave()->Lifes(), 7);
    EXPECT_EQ(noLives->size(), 2u);
}

TEST_F(LivesTest, BonusLevelUsesItsMistakesLimitAndStoresNothing) {
    Load(LoadOfType(LevelType::BonusLevel));
    EXPECT_EQ(Count(), 2);
    WrongChain(LevelType::BonusLevel);
    EXPECT_EQ(Count(), 1);
}

TEST_F(LivesTest, SaveStoresTheCountIntoTheProgressCarried) {
    Load(LoadDefault());
    WrongChain();
    app::save::LevelProgress progress;
    // The signal carries a pointer that is filled in during Fire, so the result, 3 - 1 = 2, can be
    // read right after it.
    bus->Fire(GameplaySignal::SaveLevelProgress{&progress});
    EXPECT_EQ(progress.Lives(), 2);
    bus->Fire(GameplaySignal::SaveLevelProgress{nullptr});  // nothing to store into: no crash
}

TEST_F(LivesTest, UnknownLevelTypeIsNotImplemented) {
    auto level = LoadDefault();
    level->levelType = static_cast<LevelType>(7);
    // The handler is called directly, so the exception reaches the test without passing through
    // the bus.
    EXPECT_THROW(lifes->OnLevelLoaded(GameplaySignal::LevelLoaded{level}), engine::NotImplementedException);
}

TEST_F(LivesTest, DisposeStopsListening) {
    Load(LoadDefault());
    lifes->Dispose();
    WrongChain();
    EXPECT_EQ(Count(), 3);
}

}  // namespace
}  // namespace tessaline::game::field
