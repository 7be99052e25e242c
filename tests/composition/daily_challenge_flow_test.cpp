// The daily challenge through the running game's screens: the main menu's daily entry opens the calendar on
// today, the start button plays that day with its free clue on the clue panel, a won day shows the win screen and
// is completed in the calendar; the panel's close button leaves the day skipped; a lost day restarts or, left on
// the fail screen, is reported at the next start; a game killed in the middle of a daily level settles that day as
// skipped at the next start; the three daily tutorials come once each. What each step reports reaches the
// analytics destinations.
#include <gtest/gtest.h>

#include "app/config/config_providers.hpp"
#include "app/content/screen_keys.hpp"
#include "app/states/menu_states.hpp"
#include "features/daily_bonus/daily/daily_challenge_manager.hpp"
#include "features/daily_bonus/screens/daily_calendar.hpp"
#include "features/daily_bonus/screens/daily_challenge_ui_module.hpp"
#include "features/daily_bonus/screens/daily_tutorials.hpp"
#include "support/analytics/analytics_recorder.hpp"
#include "support/composition/full_game_fixture.hpp"
#include "support/services/recording_ads_front.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/screen_point.hpp"
#include "game/core/field/game_field.hpp"
#include "platform/storage/i_key_value_store.hpp"

namespace tessaline::composition {
namespace {

namespace keys = app::content::screen_keys;
namespace db = features::daily_bonus;
using app::save::DayChallengeState;
using platform::time::DateTime;

class DailyChallengeFlow : public testing::FullGameFixture {
protected:
    // Level 8, the daily activated on the 1st of the fixture clock's month (January 2026), tutorials as given.
    void SetUp() override {
        app->store->SetString("user", R"({"tutorial_finished": true, "current_level_index": 8,
            "daily_challenge_data": {"daily_challenge_data_list": {},
              "daily_challenge_start_date_time": "01/01/2026 10:00:00",
              "daily_challenge_start_date": "01/01/2026 00:00:00", "daily_challenge_end_date": "01/31/2026 00:00:00",
              "daily_challenge_tutorials": )" +
                                          std::string(TutorialsSeen()) + R"(, "daily_challenge_force_today": false,
              "daily_challenge_force_today_date": "01/01/2026 00:00:00"}})");
        Start();
    }
    virtual const char* TutorialsSeen() const { return "[0, 1, 2]"; }
    void Configure(engine::di::Container& c) override { analytics = std::make_unique<testing::AnalyticsRecorder>(c); }
    void Release() override { analytics.reset(); }
    testing::AnalyticsRecorder::Event Last(const std::string& name) {
        auto e = analytics->Last(name);
        EXPECT_TRUE(e.has_value()) << name;
        return e.value_or(testing::AnalyticsRecorder::Event{});
    }
    void LoseAllLives() {
        while (lifes->Count().Value() > 0) {
            auto pair = WrongPair();
            ASSERT_EQ(pair.size(), 2u);
            Drag(pair);
        }
    }
    std::unique_ptr<testing::AnalyticsRecorder> analytics;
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
    // The day's start interstitial, if one came, closed once it can be.
    void CloseTheAd() {
        ASSERT_TRUE(Driver().RunUntil(
            [&] {
                app->Ads().CloseWhenClosable();
                return !app->Ads().Overlay();
            },
            60 * 10));
    }
};

