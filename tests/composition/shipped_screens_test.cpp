#include <gtest/gtest.h>

#include "app/content/ui_screens.hpp"
#include "app/screens_placeholder/placeholder_screens.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/menu_states.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/ui/text.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "support/app/app_context_fixture.hpp"

namespace tessaline::composition {
namespace {

using testing::AppContextFixture;

// Every class of the screen table, real or stand-in, opens from the shipped catalog in the running game.
TEST(ShippedScreens, EveryScreenOfTheTableOpensInTheRunningGame) {
    AppContextFixture app;
    app.withPresentation = true;
    app.store->SetString("user", R"({"tutorial_finished": true})");
    app.Start();
    auto machine = app.Container().Resolve<app::states::AppStateMachine>();
    ASSERT_TRUE(app.Driver().RunUntil([&] { return machine->IsCurrent<app::states::MainMenuState>(); }, 900));
    auto ui = app.Container().Resolve<foundation::ui_core::IUiService>();
    ui->HideAllScreens(false);
    app.Driver().RunFrames(2);

    int standIns = 0;
    for (const auto& entry : app::content::UIScreens::Table()) {
        SCOPED_TRACE(entry.screen.name);
        auto show = ui->ShowScreenByTypeAsync(entry.screen, false, {});
        app.Driver().RunUntil([&] { return show.IsCompleted(); }, 30);
        ASSERT_TRUE(show.IsCompletedSuccessfully()) << engine::DescribeException(show.Exception());
        auto* screen = show.Result();
        EXPECT_EQ(std::type_index(typeid(*screen)), entry.screen.type);
        auto& object = screen->GetSceneObject();
        EXPECT_EQ(entry.screen.name.substr(entry.screen.name.rfind('.') + 1), object.GetName());
        EXPECT_FLOAT_EQ(screen->GetAlpha(), 1.f);
        namespace stand_in = app::screens_placeholder;
        if (dynamic_cast<stand_in::PlaceholderScreen<foundation::ui_core::UIScreen>*>(screen) ||
            dynamic_cast<stand_in::PlaceholderDialog*>(screen)) {
            ++standIns;
            // A stand-in shows its title.
            auto* title = object.Find("Panel/title");
            ASSERT_NE(title, nullptr);
            ASSERT_NE(title->GetComponent<engine::ui::Text>(), nullptr);
            EXPECT_FALSE(title->GetComponent<engine::ui::Text>()->GetText().empty());
        }
        ui->HideAllScreens(false);
        app.Driver().RunFrames(2);
    }
    EXPECT_GT(standIns, 0);
    app.Driver().RunFrames(60);
}

}  // namespace
}  // namespace tessaline::composition
