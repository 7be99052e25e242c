#include <gtest/gtest.h>

#include <string>

#include "app/content/ui_screens.hpp"
#include "app/states/ui_service_screen_flow.hpp"

namespace tessaline::app::states {
namespace {

// A screen key names a screen type of the table; a name outside it does not compile.
TEST(UiServiceScreenFlow, EveryScreenKeyIsInTheScreenTable) {
    UiServiceScreenFlow flow(nullptr, content::UIScreens::Table());
    for (const auto key : content::kScreenKeys) EXPECT_TRUE(flow.Find(key).has_value()) << std::string(key.Name());
    EXPECT_EQ(std::size(content::kScreenKeys), content::UIScreens::Table().size());
}

}  // namespace
}  // namespace tessaline::app::states
