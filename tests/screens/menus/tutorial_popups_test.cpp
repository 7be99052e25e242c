// The one-time tutorial popups in the running game: the tutorial's intro, the bonus level's greeting and the
// three pages about the trash category, which the popup order opens over a trash level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/config/config_providers.hpp"
#include "engine/ui/image.hpp"
#include "game/core/field/game_play_field_manager.hpp"
#include "screens/dialogs/tutorial_garbage_dialog.hpp"
#include "screens/menus/menu_flow_fixture.hpp"

namespace tessaline::screens::testing {
namespace {

// Each prefix ends in a slash, so a test appends just the child's name: kIntro + "closeButton"
// gives TutorialDialog/Panel/card/closeButton.
const std::string kIntro = "TutorialDialog/Panel/card/";
const std::string kBonus = "TutorialBonusLevel/Panel/card/";
const std::string kTrash = "TutorialGarbageDialog/Panel/card/";

// Writes nothing unless the environment variable names a directory, so an ordinary run leaves no
// pictures behind. The name comes without its extension.
void SaveShot(MenuFlow& game, const std::string& name) {
    if (const char* dir = std::getenv("TESSALINE_SCREENSHOT_DIR"))
        game.Screenshot(std::string(dir) + "/" + name + ".png");
}

// The index of the first level of the sequence with the trash category (0 when there is none).
int FirstTrashLevel(MenuFlow& game) {
    // The search starts at 1 because 0 is the answer for "none". A trash level at index 60 or
    // later is not found, and EnterTrashLevel then fails.
    for (int i = 1; i < 60; ++i) {
        auto level = game.Loader().GetLevel(i);
        // An index without a level is skipped instead of ending the search, so a gap does not hide
        // a later trash level.
        if (!level) continue;
        const auto categories = level->Categories();
        if (std::find(categories.begin(), categories.end(), "trashCategory") != categories.end()) return i;
    }
    return 0;
}

TEST(TutorialIntro, TheSettingsPickItsViewsAndASecondTapDoesNothing) {
    struct Case {
        bool chips, version3;
    };
    // The two flags are independent, so all four pairs run: chips swaps generalView for
    // indicatorView, and version3 removes the steps. With {true, false}, for example,
    // indicatorView and steps show and generalView does not.
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::string(c.chips ? "chips" : "indicators") + (c.version3 ? ", word queue" : ", classic"));
        // A new game for each case keeps the config edits and the closed popup of one case out of
        // the next.
        MenuFlow game;
        ASSERT_TRUE(game.StartToMenu());
        auto& container = game.app.Container();
        // Both flags are written into the live config instances after the start but before
        // ShowScreen, so the dialog opens with them already in place.
        container.Resolve<app::config::IndicatorConfigProvider>()->GetConfigInstance().category_indicator = c.chips;
        container.Resolve<app::config::GeneralSettingsConfigProvider>()->GetConfigInstance().new_tutorial = c.version3;
        game.Flow().HideAllScreens(false);
        game.Flow().ShowScreen<keys::TutorialDialog>(false);
        ASSERT_TRUE(game.RunUntil([&] { return game.Visible(kIntro + "closeButton"); }));
        EXPECT_EQ(game.Visible(kIntro + "generalView"), !c.chips);
        EXPECT_EQ(game.Visible(kIntro + "indicatorView"), c.chips);
        EXPECT_EQ(game.Visible(kIntro + "steps"), !c.version3);
        game.RunFor(400);
        if (!c.chips && !c.version3) SaveShot(game, "tutorial_intro_en");

        ASSERT_TRUE(game.Tap(kIntro + "closeButton"));
        // The first tap already makes the button refuse input, although the dialog is still shown.
        // The bonus popup below differs: its button goes on accepting taps while it closes.
        EXPECT_FALSE(game.Tap(kIntro + "closeButton"));
        EXPECT_TRUE(game.Shown<keys::TutorialDialog>());  // the closing clip plays first
        ASSERT_TRUE(game.RunUntil([&] { return !game.Shown<keys::TutorialDialog>(); }, 60));
    }
}

class BonusGreeting : public ::testing::Test {
protected:
    // The greeting over a running level.
    bool Open() {
        if (!game.StartToMenu() || !game.EnterLevel()) return false;
        // Field() is tested first because the scene may not hold a field manager yet. Waiting for
        // the first created row means the greeting opens over a field that has words on it.
        if (!game.RunUntil([&] { return Field() && !Field()->CreatedRowsWithWordPresenter().empty(); })) return false;
        game.Flow().ShowScreen<keys::TutorialBonusLevel>(true);
        return game.RunUntil([&] { return game.Visible(kBonus + "closeButton"); });
    }
    // Searches the scene on every call instead of keeping a pointer, so a field from an unloaded
    // level is not reused. It returns null when there is none; the tests dereference it unchecked,
    // which needs a successful Open() first.
    game::GamePlayFieldManager* Field() {
        auto fields = game.app.Presentation()->Scene().FindObjectsOfType<game::GamePlayFieldManager>();
        return fields.empty() ? nullptr : fields.front();
    }
    MenuFlow game;
};

