// The field's features in the running game: the screens beside the field, the wait for the gameplay screen
// and the haptic feedback, over the app's screen flow and haptic service.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ports/flow/i_popup_order_service.hpp"
#include "app/content/screen_keys.hpp"
#include "app/states/recording_screen_flow.hpp"
#include "game/core/field/game_field_features.hpp"
#include "support/engine/engine_driver.hpp"

namespace tessaline::game::field {
namespace {

namespace keys = app::content::screen_keys;
using app::content::ScreenKey;

struct RecordingHaptic : app::device::IHapticService {
    std::vector<app::device::HapticType> played;
    void Initialize() override {}
    bool SettingsVibrateState() override { return true; }
    void Play(app::device::HapticType type) override { played.push_back(type); }
    void SetHapticState(bool) override {}
};

struct AlwaysReady : IPlusButtonInterstitialTickableService {
    bool IsReady() override { return true; }
};

struct Order : app::ports::flow::IPopupOrderService {
    bool open = true;
    engine::tasks::Task<void> TryToShowPopups() override { co_return; }
    bool CheckOnDialogsOpen() const override { return open; }
};

// The ads and the level analytics are not reached by these cases.
class GameFieldFeaturesTest : public ::testing::Test {
protected:
    std::shared_ptr<app::states::RecordingScreenFlow> screens = std::make_shared<app::states::RecordingScreenFlow>();
    std::shared_ptr<RecordingHaptic> haptic = std::make_shared<RecordingHaptic>();
    std::shared_ptr<Order> order = std::make_shared<Order>();
    GameFieldFeatures features{
        screens, haptic, std::make_shared<AlwaysReady>(), nullptr, nullptr, order, nullptr, nullptr, nullptr, nullptr};
    tessaline::testing::EngineDriver driver;
};

// Which screens take the input is the popup order's answer (tested with it); the field only asks it.
TEST_F(GameFieldFeaturesTest, TheFieldTakesInputExactlyWhenThePopupOrderSaysNoDialogIsOpen) {
    // A popup over the field as the screen flow sees it is not the field's own business.
    screens->ShowScreen<keys::PauseDialog>();
    EXPECT_TRUE(features.DialogsClosed());
    order->open = false;
    EXPECT_FALSE(features.DialogsClosed());
}

// The wait holds a copy of the screen flow: ending it must give that copy back exactly once.
TEST_F(GameFieldFeaturesTest, TheWaitForTheGameplayScreenEndsWhenItIsShownAndLeavesTheScreenFlowAlone) {
    const long owners = screens.use_count();
    for (int round = 0; round < 3; ++round) {
        auto wait = features.WaitForGameplayScreen({});
        driver.RunFrames(3);
        EXPECT_FALSE(wait.IsCompleted());
        screens->ShowScreen<keys::GameplayUi>();
        driver.RunFrames(1);
        EXPECT_TRUE(wait.IsCompleted());
        screens->HideScreen<keys::GameplayUi>();
    }
    EXPECT_EQ(screens.use_count(), owners);
}

TEST_F(GameFieldFeaturesTest, ASelectionPlaysTheRigidImpact) {
    features.Haptic();
    EXPECT_EQ(haptic->played, std::vector<app::device::HapticType>{app::device::HapticType::RigidImpact});
    EXPECT_TRUE(features.InterstitialIsReady());
}

}  // namespace
}  // namespace tessaline::game::field
