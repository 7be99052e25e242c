/*
 * Checks the skip button's warn-then-confirm sequence against a stub background, and the
 * placeholder substitution of FormatArg. The stub keeps the cancel action the button hands over,
 * so the test can play a tap on the background by calling it.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene.hpp"
#include "screens/controls/localized_text.hpp"
#include "screens/controls/small_controls.hpp"

namespace tessaline::screens {
namespace {

struct Background : ISkipBackgroundButton {
    void SetBackGroundButton(bool enabled, std::function<void()> action) override {
        on = enabled;
        cancel = enabled ? std::move(action) : nullptr;
    }
    bool on = false;
    std::function<void()> cancel;
};

TEST(SkipLevelButton, WarnsFirstAndSkipsOnceOnTheSecondTap) {
    engine::scene::Scene scene;
    auto& object = scene.CreateObject("skip");
    auto& warning = scene.CreateObject("warning", &object);
    auto& skip = object.AddComponent<SkipLevelButton>();
    skip.warningMessage = &warning;
    Background background;
    int skipped = 0;
    skip.Initialize([&] { ++skipped; }, &background);
    skip.Refresh();
    EXPECT_FALSE(warning.IsActiveSelf());

    // Tap, then the background: the warning goes, nothing is skipped.
    skip.OnSkipClick();
    EXPECT_TRUE(warning.IsActiveSelf());
    EXPECT_TRUE(background.on);
    background.cancel();
    EXPECT_FALSE(warning.IsActiveSelf());
    EXPECT_FALSE(background.on);
    EXPECT_EQ(skipped, 0);

    // Tap, tap: skipped once; later taps only toggle the warning.
    skip.OnSkipClick();
    skip.OnSkipClick();
    EXPECT_EQ(skipped, 1);
    EXPECT_EQ(skip.State(), SkipLevelButton::SkipState::NoState);
    // These two taps form another full warn-and-confirm pair, so an action that could run again
    // would bring the count to 2.
    skip.OnSkipClick();
    skip.OnSkipClick();
    EXPECT_EQ(skipped, 1);
}

TEST(LocalizedText, FormatFillsEveryPlaceholder) {
    EXPECT_EQ(FormatArg("Lvl {0}", 8), "Lvl 8");
    // The argument contains the placeholder itself: inserted text must not be scanned again, or
    // the replacement would keep finding its own {0}.
    EXPECT_EQ(FormatArg("{0} and {0}", "x{0}"), "x{0} and x{0}");
    EXPECT_EQ(FormatArg("no placeholder", 1), "no placeholder");
}

}  // namespace
}  // namespace tessaline::screens
