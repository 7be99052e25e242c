#include <gtest/gtest.h>

#include <string>

#include "app/content/ui_screens.hpp"
#include "app/states/ui_service_screen_flow.hpp"
#include "support/app/app_context_fixture.hpp"

namespace tessaline::app::states {
namespace {

// A screen key names a screen type of the game's table; a name outside it does not compile.
TEST(UiServiceScreenFlow, EveryScreenKeyIsInTheGamesScreenTable) {
    testing::AppContextFixture app;
    app.withPresentation = true;
    app.Build();
    const auto& table = app.Container().Registry<content::UIScreens>().Table();
    UiServiceScreenFlow flow(nullptr, table);
    for (const auto key : content::kScreenKeys) EXPECT_TRUE(flow.Find(key).has_value()) << std::string(key.Name());
    EXPECT_EQ(std::size(content::kScreenKeys), table.size());
}

}  // namespace
}  // namespace tessaline::app::states