TEST_F(BonusGreeting, ReportsTheWholeSecondsShownAndHoldsTheFieldMeanwhile) {
    ASSERT_TRUE(Open());
    EXPECT_TRUE(Field()->IsBlockAfterSelected());
    // 2.7 seconds must be reported as "2": the time is cut to whole seconds, while rounding would
    // give "3". The distance to 3.0 leaves room for the frames spent on opening.
    game.RunFor(2700);
    SaveShot(game, "tutorial_bonus_level_en");
    // Showing the greeting does not mark it as passed; the same flag is true only after the close
    // below.
    EXPECT_FALSE(game.User().IsTutorialPassed(app::save::TutorialType::BonusLevelGreeting));
    ASSERT_TRUE(game.Tap(kBonus + "closeButton"));
    // The button stays active while the popup closes; a further tap reports nothing more.
    EXPECT_TRUE(game.Tap(kBonus + "closeButton"));
    ASSERT_TRUE(game.RunUntil([&] { return !game.Shown<keys::TutorialBonusLevel>(); }, 60));

    // Two taps, one report. This is an ASSERT because the iterator found below is dereferenced
    // without a check and needs the event to exist.
    ASSERT_EQ(game.Reports("g_tutorial_step"), 1);
    const auto& events = game.Analytics().Events();
    const auto it =
        std::find_if(events.begin(), events.end(), [](const auto& e) { return e.name == "g_tutorial_step"; });
    // The empty defaults equal none of the expected values, so an absent parameter fails its
    // comparison. The numbers are compared as strings.
    EXPECT_EQ(it->parameters.value("sec_count", ""), "2");
    EXPECT_EQ(it->parameters.value("placement", std::string()), "Level");
    EXPECT_EQ(it->parameters.value("step_order", ""), "1");
    EXPECT_EQ(it->parameters.value("type", std::string()), "BonusLevel");
    EXPECT_TRUE(game.User().IsTutorialPassed(app::save::TutorialType::BonusLevelGreeting));
    // The hold on the field that was seen right after opening has to end with the popup, or the
    // player could not go on with the level.
    EXPECT_FALSE(Field()->IsBlockAfterSelected());
}

class TrashNotice : public ::testing::Test {
protected:
    // A trash level loaded; the popup order opens the notice over it.
    bool EnterTrashLevel() {
        // A test may call this twice. The flag is set only after a successful start, so the second
        // call skips StartToMenu and goes on with the same game and its saved data.
        if (!started && !game.StartToMenu()) return false;
        started = true;
        const int index = FirstTrashLevel(game);
        if (index == 0) return false;
        // The index is saved before EnterLevel so that the level being entered is the trash level
        // found above.
        game.User().SetLevelIndex(index);
        if (!game.EnterLevel()) return false;
        // A running event's bubble on its first resources comes first; it is closed as a player closes it.
        const std::string eventBubble = "GameplayUi/EventTutorialView/Tutorial/bubble/continueButton";
        // The condition acts as well as checks: it is evaluated repeatedly, so the bubble is
        // tapped whenever it is visible, and only the notice's own button ends the wait.
        return game.RunUntil([&] {
            if (game.Visible(eventBubble)) game.Tap(eventBubble);
            return game.Visible(kTrash + "continueButton");
        });
    }
    // Neither the object nor the component is checked for null, so call this only after
    // EnterTrashLevel() has returned true.
    TutorialGarbageDialog& Dialog() {
        return *game.Find("TutorialGarbageDialog")->GetComponent<TutorialGarbageDialog>();
    }
    // Which dot is highlighted (-1: none).
    int SelectedDot() {
        int selected = -1;
        for (int i = 0; i < 3; ++i) {
            auto* dot = game.Find(kTrash + "dots/dot" + std::to_string(i))->GetComponent<engine::ui::Image>();
            // A dot counts as highlighted when its red channel is below 0.5. A second highlighted
            // dot turns the result into -2, and a third leaves it there, so two lit dots can never
            // pass for a page number.
            if (dot->color.r < 0.5f) selected = selected == -1 ? i : -2;
        }
        return selected;
    }
    bool Passed() { return game.User().GarbageCategoryData().garbage_gameplay_tutorial_complete; }

    MenuFlow game;
    bool started = false;
};

