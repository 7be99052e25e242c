#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <type_traits>
#include <typeindex>

#include "app/content/ui_screens.hpp"
#include "app/screens_placeholder/placeholder_screens.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "foundation/ui_core/screen_resources_resolver.hpp"
#include "foundation/ui_core/ui_core_fixture.hpp"

namespace {

namespace uc = tessaline::foundation::ui_core;
namespace screens = tessaline::app::screens_placeholder;
using tessaline::app::content::UIScreens;

std::shared_ptr<uc::ScreenResourcesResolver> GameResolver() {
    auto tables = std::make_shared<uc::ScreenResourcesTables>();
    UIScreens::RegisterInto(*tables);
    auto resolver = std::make_shared<uc::ScreenResourcesResolver>(tables);
    resolver->Initialize();
    return resolver;
}

// The class in a slot: the stand-in, or the real screen when an earlier test of this process installed the game's
// screens (the table is process-wide).
std::type_index SlotClass(const std::string& simpleName) {
    for (const auto& entry : UIScreens::Table()) {
        const auto& name = entry.screen.name;
        if (name.size() > simpleName.size() && name.ends_with("." + simpleName)) return entry.screen.type;
    }
    return typeid(void);
}

TEST(UIScreensTest, TheTableHoldsOneKeyPerScreenClass) {
    auto resolver = GameResolver();
    EXPECT_EQ(resolver->GetScreenGuidByType(SlotClass("PauseDialog")), "eb3c571a31c113941811e91e7b949d59");
    EXPECT_EQ(resolver->GetScreenGuidByType(SlotClass("LoadingScreen")), "4a2846687cb95e54ab3efe32f63f8550");
    EXPECT_EQ(tessaline::engine::FullTypeName<screens::uiScreens::LoadingScreen>(),
              "tessaline.uiScreens.LoadingScreen");
    EXPECT_FALSE(resolver->GetScreenGuidByType(typeid(screens::PlaceholderDialog)));

    const auto& table = UIScreens::Table();
    EXPECT_EQ(table.size(), 36u);
    EXPECT_EQ(resolver->Count(), 36u);
    std::set<std::string> keys;
    const std::regex hex32("[0-9a-f]{32}");
    for (const auto& entry : table) {
        EXPECT_TRUE(std::regex_match(entry.key, hex32)) << entry.screen.name;
        keys.insert(entry.key);
    }
    EXPECT_EQ(keys.size(), 36u);
}

// A real screen takes the slot of the key it names; naming the key of another screen type fails at once and
// leaves the table as it was.
class MisnamedScreen final : public uc::UIScreen {
public:
    using Key = tessaline::app::content::screen_keys::WinScreen;
};

TEST(UIScreensTest, ARealScreenNamingAnotherTypesKeyFailsLoudly) {
    EXPECT_THROW(UIScreens::Use<MisnamedScreen>(), tessaline::engine::InvalidOperationException);
    auto resolver = GameResolver();
    EXPECT_FALSE(resolver->GetScreenGuidByType(typeid(MisnamedScreen)));
    EXPECT_EQ(UIScreens::Table().size(), 36u);
}

// The game's popups (the fifteen on the popup base) are dialogs; every other screen, the update popup among
// them, is a plain screen.
template <class... TScreens>
std::vector<bool> AreDialogs() {
    return {std::is_base_of_v<uc::UIDialog, TScreens>...};
}

TEST(UIScreensTest, StandInsCarryTheBaseOfTheirScreen) {
    using namespace screens;
    EXPECT_EQ((AreDialogs<PauseDialog, RateUsDialog, LikeTessalineDialog, HintShopDialog, CheckInternetConnectionDialog,
                          ServerErrorDialog, TutorialDialog, TutorialBonusLevel, TutorialGarbageDialog,
                          DailyChallengeGreetingTutorial, DailyChallengeInLevelTutorial, BonusLevelAnnouncementPopUp,
                          EventScreen, EventStartScreen, EventFinishedScreen>()),
              std::vector<bool>(15, true));
    EXPECT_EQ((AreDialogs<FailScreen, WinScreen, NoMoreMovesScreen, MainMenuScreen, TutorialWinScreen, TutorialScreen,
                          DailyChallengeWinScreen, DailyChallengeCalendarMini, DailyChallengeCalendar,
                          DailyChallengeMenuTutorial, GameplayUi, BonusLevelWinScreen, SettingsScreen,
                          DailyChallengeSkipScreen, BonusLevelSkipScreen, uiScreens::LoadingScreen, UpdateDialog,
                          TutorialEventScreen, RewardScreen, CollectionsScreen, CollectionImageScreen>()),
              std::vector<bool>(21, false));
}

class ShippedScreensTest : public ::testing::Test {
protected:
    ShippedScreensTest()
        : h(tessaline::testing::ShippedContentRoot(), [](auto& registry, auto& injectors, auto& tables, auto&) {
              UIScreens::RegisterScreenComponents(registry, injectors);
              UIScreens::RegisterInto(tables);
          }) {}
    tessaline::testing::UiCoreHarness h;
};

// Every screen of the table opening from the shipped catalog, real classes included, is checked on the
// running game in tests/composition/shipped_screens_test.cpp.

TEST_F(ShippedScreensTest, APlaceholderClosesWithItsButton) {
    auto show = h.ui->ShowScreenAsync<screens::EventFinishedScreen>(false);
    h.driver.RunUntil([&] { return show.IsCompleted(); }, 10);
    ASSERT_TRUE(show.IsCompletedSuccessfully());
    auto* button =
        show.Result()->GetSceneObject().Find("Panel/closeButton")->GetComponent<tessaline::engine::ui::Button>();
    ASSERT_NE(button, nullptr);
    button->onClick.Invoke();
    EXPECT_FALSE(h.ui->IsScreenShown<screens::EventFinishedScreen>());
    EXPECT_TRUE(h.driver.RunUntil([&] { return h.ScreenParent().GetChildCount() == 0; }, 60));
}

}  // namespace
