// The play field's input gate of the popup order over a recording screen flow, which has no screen classes to
// ask: every shown screen but the gameplay screen takes the field's input. (Over the screen service each class
// says whether it covers the field: tests/composition/field_wiring_test.cpp.)
#include <gtest/gtest.h>

#include <memory>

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

TEST_F(PopupsOrderGate, WithoutScreenClassesEveryScreenButTheGameplayScreenTakesTheInput) {
    EXPECT_TRUE(order->CheckOnDialogsOpen());
    screens->ShowScreen<keys::GameplayUi>();
    EXPECT_TRUE(order->CheckOnDialogsOpen());
    for (auto screen : {ScreenKey::Of<keys::PauseDialog>(), ScreenKey::Of<keys::HintShopDialog>(),
                        ScreenKey::Of<keys::NoMoreMovesScreen>(), ScreenKey::Of<keys::SettingsScreen>(),
                        ScreenKey::Of<keys::UpdateDialog>(), ScreenKey::Of<keys::EventScreen>(),
                        ScreenKey::Of<keys::DailyChallengeCalendar>()}) {
        screens->ShowScreen(screen);
        EXPECT_FALSE(order->CheckOnDialogsOpen()) << screen.Name();
        screens->HideScreen(screen);
        EXPECT_TRUE(order->CheckOnDialogsOpen()) << screen.Name() << " hidden";
    }
}

}  // namespace
}  // namespace tessaline::screens