// Where the object's rectangle lies on screen (window pixels, y up).
engine::scene::Rect OnScreen(const engine::scene::SceneObject& o) {
    const auto& t = o.GetTransform();
    const auto r = t.GetRect();
    const auto a = engine::ui::WorldToScreen(o, t.TransformPoint(r.min()));
    const auto b = engine::ui::WorldToScreen(o, t.TransformPoint(r.max()));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

TEST_F(DailyChallengeFlow, TodayIsPlayedWithItsClueWonAndCompletedInTheCalendar) {
    app->Container().Resolve<app::config::ScoreAndComboConfigProvider>()->GetConfigInstance().enable = true;
    auto* calendar = OpenCalendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->GetTargetDateTime(), DateTime(2026, 1, 1));
    EXPECT_EQ(calendar->StartButtonState(), db::DailyChallengeCalendar::CalendarButtonState::Enabled);
    auto shown = Last("g_calendar_show");
    EXPECT_EQ(shown.Text("level_order"), "0") << "no day record yet";
    EXPECT_EQ(shown.Text("ads_removed"), "False");
    PlayTheSelectedDay(*calendar);
    ASSERT_EQ(loader->LevelInfo()->GetLevelType(), levels::LevelType::DailyChallenge);
    EXPECT_EQ(Last("g_calendar_action").Text("action_done"), "play");
    Driver().RunFor(700);
    auto start = Last("g_start_level");
    EXPECT_EQ(start.Text("placement"), "Calendar");
    EXPECT_EQ(start.Text("daily_level"), "True");
    EXPECT_EQ(start.Text("level_order"), "1");
    EXPECT_EQ(start.Text("level_id"), loader->LevelInfo()->Id());

    auto daily = Daily();
    ASSERT_EQ(daily->ActiveClues()->size(), 1u) << "one free clue";
    auto* panel = Scene().FindObjectOfType<db::DailyChallengeUiModule>();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->clueText, nullptr);
    EXPECT_EQ(panel->clueText->GetText(), daily->ActiveClues()->front()->ClueText);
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
    auto finish = Last("g_finish_level");
    EXPECT_EQ(finish.Text("daily_level"), "True");
    EXPECT_EQ(finish.Text("level_order"), "1");
    EXPECT_EQ(analytics->Count("g_skip_level"), 0) << "a won day is no skip";
    EXPECT_FALSE(user->DailyChallengeData().IsUnfinishedPlayDataExists());

    // The win screen: confetti, the day over the completion text, the score table, and continue to the menu.
    Driver().RunFor(500);
    auto* win = Scene().FindObjectOfType<db::DailyChallengeWinScreen>();
    ASSERT_NE(win, nullptr);
    ASSERT_NE(win->levelText.Get(), nullptr);
    EXPECT_EQ(win->levelText->GetText(), "<b>January</b> <b>1</b>\n Daily challenge is complete!");
    EXPECT_EQ(win->levelText->GetLineRuns().front(),
              (std::vector<engine::ui::TextRun>{{"January", true}, {" ", false}, {"1", true}}))
        << "the date drawn bold";
    ASSERT_NE(win->confetti.Get(), nullptr);
    EXPECT_TRUE(win->confetti->IsActiveInHierarchy());
    EXPECT_FALSE(win->winSfx.Id().empty());
    ASSERT_NE(win->scoreView.Get(), nullptr);
    EXPECT_TRUE(win->scoreView->GetSceneObject().IsActiveSelf()) << "the score feature is on";
    EXPECT_EQ(win->OpeningClip(), "dailyChallengeWinScoreShow");
    ASSERT_TRUE(Tap("DailyChallengeWinScreen", "ContinueButton"));
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::MainMenuScreen>(); }, 900));
    EXPECT_TRUE(machine->IsCurrent<app::states::MainMenuState>());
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
    ASSERT_EQ(analytics->Count("g_skip_level"), 1);
    auto skipped = Last("g_skip_level");
    EXPECT_EQ(skipped.Text("level_order"), "1");
    EXPECT_EQ(skipped.Text("daily_level"), "True");
    EXPECT_EQ(skipped.Text("level_id"), Daily()->ActualLevelId());
}

