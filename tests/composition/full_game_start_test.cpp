#include <gtest/gtest.h>

#include "app/states/app_state_machine.hpp"
#include "app/states/menu_states.hpp"
#include "support/app/app_context_fixture.hpp"

namespace tessaline::composition {
namespace {

using testing::AppContextFixture;

// The running game's bindings (game installers, real scene and screen service) start headless and reach
// the menu for a returning player.
TEST(FullGame, StartsWithTheGameInstallersAndTheRealScreensAndReachesTheMenu) {
    AppContextFixture app;
    app.withPresentation = true;
    app.store->SetString("user", R"({"tutorial_finished": true})");
    app.Start();
    auto machine = app.Container().Resolve<app::states::AppStateMachine>();
    ASSERT_TRUE(app.Driver().RunUntil([&] { return machine->IsCurrent<app::states::MainMenuState>(); }, 900));
}

}  // namespace
}  // namespace tessaline::composition
