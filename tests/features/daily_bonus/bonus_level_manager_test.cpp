// The bonus cadence and the bonus save as the running game binds them (the real composition without a window):
// when the offer is due, the wrap-around of the bonus sequence, the themes text of the active quotes, and a win
// recorded although the feature gate closed during the level.
#include <gtest/gtest.h>

#include <vector>

#include "app/config/config_providers.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "app/save/user.hpp"
#include "features/daily_bonus/bonus/bonus_level_manager.hpp"
#include "support/app/app_context_fixture.hpp"

namespace tessaline::features::daily_bonus {
namespace {

class BonusLevelCadence : public ::testing::Test {
protected:
    void SetUp() override {
        game.Start();
        manager = game.Container().Resolve<BonusLevelManager>();
        user = game.Container().Resolve<app::save::User>();
        loader = game.Container().Resolve<levels::ILevelLoader>();
    }
    app::config::BonusLevelsSettingsConfig& Settings() {
        return game.Container().Resolve<app::config::BonusLevelsSettingsConfigProvider>()->GetConfigInstance();
    }
    // Wins the default levels from..to-1 as the level states and the popup order do; the levels after whose win
    // the offer was due.
    std::vector<int> OffersWhileWinning(int from, int to) {
        std::vector<int> offers;
        for (int won = from; won < to; ++won) {
            user->SetLevelIndex(won + 1);
            manager->OnDefaultLevelFinished();
            if (manager->BonusGameAvailable()) {
                offers.push_back(won);
                user->ResetLastTimeBonusLevels();  // the offer opening
            }
        }
        return offers;
    }

    tessaline::testing::AppContextFixture game;
    std::shared_ptr<BonusLevelManager> manager;
    std::shared_ptr<app::save::User> user;
    std::shared_ptr<levels::ILevelLoader> loader;
};

TEST_F(BonusLevelCadence, TheOfferComesAfterTheStartLevelAndThenEveryRepeatWonLevelsOnlyForListedLocales) {
    struct Case {
        const char* name;
        const char* localization;
        int startAfter, repeat;
        std::vector<int> offers;
    };
    for (const Case& c : {Case{"start 10 every 5", "en", 10, 5, {10, 15, 20}},
                          Case{"the remote defaults' numbers", "en, de", 8, 6, {8, 14, 20}},
                          Case{"locale not listed", "de", 10, 5, {}}, Case{"no locale listed", "", 2, 1, {}}}) {
        SCOPED_TRACE(c.name);
        user->ResetBonusLevelData();
        Settings().enable = true;
        Settings().localization = c.localization;
        Settings().start_after = c.startAfter;
        Settings().levels_repeat = c.repeat;
        EXPECT_EQ(OffersWhileWinning(2, 22), c.offers);
    }
}

TEST_F(BonusLevelCadence, TheCounterStopsAt255WhileNoOfferOpens) {
    Settings().enable = true;
    Settings().localization = "de";
    for (int i = 0; i < 300; ++i) manager->OnDefaultLevelFinished();
    EXPECT_EQ(user->BonusLevelData().LevelsSinceBonus(), 255);
}

TEST_F(BonusLevelCadence, AfterTheLastBonusLevelTheSequenceStartsAgainWhileTheNumberGrows) {
    const int count = static_cast<int>(game.Container().Resolve<configs::SOLevels>()->BonusLevels().size());
    ASSERT_GT(count, 1);
    const std::string first = manager->NextBonusLevelId();
    for (int i = 0; i < count - 1; ++i) user->IncrementBonusLevelProgress();
    EXPECT_EQ(manager->NextBonusLevelIndex(), count - 1);
    EXPECT_NE(manager->NextBonusLevelId(), first);
    user->IncrementBonusLevelProgress();
    EXPECT_EQ(manager->NextBonusLevelIndex(), 0);
    EXPECT_EQ(manager->NextBonusLevelId(), first);
    EXPECT_EQ(user->BonusLevelData().GetLevelNumber(), count + 1);
}

TEST_F(BonusLevelCadence, TheThemesOfTwoQuotesNameBothEachFollowedByTheDivider) {
    manager->UpdateActiveQuoteIDs(1);
    manager->UpdateActiveQuoteIDs(2);
    manager->UpdateActiveQuoteIDs(1);
    manager->CollectActiveQuotes();
    EXPECT_EQ(manager->ActiveQuoteIDs(), (std::vector<int>{1, 2}));
    EXPECT_EQ(manager->CollectLevelThemes(), "Fortune favours the bold, All that glitters is not gold, ");
    EXPECT_EQ(manager->GetNextLevelCategories().themes, "Fortune favours the bold, ");
}

TEST_F(BonusLevelCadence, AWinIsRecordedEvenWhenTheFeatureWasSwitchedOffDuringTheLevel) {
    loader->LoadBonusLevel(manager->NextBonusLevelId());
    ASSERT_TRUE(manager->LevelIsBonus());
    Settings().enable = false;  // a remote change, or a language not listed, during the level
    manager->CompleteBonusLevel(loader->LevelInfo());
    EXPECT_EQ(user->BonusLevelData().LevelIndex(), 1);
    // Another level than the one played is no win.
    manager->CompleteBonusLevel(loader->GetLevel(1));
    EXPECT_EQ(user->BonusLevelData().LevelIndex(), 1);
}

}  // namespace
}  // namespace tessaline::features::daily_bonus