// The extra clue on the panel's last page: a video left before its end grants nothing; one watched to its end
// adds a clue, shown at once and counted, and keeps the return from the video off the main menu.
TEST_F(DailyChallengeFlow, AVideoWatchedToItsEndBuysOneMoreClueAndOneLeftEarlyNone) {
    auto* calendar = OpenCalendar();
    ASSERT_NE(calendar, nullptr);
    PlayTheSelectedDay(*calendar);
    CloseTheAd();
    auto daily = Daily();
    ASSERT_EQ(daily->ActiveClues()->size(), 1u);
    auto* panel = Scene().FindObjectOfType<db::DailyChallengeUiModule>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(Tap("DailyChallengeUi", "RightButton"));
    ASSERT_TRUE(panel->GetMoreState());
    EXPECT_EQ(panel->cluesAmountText->GetText(), "Clues 2/2");
    auto& ads = app->Ads();
    ASSERT_TRUE(Driver().RunUntil([&] { return ads.RewardedReady(); }, 60 * 5));
    auto ignored = Record<app::signals::GameplaySignal::IgnoreForceMainMenu>();
    auto store = app->Container().Resolve<platform::storage::IKeyValueStore>();
    store->SetInt("ignore", 0);

    SCOPED_TRACE("left early");
    ASSERT_TRUE(Tap("DailyChallengeUi", "GetMoreCluesButton"));
    ASSERT_TRUE(Driver().RunUntil([&] { return ads.Overlay() != nullptr; }, 120));
    EXPECT_EQ(ads.requests.back(), "rewarded:get_more_daily_clues");
    EXPECT_EQ(store->GetInt("ignore", 0), 1) << "set before the video";
    EXPECT_EQ(Last("rewarded_needed").Text("placement"), "get_more_daily_clues");
    Driver().RunFor(1000);
    ASSERT_TRUE(Tap(ads.Overlay()->GetName(), "skipButton"));
    ASSERT_TRUE(Driver().RunUntil([&] { return ads.Overlay() == nullptr; }, 120));
    Driver().RunFor(500);
    EXPECT_EQ(daily->ActiveClues()->size(), 1u) << "no clue for a video left early";
    EXPECT_TRUE(ignored->empty());
    EXPECT_TRUE(panel->GetMoreState());
    // The next video is not loaded yet: the connection notice, closed by the player.
    if (screens->IsScreenShown<keys::CheckInternetConnectionDialog>()) {
        ASSERT_TRUE(Tap("CheckInternetConnectionDialog", "cancel"));
        ASSERT_TRUE(
            Driver().RunUntil([&] { return !screens->IsScreenShown<keys::CheckInternetConnectionDialog>(); }, 300));
    }

    SCOPED_TRACE("watched to its end");
    ASSERT_TRUE(Driver().RunUntil([&] { return ads.RewardedReady(); }, 60 * 5));
    ASSERT_TRUE(Tap("DailyChallengeUi", "GetMoreCluesButton"));
    ASSERT_TRUE(Driver().RunUntil([&] { return ads.Overlay() != nullptr; }, 120));
    Driver().RunFor(ads.rewardedDurationMs + 200);
    ASSERT_TRUE(Tap(ads.Overlay()->GetName(), "closeButton"));
    ASSERT_TRUE(Driver().RunUntil([&] { return daily->ActiveClues()->size() == 2u; }, 300));
    EXPECT_EQ(ignored->size(), 1u);
    EXPECT_EQ(analytics->Count("rewarded_needed"), 2);
    Driver().RunFor(300);
    EXPECT_FALSE(panel->GetMoreState()) << "the new clue is shown";
    EXPECT_EQ(panel->SelectedClueIndex(), 1);
    EXPECT_EQ(panel->clueText->GetText(), daily->ActiveClues()->back()->ClueText);
    EXPECT_EQ(panel->cluesAmountText->GetText(), "Clues 2/3");
    EXPECT_TRUE(machine->IsCurrent<app::states::DailyChallengeState>()) << "still in the level";
}

