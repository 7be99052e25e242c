#include <gtest/gtest.h>

#include "app/content/ui_screens.hpp"
#include "app/states/ui_service_screen_flow.hpp"

namespace tessaline::app::states {
namespace {

TEST(UiServiceScreenFlow, EveryScreenTheSpineNamesIsInTheScreenTable) {
    UiServiceScreenFlow flow(nullptr, content::UIScreens::Table());
    for (const char* name :
         {"LoadingScreen", "UpdateDialog", "TutorialScreen", "MainMenuScreen", "WinScreen", "TutorialWinScreen",
          "DailyChallengeCalendarMini", "DailyChallengeWinScreen", "DailyChallengeSkipScreen", "BonusLevelWinScreen",
          "BonusLevelSkipScreen", "GameplayUi", "PauseDialog"}) {
        EXPECT_TRUE(flow.Find(name).has_value()) << name;
    }
    EXPECT_FALSE(flow.Find("NoSuchScreen").has_value());
}

}  // namespace
}  // namespace tessaline::app::states
