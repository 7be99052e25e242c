// The daily challenge through the running game's screens: the main menu's daily entry opens the calendar on
// today, the start button plays that day with its free clue on the clue panel, a won day shows the win screen and
// is completed in the calendar; the panel's close button leaves the day skipped; a game killed in the middle of a
// daily level settles that day as skipped at the next start.
#include <gtest/gtest.h>

#include "app/content/screen_keys.hpp"
#include "app/states/menu_states.hpp"
#include "features/daily_bonus/daily/daily_challenge_manager.hpp"
#include "features/daily_bonus/screens/daily_calendar.hpp"
#include "features/daily_bonus/screens/daily_challenge_ui_module.hpp"
#include "support/composition/full_game_fixture.hpp"

namespace tessaline::composition {
namespace {

namespace keys = app::content::screen_keys;
namespace db = features::daily_bonus;
using app::save::DayChallengeState;
using platform::time::DateTime;

class DailyChallengeFlow : public testing::FullGameFixture {
protected:
    // Level 8, the daily activated on the 1st of the fixture clock's month (January 2026), tutorials seen.
    void SetUp() override {
        app->store->SetString("user", R"({"tutorial_finished": true, "current_level_index": 8,
            "daily_challenge_data": {"daily_challenge_data_list": {},
              "daily_challenge_start_date_time": "01/01/2026 10:00:00",
              "daily_challenge_start_date": "01/01/2026 00:00:00", "daily_challenge_end_date": "01/31/2026 00:00:00",
              "daily_challenge_tutorials": [0, 1, 2], "daily_challenge_force_today": false,
              "daily_challenge_force_today_date": "01/01/2026 00:00:00"}})");
        Start();
    }
    std::shared_ptr<db::DailyChallengeManager> Daily() { return app->Container().Resolve<db::DailyChallengeManager>(); }
    db::DailyChallengeCalendar* OpenCalendar() {
        auto* button = Scene().FindObjectOfType<db::DailyChallengeButton>();
        EXPECT_NE(button, nullptr) << "the menu shows a daily entry";
        if (!button) return nullptr;
        button->OnClick();
        EXPECT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::DailyChallengeCalendar>(); }, 600));
        Driver().RunFrames(3);
        return Scene().FindObjectOfType<db::DailyChallengeCalendar>();
    }
    void PlayTheSelectedDay(db::DailyChallengeCalendar& calendar) {
        calendar.OnStartButtonClicked();
        ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::GameplayUi>(); }, 900));
        WaitForField();
    }
};

TEST_F(DailyChallengeFlow, TodayIsPlayedWithItsClueWonAndCompletedInTheCalendar) {
    auto* calendar = OpenCalendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->GetTargetDateTime(), DateTime(2026, 1, 1));
    EXPECT_EQ(calendar->StartButtonState(), db::DailyChallengeCalendar::CalendarButtonState::Enabled);
    PlayTheSelectedDay(*calendar);
    ASSERT_EQ(loader->LevelInfo()->GetLevelType(), levels::LevelType::DailyChallenge);

    auto daily = Daily();
    ASSERT_EQ(daily->ActiveClues()->size(), 1u) << "one free clue";
    auto* panel = Scene().FindObjectOfType<db::DailyChallengeUiModule>();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->clueText, nullptr);
    EXPECT_EQ(panel->clueText->GetText(),
              db::DailyChallengeUiModule::WithoutTags(daily->ActiveClues()->front()->ClueText));
    EXPECT_EQ(panel->cluesAmountText->GetText(), "Clues 1/2");
    EXPECT_EQ(daily->GetChallengeState(DateTime(2026, 1, 1)), DayChallengeState::Skipped)
        << "leaving the level in any way leaves the day skipped";

    // Every category grouped, batches added while chains run out.
    for (int turn = 0; turn < 60 && loader->HasLevelLoaded(); ++turn) {
        auto chain = CorrectChain(8);
        if (chain.size() >= 2)
            Drag(chain);
        else
            PlusClick();
        if (screens->IsScreenShown<keys::DailyChallengeWinScreen>()) break;
    }
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::DailyChallengeWinScreen>(); }, 900));
    EXPECT_EQ(daily->GetChallengeState(DateTime(2026, 1, 1)), DayChallengeState::Completed);
    EXPECT_FALSE(user->DailyChallengeData().IsUnfinishedPlayDataExists());

    machine->Enter<app::states::MainMenuState>();
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::MainMenuScreen>(); }, 900));
    Driver().RunFor(800);
    calendar = OpenCalendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->StartButtonState(), db::DailyChallengeCalendar::CalendarButtonState::DailyCompleted);
    EXPECT_EQ(calendar->Cells()[0].GetDayState(), DayChallengeState::Completed);
}

TEST_F(DailyChallengeFlow, ThePanelsCloseButtonLeavesTheDaySkippedAndShowsTheSkipScreen) {
    auto* calendar = OpenCalendar();
    ASSERT_NE(calendar, nullptr);
    PlayTheSelectedDay(*calendar);
    auto* panel = Scene().FindObjectOfType<db::DailyChallengeUiModule>();
    ASSERT_NE(panel, nullptr);
    panel->OnCloseButtonClick();
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::DailyChallengeSkipScreen>(); }, 900));
    Driver().RunFor(800);
    EXPECT_EQ(Daily()->GetChallengeState(DateTime(2026, 1, 1)), DayChallengeState::Skipped);
    auto* skip = Scene().FindObjectOfType<db::DailyChallengeSkipScreen>();
    ASSERT_NE(skip, nullptr);
    EXPECT_EQ(skip->Description(), "1 January \nDaily Challenge skipped!");
}

TEST_F(DailyChallengeFlow, ADailyLevelKilledInTheMiddleIsSettledAsSkippedAtTheNextStart) {
    auto* calendar = OpenCalendar();
    ASSERT_NE(calendar, nullptr);
    PlayTheSelectedDay(*calendar);
    EXPECT_TRUE(user->DailyChallengeData().IsUnfinishedPlayDataExists());
    user->WritePending();
    Restart();
    EXPECT_FALSE(user->DailyChallengeData().IsUnfinishedPlayDataExists());
    EXPECT_EQ(user->DailyChallengeData().GetChallengeState(DateTime(2026, 1, 1), DateTime(2026, 1, 1)),
              DayChallengeState::Skipped);
    EXPECT_NE(Scene().FindObjectOfType<db::DailyChallengeButton>(), nullptr);
}

}  // namespace
}  // namespace tessaline::composition