// The clue panel stands over the top of the daily field: the field keeps its rows under it, and a default
// level's field keeps its own top.
TEST_F(DailyChallengeFlow, NoTileOfADailyLevelLiesUnderTheCluePanel) {
    auto* calendar = OpenCalendar();
    ASSERT_NE(calendar, nullptr);
    PlayTheSelectedDay(*calendar);
    CloseTheAd();
    Driver().RunFrames(3);
    Settle();
    auto* panel = Scene().FindObjectOfType<db::DailyChallengeUiModule>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->GetSceneObject().IsActiveInHierarchy());
    const float panelBottom = OnScreen(panel->GetSceneObject()).yMin();
    auto expectUnderThePanel = [&] {
        int shown = 0;
        for (auto* tile : InPlay()) {
            if (!tile->GetSceneObject().IsActiveInHierarchy()) continue;
            ++shown;
            EXPECT_LE(OnScreen(tile->GetSceneObject()).yMax(), panelBottom + 0.5f) << tile->Word << " under the panel";
        }
        EXPECT_GT(shown, 0);
    };
    expectUnderThePanel();
    // Every batch of the field in: still under it.
    while (Manager().WordsPlus() > 0 && loader->HasLevelLoaded()) {
        const int before = Manager().WordsPlus();
        PlusClick();
        CloseTheAd();
        Settle();
        if (Manager().WordsPlus() == before) break;
    }
    expectUnderThePanel();

    // Left for the menu, then a default level: its field is the authored one.
    panel->OnCloseButtonClick();
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::DailyChallengeSkipScreen>(); }, 900));
    Driver().RunFor(800);
    ASSERT_TRUE(Tap("DailyChallengeSkipScreen", "ContinueButton"));
    CloseTheAd();
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::MainMenuScreen>(); }, 900));
    Driver().RunFor(800);
    EnterLevel();
    auto* field = dynamic_cast<game::BaseGameField*>(Manager().ActiveGameField());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->LevelType(), levels::LevelType::Default);
    EXPECT_EQ(field->GetTransform().GetOffsetMax().y, -400.0f) << "the authored top";
    for (auto* f : Scene().FindObjectsOfType<game::BaseGameField>(true))
        EXPECT_EQ(f->GetTransform().GetOffsetMax().y, -400.0f) << f->GetSceneObject().GetName();
}

// A day lost on its last life: the fail screen's restart plays the same day again, with its free clue; a game
// closed on the fail screen reports the lost day at the next start and leaves it skipped and playable.
TEST_F(DailyChallengeFlow, ALostDayRestartsOrIsReportedAtTheNextStart) {
    auto* calendar = OpenCalendar();
    ASSERT_NE(calendar, nullptr);
    PlayTheSelectedDay(*calendar);
    const std::string id = loader->LevelInfo()->Id();
    LoseAllLives();
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::FailScreen>(); }, 300));
    Driver().RunFor(1000);
    EXPECT_EQ(Daily()->GetChallengeState(DateTime(2026, 1, 1)), DayChallengeState::Skipped);
    EXPECT_EQ(Last("g_second_chance_show").Text("level_order"), "1");

    analytics->Clear();
    ASSERT_TRUE(Tap("FailScreen", "restartButton"));
    ASSERT_TRUE(Driver().RunUntil(
        [&] { return machine->IsCurrent<app::states::DailyChallengeState>() && loader->HasLevelLoaded(); }, 900));
    WaitForField();
    Driver().RunFor(700);
    EXPECT_EQ(loader->LevelInfo()->Id(), id) << "the same day again";
    EXPECT_EQ(Daily()->SelectedChallengeDate(), DateTime(2026, 1, 1));
    EXPECT_EQ(Daily()->ActiveClues()->size(), 1u) << "its free clue again";
    EXPECT_GT(lifes->Count().Value(), 0);
    auto fail = Last("g_fail_level");
    EXPECT_EQ(fail.Text("placement"), "NoLives");
    EXPECT_EQ(fail.Text("daily_level"), "True");
    EXPECT_EQ(fail.Text("level_order"), "1");
    EXPECT_EQ(Last("g_start_level").Text("placement"), "NoLives");
    EXPECT_EQ(Last("g_start_level").Text("daily_level"), "True");

    // Lost again, and the game closes on the fail screen.
    LoseAllLives();
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::FailScreen>(); }, 300));
    Driver().RunFor(1000);
    user->WritePending();
    Restart();
    Driver().RunFor(800);
    auto reported = Last("g_fail_level");
    EXPECT_EQ(reported.Text("daily_level"), "True");
    EXPECT_EQ(reported.Text("level_id"), id);
    EXPECT_FALSE(user->DailyChallengeData().IsUnfinishedPlayDataExists());
    calendar = OpenCalendar();
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->Cells()[0].GetDayState(), DayChallengeState::Skipped);
    EXPECT_EQ(calendar->StartButtonState(), db::DailyChallengeCalendar::CalendarButtonState::Enabled)
        << "a skipped day can be played again";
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

// A player who never saw the daily: the greeting on the menu, the calendar's tutorial and the first daily level's
// popup each come once, through their continue buttons, and report their steps; the next opening and the next
// daily level show none of them.
class DailyTutorialsFlow : public DailyChallengeFlow {
protected:
    const char* TutorialsSeen() const override { return "[]"; }
};

