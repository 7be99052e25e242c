/*
 * Checks how screens, dialogs, the fade overlay and the frame-rate text behave over time, by
 * stepping a manual clock and counting frames. Screens come either straight from the factory
 * through Create, which registers nothing, or from the UI service through ShowNow. Durations are
 * expected as frame counts at 60 frames per second, give or take one for rounding. Objects that
 * die during a test are watched through ObjectPtr, which turns false once the object is gone; a
 * raw pointer could not be tested after that.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/scene/scene.hpp"
#include "foundation/ui_core/fps_tracker.hpp"
#include "foundation/ui_core/test_screens.hpp"

namespace ui_core_test {
namespace {

using tessaline::engine::scene::ObjectPtr;

class ScreenBaseTest : public ScreenTest {
protected:
    // A new screen from the factory, not shown.
    template <class T>
    T* Create() {
        // The first creation of a class has to load its template, which takes frames, so the loop
        // runs until the task completes.
        auto task = h.factory->Create<T>(&h.ScreenParent());
        h.driver.RunUntil([&] { return task.IsCompleted(); });
        return static_cast<T*>(task.Result());
    }
    // Frames run until pred holds (pred checked after each frame); -1 when it never did.
    int FramesUntil(const std::function<bool()>& pred, int max = 600) {
        // The count starts at 1 and pred is first tested after a frame, so a condition that
        // already holds gives 1, not 0. The default limit of 600 frames is 10 seconds. The -1 lies
        // outside the ranges the callers accept, so a timeout fails their checks.
        for (int i = 1; i <= max; ++i) {
            h.Frames(1);
            if (pred()) return i;
        }
        return -1;
    }
};

TEST_F(ScreenBaseTest, AFreshScreenIsTransparentAndUnregisteredShowWithoutAnimationIsSynchronous) {
    auto* screen = Create<TestScreen>();
    EXPECT_FLOAT_EQ(screen->GetAlpha(), 0.f);
    EXPECT_FALSE(Ui().IsScreenShown<TestScreen>());
    // The test template leaves fadeDuration out, so this is the value the class itself starts
    // with.
    EXPECT_FLOAT_EQ(screen->fadeDuration, 0.25f);

    screen->Show(false);
    EXPECT_FLOAT_EQ(screen->GetAlpha(), 1.f);
    EXPECT_EQ(screen->shows, 1);
    EXPECT_EQ(Shown<TestScreen>(), screen);

    screen->Hide(false);
    EXPECT_EQ(screen->hides, 1);
    // Hide(false) only marks the object as destroyed. The scene removes it in a later phase of a
    // frame, and no frame has run yet, so screen can still be read here.
    EXPECT_TRUE(screen->GetSceneObject().IsDestroyed());
    EXPECT_FALSE(Ui().IsScreenShown<TestScreen>());
}

TEST_F(ScreenBaseTest, AnAnimatedHideRunsOnHideAfterTwoFadeDurationsThenDestroys) {
    auto* screen = ShowNow<TestScreen>();
    ObjectPtr<TestScreen> alive = screen;
    const auto start = h.driver.FrameCount();
    std::int64_t hiddenAt = -1;
    // Measured from the frame count taken just before Hide, the same point from which FramesUntil
    // counts, so the two numbers can be compared directly.
    screen->onHide = [&] { hiddenAt = h.driver.FrameCount() - start; };
    screen->Hide(true);
    EXPECT_EQ(screen->hides, 0);
    const int destroyedAt = FramesUntil([&] { return !alive; });
    // 0.5 s at 60 frames per second: frame 30 of the hide, give or take the rounding of the frame times;
    // the object goes at the end of that same frame.
    EXPECT_NEAR(hiddenAt, 30, 1);
    EXPECT_EQ(destroyedAt, hiddenAt);
}

TEST_F(ScreenBaseTest, DialogResultsAreReportedOnceHoweverTheDialogIsHidden) {
    struct Case {
        const char* how;
        std::function<void(TestDialog&)> close;
        // A hide with no earlier answer counts as a confirm. Once an answer is given it stands:
        // Cancel then Confirm gives 0 confirms and 1 cancel.
        int confirms, cancels;
    };
    const Case cases[] = {
        {"Confirm", [](TestDialog& d) { d.Confirm(); }, 1, 0},
        {"Cancel", [](TestDialog& d) { d.Cancel(); }, 0, 1},
        {"Hide", [](TestDialog& d) { d.Hide(true); }, 1, 0},
        {"HideScreen", [this](TestDialog&) { Ui().HideScreen<TestDialog>(); }, 1, 0},
        {"HideAllScreens", [this](TestDialog&) { Ui().HideAllScreens(); }, 1, 0},
        {"Confirm twice",
         [](TestDialog& d) {
             d.Confirm();
             d.Confirm();
         },
         1, 0},
        {"Cancel then Confirm",
         [](TestDialog& d) {
             d.Cancel();
             d.Confirm();
         },
         0, 1},
        {"Confirm then HideAllScreens",
         [this](TestDialog& d) {
             // The dialog has already answered when the second hide arrives without animation;
             // that hide must not report again.
             d.Confirm();
             Ui().HideAllScreens(false);
         },
         1, 0},
        {"Cancel then Hide(false)",
         [](TestDialog& d) {
             d.Cancel();
             d.Hide(false);
         },
         0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        auto* dialog = ShowNow<TestDialog>();
        ASSERT_NE(dialog, nullptr);
        int confirms = 0, cancels = 0;
        // The counters live outside the dialog because its own are destroyed with it, before the
        // results are compared.
        dialog->confirmSink = &confirms;
        dialog->cancelSink = &cancels;
        ObjectPtr<TestDialog> alive = dialog;
        c.close(*dialog);
        // The service forgets the dialog within the closing call, while the object itself lasts
        // until a later frame.
        EXPECT_FALSE(Ui().IsScreenShown<TestDialog>());
        EXPECT_GT(FramesUntil([&] { return !alive; }), 0);
        EXPECT_EQ(confirms, c.confirms);
        EXPECT_EQ(cancels, c.cancels);
    }
}

TEST_F(ScreenBaseTest, AnErrorInOnHideStillDestroysTheScreenAndReachesTheWaiter) {
    for (bool animate : {true, false}) {
        SCOPED_TRACE(animate);
        auto* screen = ShowNow<TestScreen>();
        screen->onHide = [] { throw std::runtime_error("hide failed"); };
        ObjectPtr<TestScreen> alive = screen;
        auto hide = screen->HideAsync(animate);
        h.driver.RunUntil([&] { return hide.IsCompleted(); });
        ASSERT_TRUE(hide.IsFaulted());
        EXPECT_NE(hide.Exception(), nullptr);
        // The task can finish before the scene has removed the object, so one more frame lets the
        // pending destruction run.
        h.Frames(1);
        EXPECT_FALSE(alive);
    }
    auto* screen = ShowNow<TestScreen>();
    screen->onHide = [] { throw std::runtime_error("hide failed"); };
    // The synchronous form has no task to carry the error, so it comes out of the call itself, and
    // the object must be marked destroyed all the same.
    EXPECT_THROW(screen->Hide(false), std::runtime_error);
    EXPECT_TRUE(screen->GetSceneObject().IsDestroyed());
}

class ScreenFadeTest : public ScreenBaseTest {
protected:
    uc::ScreenFade& Fade() { return *h.Service().Fade(); }
};

TEST_F(ScreenFadeTest, FadeInLastsTheDefaultOrTheGivenDuration) {
    struct Case {
        std::optional<float> duration;
        int frames;  // at 60 frames per second
    };
    // With no duration given, about 33 frames are expected, or 0.55 s; 2 s gives 2 * 60 = 120 and
    // 0.5 s gives 30. The cases share one overlay, so the later ones begin with it already fully
    // shown.
    for (const auto& c : {Case{std::nullopt, 33}, Case{2.f, 120}, Case{0.5f, 30}}) {
        SCOPED_TRACE(c.frames);
        bool done = false;
        Ui().FadeIn(std::nullopt, c.duration, [&] { done = true; });
        EXPECT_TRUE(Fade().BlocksInput());
        EXPECT_NEAR(FramesUntil([&] { return done; }), c.frames, 1);
        EXPECT_FLOAT_EQ(Fade().GetAlpha(), 1.f);
        EXPECT_FALSE(Fade().BlocksInput()) << "input passes once the overlay covers the screen";
        EXPECT_TRUE(Fade().IsImageShown());
    }
}

TEST_F(ScreenFadeTest, ASecondFadeInRestartsAndOnlyItsOwnCompletionRuns) {
    int first = 0, second = 0;
    Ui().FadeIn(std::nullopt, 1.f, [&] { ++first; });
    // 20 of 60 frames leaves the first fade partly done: visible, but with its completion still
    // pending.
    h.Frames(20);
    EXPECT_GT(Fade().GetAlpha(), 0.f);
    Ui().FadeIn(std::nullopt, 1.f, [&] { ++second; });
    // The new fade starts again from transparent instead of carrying on from the alpha already
    // reached.
    EXPECT_FLOAT_EQ(Fade().GetAlpha(), 0.f);
    EXPECT_NEAR(FramesUntil([&] { return second > 0; }), 60, 1);
    // Extra frames give the dropped completion time to run late, which would show up in first.
    h.Frames(5);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    // The awaitable form drops an earlier caller's completion too.
    Ui().FadeIn(std::nullopt, 1.f, [&] { ++first; });
    auto fading = Ui().FadeInAsync(std::nullopt, 0.25f);
    EXPECT_TRUE(Fade().BlocksInput());
    h.driver.RunUntil([&] { return fading.IsCompleted(); });
    EXPECT_TRUE(fading.IsCompletedSuccessfully());
    EXPECT_FALSE(Fade().BlocksInput());
    EXPECT_EQ(first, 0);
}

TEST_F(ScreenFadeTest, FadeOutNeedsAShownImageOrForce) {
    EXPECT_FALSE(Fade().IsImageShown());
    // Nothing is shown, so an unforced fade-out must not make the image appear.
    Ui().FadeOut();
    EXPECT_FALSE(Fade().IsImageShown());
    EXPECT_FLOAT_EQ(Fade().GetAlpha(), 0.f);

    // The last argument forces the fade-out: the image appears at full alpha within the call and
    // is gone after 0.25 * 60 = 15 frames. Input stays open throughout, unlike during a fade-in.
    Ui().FadeOut(tessaline::engine::scene::Color{1, 0, 0, 1}, 0.25f, true);
    EXPECT_TRUE(Fade().IsImageShown());
    EXPECT_FALSE(Fade().BlocksInput());
    EXPECT_FLOAT_EQ(Fade().GetAlpha(), 1.f);
    EXPECT_NEAR(FramesUntil([&] { return !Fade().IsImageShown(); }), 15, 1);
    EXPECT_FLOAT_EQ(Fade().GetAlpha(), 0.f);
}

}  // namespace
}  // namespace ui_core_test

namespace ui_core_test {
namespace {

// Calls Step directly with chosen deltas, so no frame loop or clock is involved.
TEST(FpsTrackerTest, WritesWholeFramesPerSecondOncePerWindow) {
    tessaline::engine::scene::Scene scene;
    auto& object = scene.CreateObject("fps");
    auto& text = object.AddComponent<tessaline::engine::ui::Text>();
    auto& tracker = object.AddComponent<uc::FpsTracker>();
    struct Case {
        float refreshRate;
        int frames;  // that fill the window
        float delta;
        const char* text;
    };
    // A full window of n frames of d seconds gives n / (n d); 0.5 rounds to the even 0.
    for (const auto& c :
         {Case{0.5f, 32, 1.f / 64, "FPS: 64"}, Case{0.5f, 4, 0.125f, "FPS: 8"}, Case{2.f, 1, 2.f, "FPS: 0"}}) {
        tracker.refreshRate = c.refreshRate;
        SCOPED_TRACE(c.text);
        // Cleared so that text from the case before cannot pass for a new write.
        text.SetText("");
        for (int i = 0; i < c.frames; ++i) tracker.Step(c.delta);
        EXPECT_EQ(text.GetText(), "") << "not written while the window fills";
        // The loop has filled the window to exactly refreshRate seconds without a write; the step
        // after that writes the text.
        tracker.Step(c.delta);
        EXPECT_EQ(text.GetText(), c.text);
    }
}

}  // namespace
}  // namespace ui_core_test
