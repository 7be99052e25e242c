// The play field's input gate of the popup order over a recording screen flow: which shown screens take the
// field's input and which stand beside it.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/states/recording_screen_flow.hpp"
#include "screens/flow/popups_order_service.hpp"

namespace tessaline::screens {
namespace {

namespace keys = app::content::screen_keys;
using app::content::ScreenKey;

class PopupsOrderGate : public ::testing::Test {
protected:
    PopupsOrderGate() {
        bus->DeclareSignal<app::signals::GameplaySignal::LevelLoaded>();
        bus->DeclareSignal<app::signals::EventsSignal::StartEvent>();
        bus->DeclareSignal<app::signals::EventsSignal::CompleteGameplayTutorial>();
        order = std::make_shared<PopupsOrderService>(nullptr, screens, nullptr, nullptr, nullptr, bus, nullptr);
    }
    ~PopupsOrderGate() override { order->Dispose(); }

    std::shared_ptr<engine::signals::SignalBus> bus = std::make_shared<engine::signals::SignalBus>();
    std::shared_ptr<app::states::RecordingScreenFlow> screens = std::make_shared<app::states::RecordingScreenFlow>();
    std::shared_ptr<PopupsOrderService> order;
};

TEST_F(PopupsOrderGate, EveryPopupAndEveryCoveringScreenTakesTheInputTheTutorialAndTheMenuDoNot) {
    EXPECT_TRUE(order->CheckOnDialogsOpen());
    screens->ShowScreen<keys::GameplayUi>();
    EXPECT_TRUE(order->CheckOnDialogsOpen());

    struct Case {
        ScreenKey screen;
        bool fieldTakesInput;
    };
    const std::vector<Case> cases = {
        {ScreenKey::Of<keys::TutorialScreen>(), true},
        // The menu fading out while the level comes up.
        {ScreenKey::Of<keys::MainMenuScreen>(), true},
        {ScreenKey::Of<keys::PauseDialog>(), false},
        {ScreenKey::Of<keys::HintShopDialog>(), false},
        {ScreenKey::Of<keys::CheckInternetConnectionDialog>(), false},
        {ScreenKey::Of<keys::TutorialGarbageDialog>(), false},
        {ScreenKey::Of<keys::NoMoreMovesScreen>(), false},
        {ScreenKey::Of<keys::FailScreen>(), false},
        {ScreenKey::Of<keys::WinScreen>(), false},
        {ScreenKey::Of<keys::SettingsScreen>(), false},
        {ScreenKey::Of<keys::UpdateDialog>(), false},
    };
    for (const auto& c : cases) {
        screens->ShowScreen(c.screen);
        EXPECT_EQ(order->CheckOnDialogsOpen(), c.fieldTakesInput) << c.screen.Name();
        // The same beside the tutorial screen.
        screens->ShowScreen<keys::TutorialScreen>();
        EXPECT_EQ(order->CheckOnDialogsOpen(), c.fieldTakesInput) << c.screen.Name() << " with the tutorial";
        screens->HideScreen<keys::TutorialScreen>();
        screens->HideScreen(c.screen);
        EXPECT_TRUE(order->CheckOnDialogsOpen()) << c.screen.Name() << " hidden";
    }
}

}  // namespace
}  // namespace tessaline::screens