TEST_F(DailyTutorialsFlow, TheGreetingTheCalendarTutorialAndTheLevelPopupComeOnceEach) {
    using app::save::TutorialType;
    const auto& data = user->DailyChallengeData();
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::DailyChallengeGreetingTutorial>(); }, 120));
    Driver().RunFor(800);
    EXPECT_TRUE(data.IsTutorialPassed(TutorialType::DailyChallengeGreeting));
    EXPECT_EQ(Last("g_daily_announce_popup_show").Text("level_order"), "8");
    auto* greeting = Scene().FindObjectOfType<db::DailyChallengeGreetingTutorial>();
    ASSERT_NE(greeting, nullptr);
    EXPECT_EQ(greeting->TitleText(), "January 2026");
    ASSERT_TRUE(Tap("DailyChallengeGreetingTutorial", "ContinueButton"));
    ASSERT_TRUE(
        Driver().RunUntil([&] { return !screens->IsScreenShown<keys::DailyChallengeGreetingTutorial>(); }, 120));
    EXPECT_EQ(Last("g_daily_announce_popup_action").Text("action"), "close");
    // The running event's greeting popup comes over the menu too; the player closes it.
    if (screens->IsScreenShown<keys::EventStartScreen>()) {
        ASSERT_TRUE(Tap("EventStartScreen", "closeButton"));
        ASSERT_TRUE(Driver().RunUntil([&] { return !screens->IsScreenShown<keys::EventStartScreen>(); }, 120));
    }

    // The calendar's tutorial over the calendar: its opening is step 1; no calendar show meanwhile.
    auto* calendar = OpenCalendar();
    ASSERT_NE(calendar, nullptr);
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::DailyChallengeMenuTutorial>(); }, 120));
    auto* tutorial = Scene().FindObjectOfType<db::DailyChallengeMenuTutorial>();
    ASSERT_NE(tutorial, nullptr);
    auto* third = tutorial->thirdStep;
    Driver().RunFor(3000);
    EXPECT_EQ(analytics->Count("g_calendar_show"), 0);
    auto lifted = [](const engine::scene::SceneObject* o) {
        auto* canvas = o ? o->GetComponent<engine::ui::Canvas>() : nullptr;
        return canvas && canvas->overrideSorting;
    };
    // The selected day over the shade, its bubble opening leftwards (the 1st of January 2026 is a Thursday).
    auto* cell = calendar->SelectedCell();
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(lifted(cell->Object()));
    EXPECT_EQ(third->ShownBubble(), third->leftSideBubble);
    EXPECT_LE(OnScreen(*third->leftSideBubble).yMax(), OnScreen(*cell->Object()).yMin() + 0.5f) << "under the day";
    EXPECT_FLOAT_EQ(third->stepAlpha->alpha, 1);
    // A tap anywhere: the trophy and its bubble; the calendar's own buttons take no tap meanwhile.
    ASSERT_TRUE(Tap("DailyChallengeMenuTutorial", "TapToNextButton"));
    EXPECT_FALSE(lifted(cell->Object()));
    EXPECT_EQ(third->ShownBubble(), third->rewardBubble);
    EXPECT_TRUE(lifted(calendar->GetSceneObject().Find("Panel")->Find("Trophy")));
    EXPECT_FALSE(Tap("DailyChallengeCalendar", "CloseButton"));
    Driver().RunFor(3000);
    ASSERT_TRUE(Tap("DailyChallengeMenuTutorial", "TapToNextButton"));
    EXPECT_FALSE(lifted(calendar->GetSceneObject().Find("Panel")->Find("Trophy")));
    // The finger on the start button, the one control left: the cells take no tap, nor the close button.
    auto* finger = tutorial->forthStep->finger;
    ASSERT_TRUE(finger->IsActiveInHierarchy());
    auto* start = calendar->GetSceneObject().Find("Panel")->Find("StartDailyButton");
    ASSERT_NE(start, nullptr);
    EXPECT_TRUE(lifted(start));
    const auto tip = engine::ui::GetScreenCenter(*finger);
    const auto button = OnScreen(*start);
    EXPECT_TRUE(tip.x > button.xMin() && tip.x < button.xMax() && tip.y > button.yMin() && tip.y < button.yMax())
        << "the finger points at the start button";
    EXPECT_FALSE(Tap("DailyChallengeCalendar", "CloseButton"));
    std::vector<std::string> steps;
    for (const auto& e : analytics->All("g_daily_tutorial_step")) steps.push_back(e.Text("step_order"));
    EXPECT_EQ(steps, (std::vector<std::string>{"1", "2", "3"}));
    const auto seconds = [&](int i) { return std::stoi(analytics->All("g_daily_tutorial_step")[i].Text("sec_count")); };
    EXPECT_GE(seconds(1), 1);
    EXPECT_GE(seconds(2), seconds(1) + 1) << "the trophy's step counts both parts";
    EXPECT_FALSE(data.IsTutorialPassed(TutorialType::DailyChallengeMenu));

    // The start button's tap ends the tutorial and starts the day, without the calendar's "play" report.
    const int bannerRequests = app->Ads().bannerRequests;
    ASSERT_TRUE(Tap("DailyChallengeCalendar", "StartDailyButton"));
    steps.clear();
    for (const auto& e : analytics->All("g_daily_tutorial_step")) steps.push_back(e.Text("step_order"));
    EXPECT_EQ(steps, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_TRUE(data.IsTutorialPassed(TutorialType::DailyChallengeMenu));
    EXPECT_GT(app->Ads().bannerRequests, bannerRequests);
    EXPECT_EQ(analytics->Count("g_calendar_action"), 0);

    // The first daily level holds its field until the popup's continue.
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::GameplayUi>(); }, 900));
    WaitForField();
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::DailyChallengeInLevelTutorial>(); }, 300));
    Driver().RunFor(800);
    EXPECT_TRUE(Manager().IsBlockAfterSelected()) << "the field takes no chains under the popup";
    // The day's start interstitial plays over it first; the player closes it once it can be closed.
    ASSERT_TRUE(Driver().RunUntil(
        [&] {
            app->Ads().CloseWhenClosable();
            return !app->Ads().Overlay();
        },
        60 * 10));
    ASSERT_TRUE(Tap("DailyChallengeInLevelTutorial", "ContinueButton"));
    ASSERT_TRUE(Driver().RunUntil([&] { return !screens->IsScreenShown<keys::DailyChallengeInLevelTutorial>(); }, 120));
    EXPECT_FALSE(Manager().IsBlockAfterSelected());
    EXPECT_TRUE(data.IsTutorialPassed(TutorialType::DailyChallengeLevel));

    // Once each: back on the menu, the calendar opens without its tutorial and the next daily level without its
    // popup.
    auto* panel = Scene().FindObjectOfType<db::DailyChallengeUiModule>();
    ASSERT_NE(panel, nullptr);
    panel->OnCloseButtonClick();
    ASSERT_TRUE(Driver().RunUntil([&] { return screens->IsScreenShown<keys::DailyChallengeSkipScreen>(); }, 900));
    Driver().RunFor(800);
    ASSERT_TRUE(Tap("DailyChallengeSkipScreen", "ContinueButton"));
    ASSERT_TRUE(Driver().RunUntil(
        [&] {
            app->Ads().CloseWhenClosable();
            return screens->IsScreenShown<keys::MainMenuScreen>() && !app->Ads().Overlay();
        },
        60 * 10));
    Driver().RunFor(1000);
    EXPECT_FALSE(screens->IsScreenShown<keys::DailyChallengeGreetingTutorial>());
    analytics->Clear();
    calendar = OpenCalendar();
    ASSERT_NE(calendar, nullptr);
    Driver().RunFor(500);
    EXPECT_FALSE(screens->IsScreenShown<keys::DailyChallengeMenuTutorial>());
    EXPECT_EQ(analytics->Count("g_calendar_show"), 1);
    EXPECT_EQ(analytics->Count("g_daily_tutorial_step"), 0);
    PlayTheSelectedDay(*calendar);
    Driver().RunFor(1500);
    EXPECT_FALSE(screens->IsScreenShown<keys::DailyChallengeInLevelTutorial>());
    EXPECT_FALSE(Manager().IsBlockAfterSelected());
}

}  // namespace
}  // namespace tessaline::composition
