// The daily challenge as the running game binds it, over the plain daily-challenge manager: no day is selected,
// so no level of the day is answered and the actual level is none; the play time and the skip state reach the
// manager.
#include <gtest/gtest.h>

#include "app/ports/daily_bonus/i_daily_challenge_manager.hpp"
#include "features/daily_bonus/daily/daily_challenge_manager.hpp"
#include "support/app/app_context_fixture.hpp"

namespace tessaline::features::daily_bonus {
namespace {

TEST(DailyChallengePlay, WithoutADayRecordNoLevelIsAnsweredAndThePlayTimeAndSkipStateReachTheManager) {
    tessaline::testing::AppContextFixture game;
    game.Start();
    auto daily = game.Container().Resolve<app::ports::daily_bonus::IDailyChallengeManager>();
    auto manager = game.Container().Resolve<DailyChallengeManager>();

    EXPECT_EQ(daily->LevelSource().GetDailyChallengeLevel(), nullptr);
    EXPECT_EQ(daily->ActualLevelId(), "");
    EXPECT_EQ(daily->ActualLevelIndex() + 1, 0) << "the loss screens' level number of no daily level";
    daily->ClearLastSave();
    daily->UpdateUnfinishedData();

    daily->SetupPlayTime(12.7f);
    EXPECT_EQ(manager->AnalyticsData().PlayTime, 12);
    daily->SetupPlayTime(daily->AnalyticsPlayTime() + 3.f);
    EXPECT_EQ(daily->AnalyticsPlayTime(), 15.f);
    daily->SetSkipEventState(true);
    EXPECT_TRUE(manager->SkipEventState());
}

}  // namespace
}  // namespace tessaline::features::daily_bonus
