/*
 * Opens the screens of the shipped catalog in a running game and checks their registrations in a
 * game that is built but not started. The first test brings the game to the main menu, hides what
 * is up, then takes the table's entries one at a time: show by type, wait for completion, inspect
 * the result, hide again before the next. The second test needs only the registry, so it compares
 * each slot's installer and dialog flag with a fixed map. A new screen therefore needs an entry in
 * that map as well as its registration.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/content/ui_screens.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/menu_states.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/ui/text.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "screens/stand_in_screen.hpp"
#include "support/app/app_context_fixture.hpp"

namespace tessaline::composition {
namespace {

using testing::AppContextFixture;

// Every class of the screen table, real or stand-in, opens from the shipped catalog in the running game.
TEST(ShippedScreens, EveryScreenOfTheTableOpensInTheRunningGame) {
    AppContextFixture app;
    app.withPresentation = true;
    // The saved document goes in before Start, so the game finds a player who has finished the
    // tutorial and comes to the main menu, the state awaited below, and not to the tutorial.
    app.store->SetString("user", R"({"tutorial_finished": true})");
    app.Start();
    auto machine = app.Container().Resolve<app::states::AppStateMachine>();
    ASSERT_TRUE(app.Driver().RunUntil([&] { return machine->IsCurrent<app::states::MainMenuState>(); }, 900));
    auto ui = app.Container().Resolve<foundation::ui_core::IUiService>();
    // The table includes the main menu screen itself, so that is hidden first and each entry
    // starts from no shown screen.
    ui->HideAllScreens(false);
    app.Driver().RunFrames(2);

    for (const auto& entry : app.Container().Resolve<app::content::UIScreens>()->Table()) {
        SCOPED_TRACE(entry.screen.name);
        auto show = ui->ShowScreenByTypeAsync(entry.screen, false, {});
        // The result of this wait needs no check of its own: a show that is still running after it
        // fails the assertion below, because it has not completed successfully.
        app.Driver().RunUntil([&] { return show.IsCompleted(); }, 30);
        ASSERT_TRUE(show.IsCompletedSuccessfully()) << engine::DescribeException(show.Exception());
        auto* screen = show.Result();
        // typeid on the dereferenced pointer gives the dynamic class, so a screen of another class
        // handed back through the common base type fails here.
        EXPECT_EQ(std::type_index(typeid(*screen)), entry.screen.type);
        auto& object = screen->GetSceneObject();
        // Only the part after the last dot is compared, so "a.b.EventScreen" must open an object
        // named "EventScreen". A name without a dot is compared whole, since npos + 1 wraps to 0.
        EXPECT_EQ(entry.screen.name.substr(entry.screen.name.rfind('.') + 1), object.GetName());
        EXPECT_FLOAT_EQ(screen->GetAlpha(), 1.f);
        if (dynamic_cast<screens::StandInScreen<foundation::ui_core::UIScreen>*>(screen) ||
            dynamic_cast<screens::StandInDialog*>(screen)) {
            // A stand-in shows its title.
            auto* title = object.Find("Panel/title");
            ASSERT_NE(title, nullptr);
            ASSERT_NE(title->GetComponent<engine::ui::Text>(), nullptr);
            EXPECT_FALSE(title->GetComponent<engine::ui::Text>()->GetText().empty());
        }
        ui->HideAllScreens(false);
        app.Driver().RunFrames(2);
    }
    // The frames run while the fixture still lives, so work left over from the last hidden screen
    // can finish before teardown.
    app.Driver().RunFrames(60);
}

// Every key of the table has one screen, registered by the installer of the layer or module that owns it; the
// game's popups are dialogs, every other screen (the update popup among them) a plain screen.
TEST(ShippedScreens, EachScreenIsRegisteredOnceByItsOwnInstaller) {
    AppContextFixture app;
    app.withPresentation = true;
    // Build is enough here, as the registrations are read without opening a screen.
    app.Build();
    const auto& screens = app.Container().Registry<app::content::UIScreens>();
    EXPECT_TRUE(screens.MissingKeys().empty());
    const std::string layer = "tessaline.screens.wiring.ScreensInstaller";
    const std::string daily = "tessaline.features.daily_bonus.wiring.DailyBonusInstaller";
    const std::string events = "tessaline.features.events.wiring.EventsInstaller";
    const std::map<std::string, std::pair<std::string, bool>> expected{
        {"FailScreen", {layer, false}},
        {"WinScreen", {layer, false}},
        {"NoMoreMovesScreen", {layer, false}},
        {"MainMenuScreen", {layer, false}},
        {"LikeTessalineDialog", {layer, true}},
        {"TutorialDialog", {layer, true}},
        {"PauseDialog", {layer, true}},
        {"RateUsDialog", {layer, true}},
        {"CheckInternetConnectionDialog", {layer, true}},
        {"TutorialWinScreen", {layer, false}},
        {"TutorialScreen", {layer, false}},
        {"TutorialBonusLevel", {layer, true}},
        {"SettingsScreen", {layer, false}},
        {"LoadingScreen", {layer, false}},
        {"UpdateDialog", {layer, false}},
        {"TutorialGarbageDialog", {layer, true}},
        {"ServerErrorDialog", {layer, true}},
        {"UnsavedProgressDialog", {layer, true}},
        {"GameplayUi", {"tessaline.game.presentation.wiring.GamePresentationInstaller", false}},
        {"DailyChallengeWinScreen", {daily, false}},
        {"DailyChallengeCalendarMini", {daily, false}},
        {"DailyChallengeCalendar", {daily, false}},
        {"DailyChallengeGreetingTutorial", {daily, true}},
        {"DailyChallengeInLevelTutorial", {daily, true}},
        {"DailyChallengeMenuTutorial", {daily, true}},
        {"DailyChallengeSkipScreen", {daily, false}},
        {"BonusLevelAnnouncementPopUp", {daily, true}},
        {"BonusLevelWinScreen", {daily, false}},
        {"BonusLevelSkipScreen", {daily, false}},
        {"TutorialEventScreen", {events, false}},
        {"EventScreen", {events, true}},
        {"EventStartScreen", {events, true}},
        {"EventFinishedScreen", {events, true}},
        {"RewardScreen", {events, false}},
        {"CollectionsScreen", {events, false}},
        {"CollectionImageScreen", {events, false}},
        {"HintShopDialog", {"tessaline.services.ads.wiring.AdsInstaller", true}},
        {"ConsentDialog", {"tessaline.services.ads.wiring.AdsInstaller", true}},
    };
    // The loop visits only the slots that exist and would not notice an expected name without one;
    // the equal counts cover that side.
    ASSERT_EQ(screens.Slots().size(), expected.size());
    for (const auto& slot : screens.Slots()) {
        const std::string name(slot.key.Name());
        SCOPED_TRACE(name);
        // The count is asserted before the lookups because at() throws for an unknown name, which
        // would hide the plain failure message.
        ASSERT_EQ(expected.count(name), 1u);
        EXPECT_EQ(slot.installer, expected.at(name).first);
        EXPECT_EQ(slot.dialog, expected.at(name).second);
    }
}

}  // namespace
}  // namespace tessaline::composition