TEST_F(TrashNotice, ThreePressesTurnTwoPagesAndCloseAndOnlyTheCloseRecordsIt) {
    ASSERT_TRUE(EnterTrashLevel());
    int closes = 0;
    // The handler captures closes by reference; the counter is declared before the subscription
    // and is therefore destroyed after it.
    auto subscription = Dialog().OnClose.Subscribe([&] { ++closes; });
    const std::string pages[] = {kTrash + "firstDescription", kTrash + "secondDescription",
                                 kTrash + "thirdDescription"};
    // Pages 0 and 1 read "Continue" and their press turns the page; page 2 reads "Ok" and its
    // press closes. Exactly one description and its dot may show at each step.
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        game.RunFor(300);
        for (int other = 0; other < 3; ++other) EXPECT_EQ(game.Visible(pages[other]), other == page);
        EXPECT_EQ(SelectedDot(), page);
        EXPECT_EQ(game.TextOf(kTrash + "continueButton/label"), page < 2 ? "Continue" : "Ok");
        SaveShot(game, "tutorial_garbage_page" + std::to_string(page + 1) + "_en");
        // Checked before every press, the last included: having reached the third page is not
        // enough to record the notice.
        EXPECT_FALSE(Passed());
        ASSERT_TRUE(game.Tap(kTrash + "continueButton"));
    }
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(Passed());
    EXPECT_TRUE(game.Shown<keys::TutorialGarbageDialog>());  // closing
    // The button stays active while the popup closes; each press on the last page raises OnClose again.
    ASSERT_TRUE(game.Tap(kTrash + "continueButton"));
    // One showing can raise OnClose more than once, so a subscriber has to tolerate repeated
    // calls.
    EXPECT_EQ(closes, 2);
    ASSERT_TRUE(game.RunUntil([&] { return !game.Shown<keys::TutorialGarbageDialog>(); }, 60));
}

TEST_F(TrashNotice, ANoticeHiddenWithoutClosingComesBackOnTheNextTrashLevel) {
    ASSERT_TRUE(EnterTrashLevel());
    // Left for the menu with the notice still open.
    game.Flow().HideAllScreens(false);
    game.Loader().UnloadLevel();
    game.Machine().Enter<app::states::MainMenuState>();
    ASSERT_TRUE(game.RunUntil([&] { return game.Shown<keys::MainMenuScreen>(); }));
    // Hiding is not closing: the flag stays false, and this is what lets the popup order open the
    // notice again on the next visit.
    EXPECT_FALSE(Passed());
    ASSERT_TRUE(EnterTrashLevel());
    for (int press = 0; press < 3; ++press) {
        game.RunFor(100);
        ASSERT_TRUE(game.Tap(kTrash + "continueButton"));
    }
    EXPECT_TRUE(Passed());
}

TEST(TutorialPopupsInGerman, EveryPageSpeaksGerman) {
    MenuFlow game;
    // The language goes into the store before StartToMenu, so the game comes up in German without
    // a switch at run time.
    game.app.store->SetString("Local", "de");
    ASSERT_TRUE(game.StartToMenu());
    game.Flow().HideAllScreens(false);
    game.Flow().ShowScreen<keys::TutorialDialog>(false);
    ASSERT_TRUE(game.RunUntil([&] { return game.Visible(kIntro + "closeButton"); }));
    game.RunFor(400);
    EXPECT_EQ(game.TextOf(kIntro + "title"), "Spielanleitung");
    EXPECT_EQ(game.TextOf(kIntro + "closeButton/label"), "Los geht's");
    SaveShot(game, "tutorial_intro_de");
    ASSERT_TRUE(game.Tap(kIntro + "closeButton"));
    // Each popup has to be gone before the next one is shown, so that no two of them overlap.
    ASSERT_TRUE(game.RunUntil([&] { return !game.Shown<keys::TutorialDialog>(); }, 60));

    game.Flow().ShowScreen<keys::TutorialBonusLevel>(false);
    ASSERT_TRUE(game.RunUntil([&] { return game.Visible(kBonus + "closeButton"); }));
    game.RunFor(400);
    EXPECT_EQ(game.TextOf(kBonus + "title"), "Bonuslevel!");
    SaveShot(game, "tutorial_bonus_level_de");
    ASSERT_TRUE(game.Tap(kBonus + "closeButton"));
    ASSERT_TRUE(game.RunUntil([&] { return !game.Shown<keys::TutorialBonusLevel>(); }, 60));

    game.Flow().ShowScreen<keys::TutorialGarbageDialog>(false);
    ASSERT_TRUE(game.RunUntil([&] { return game.Visible(kTrash + "continueButton"); }));
    for (int page = 0; page < 3; ++page) {
        game.RunFor(400);
        EXPECT_EQ(game.TextOf(kTrash + "continueButton/label"), page < 2 ? "Weiter" : "Ok");
        SaveShot(game, "tutorial_garbage_page" + std::to_string(page + 1) + "_de");
        ASSERT_TRUE(game.Tap(kTrash + "continueButton"));
    }
    // The title is read after the last press, while the dialog is still closing; after the wait
    // below it is no longer shown.
    EXPECT_EQ(game.TextOf(kTrash + "title"), "Müllwörter");
    ASSERT_TRUE(game.RunUntil([&] { return !game.Shown<keys::TutorialGarbageDialog>(); }, 60));
}

}  // namespace
}  // namespace tessaline::screens::testing
