/*
 * Drives the screen service through a simulated frame loop and checks its registry of shown
 * screens, the count of live screen objects and the show and hide counters kept by the screens. A
 * first show has to load a template, so tests start it as a task and run frames until the task
 * completes or the registry changes. A hide takes effect in the registry at once while the object
 * goes away in a later frame, so object counts after a hide are read only once frames have run.
 */
#include <gtest/gtest.h>

#include "foundation/ui_core/test_screens.hpp"

namespace ui_core_test {
namespace {

using tessaline::engine::tasks::Task;

// Drops the result of a task so that shows of different screen classes fit one function type in a
// table. The co_await passes a fault on, so the wrapper faults whenever the inner task does.
template <class T>
Task<void> Discard(Task<T> task) {
    co_await task;
}

TEST_F(ScreenTest, ShowingAShownClassReturnsItUnchangedAndDropsThePayload) {
    auto* first = ShowNow<TestScreen>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->shows, 1);

    // Animation is requested on purpose: a restarted fade would leave the alpha below 1, and the
    // task has to be complete before any frame runs.
    auto again = Ui().ShowScreenAsync<TestScreen>(true);
    ASSERT_TRUE(again.IsCompleted());
    EXPECT_EQ(again.Result(), first);
    EXPECT_EQ(first->shows, 1);
    EXPECT_FLOAT_EQ(first->GetAlpha(), 1.f);

    auto* payloaded = ShowNow<PayloadScreen>();
    ASSERT_NE(payloaded, nullptr);
    auto withPayload = Ui().ShowScreenAsync<PayloadScreen, std::string>("dropped", false);
    ASSERT_TRUE(withPayload.IsCompleted());
    EXPECT_EQ(withPayload.Result(), payloaded);
    EXPECT_TRUE(payloaded->payloads.empty());
    // The frames give a stray second instance time to appear before the count is taken; two
    // classes were shown, so two objects are right.
    h.Frames(2);
    EXPECT_EQ(ScreenObjects(), 2u);
}

TEST_F(ScreenTest, APayloadReachesANewScreen) {
    auto task = Ui().ShowScreenAsync<PayloadScreen, std::string>("level 7", false);
    h.driver.RunUntil([&] { return task.IsCompleted(); });
    ASSERT_TRUE(task.IsCompletedSuccessfully());
    EXPECT_EQ(task.Result()->payloads, std::vector<std::string>{"level 7"});
}

TEST_F(ScreenTest, FirstShowReturnsBeforeTheScreenExistsACachedOneRegistersAtOnce) {
    // No template is cached yet, so the call returns with its load pending, and neither the
    // registry nor the object count changes until frames run.
    Ui().ShowScreen<TestScreen>(false);
    EXPECT_FALSE(Ui().IsScreenShown<TestScreen>());
    EXPECT_EQ(ScreenObjects(), 0u);
    h.driver.RunUntil([&] { return Ui().IsScreenShown<TestScreen>(); });
    Ui().HideScreen<TestScreen>(false);
    h.Frames(1);

    Ui().ShowScreen<TestScreen>(false);  // the template is cached now
    auto* screen = Shown<TestScreen>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->shows, 1);

    Ui().ShowScreen<OtherScreen>(true);
    // Preloading fills the template cache without showing anything, which is what lets the
    // animated show below register before it returns.
    Ui().PreloadScreenAsync<DerivedScreen>();
    h.driver.RunUntil([&] { return h.factory->IsCached(typeid(DerivedScreen)); });
    Ui().ShowScreen<DerivedScreen>(true);
    auto* animated = Shown<DerivedScreen>();
    ASSERT_NE(animated, nullptr) << "registered while its fade-in has not begun";
    // On this path the show counter rises only after the fade, so a registered screen can still
    // have 0 shows and be fully transparent.
    EXPECT_EQ(animated->shows, 0);
    EXPECT_FLOAT_EQ(animated->GetAlpha(), 0.f);
}

TEST_F(ScreenTest, HidingAClassThatIsNotShownChangesNothing) {
    auto* shown = ShowNow<TestScreen>();
    auto hide = Ui().HideScreenAsync<OtherScreen>(true);
    EXPECT_TRUE(hide.IsCompletedSuccessfully());
    EXPECT_EQ(Shown<TestScreen>(), shown);
    EXPECT_EQ(shown->hides, 0);

    Ui().HideAllScreens(false);
    Ui().HideAllScreens(true);  // empty registry
    EXPECT_TRUE(Ui().ShownScreens().empty());
}

TEST_F(ScreenTest, RegistryKeysAreExactClasses) {
    auto* derived = ShowNow<DerivedScreen>();
    ASSERT_NE(derived, nullptr);
    EXPECT_FALSE(Ui().IsScreenShown<TestScreen>());
    EXPECT_TRUE(Ui().IsScreenShown<DerivedScreen>());
    // DerivedScreen can be cast to TestScreen, yet a hide looks for the exact class, so this call
    // finds nothing and leaves the derived screen alone.
    Ui().HideScreen<TestScreen>(false);
    EXPECT_TRUE(Ui().IsScreenShown<DerivedScreen>());
    EXPECT_EQ(derived->hides, 0);

    auto* base = ShowNow<TestScreen>();
    EXPECT_NE(static_cast<TestScreen*>(derived), base);
    EXPECT_EQ(Ui().ShownScreens().size(), 2u);
}

TEST_F(ScreenTest, HideUnregistersAtOnceAndAShowDuringTheFadeOutMakesANewInstance) {
    auto* old = ShowNow<TestScreen>();
    for (bool animate : {true, false}) {
        SCOPED_TRACE(animate);
        old = ShowNow<TestScreen>();
        Ui().HideScreen<TestScreen>(animate);
        EXPECT_FALSE(Ui().IsScreenShown<TestScreen>());
        // An animated hide runs the hide callback after the fade, so the counter is still 0 here;
        // without animation it has already run. The counter must be read before frames are
        // stepped, because the object is gone once the count drops to 0.
        EXPECT_EQ(old->hides, animate ? 0 : 1);
        h.driver.RunUntil([&] { return ScreenObjects() == 0; });
    }
    old = ShowNow<TestScreen>();
    Ui().HideScreen<TestScreen>(true);
    // Five frames start the fade-out without finishing it, so the old instance is still alive when
    // the class is shown again.
    h.Frames(5);
    auto* fresh = ShowNow<TestScreen>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(ScreenObjects(), 2u) << "the old one still fades out";
    // This handle tests false once the object is destroyed, which a raw pointer cannot tell. It
    // has to be taken while the old screen still exists.
    tessaline::engine::scene::ObjectPtr<TestScreen> oldAlive = old;
    EXPECT_TRUE(h.driver.RunUntil([&] { return !oldAlive; }));
    EXPECT_EQ(ScreenObjects(), 1u);
    EXPECT_EQ(Shown<TestScreen>(), fresh);
}

TEST_F(ScreenTest, HideAllWithoutAnimationEmptiesTheRegistryAndReportsDialogResults) {
    ShowNow<TestScreen>();
    auto* dialog = ShowNow<TestDialog>();
    auto* other = ShowNow<OtherScreen>();
    // Hiding the test screen also hides the other one: the snapshot must skip it.
    Shown<TestScreen>()->onHide = [this] { Ui().HideScreen<OtherScreen>(false); };
    Ui().HideAllScreens(false);
    EXPECT_TRUE(Ui().ShownScreens().empty());
    // The dialog has reported its result by the time the call returns, and hiding it this way
    // counts as a confirm, not a cancel.
    EXPECT_EQ(dialog->confirms, 1);
    EXPECT_EQ(dialog->cancels, 0);
    // The one hide comes from the callback; a second one made from the snapshot would raise this
    // to 2.
    EXPECT_EQ(other->hides, 1);
    EXPECT_TRUE(h.driver.UnobservedErrors().empty());
    h.Frames(1);
    EXPECT_EQ(ScreenObjects(), 0u);
}

TEST_F(ScreenTest, OverlappingFirstShowsGiveOneInstance) {
    // Both calls start before any frame runs, so the second finds neither a shown screen nor a
    // cached template. It has to share the pending load: one load, one instance and the same
    // result for both, although they differ in animation.
    auto first = Ui().ShowScreenAsync<TestScreen>(false);
    auto second = Ui().ShowScreenAsync<TestScreen>(true);
    h.driver.RunUntil([&] { return first.IsCompleted() && second.IsCompleted(); });
    ASSERT_TRUE(first.IsCompletedSuccessfully());
    ASSERT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_EQ(first.Result(), second.Result());
    EXPECT_EQ(h.factory->LoadCount(), 1);
    h.Frames(1);
    EXPECT_EQ(ScreenObjects(), 1u);
}

TEST_F(ScreenTest, ACreationErrorReachesTheCallerAndRegistersNothing) {
    struct Case {
        const char* what;
        std::function<Task<void>()> show;
        int loadsAfterSecondTry;
    };
    // No key: one empty entry is cached, no load is made. A failed load caches nothing: each show loads
    // again.
    const Case cases[] = {
        {"no key", [this] { return Discard(Ui().ShowScreenAsync<NoKeyScreen>()); }, 0},
        {"failed load", [this] { return Discard(Ui().ShowScreenAsync<BrokenScreen>()); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected number is the growth over both attempts, so loads made by the earlier case
        // do not count.
        const int loadsBefore = h.factory->LoadCount();
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto task = c.show();
            h.driver.RunUntil([&] { return task.IsCompleted(); });
            EXPECT_TRUE(task.IsFaulted());
            EXPECT_NE(task.Exception(), nullptr);
            EXPECT_TRUE(Ui().ShownScreens().empty());
        }
        EXPECT_EQ(h.factory->LoadCount() - loadsBefore, c.loadsAfterSecondTry);
    }
    h.Frames(1);
    EXPECT_EQ(ScreenObjects(), 0u);

    // The forms that do not wait hand the error to the unobserved-error handler.
    Ui().ShowScreen<NoKeyScreen>();
    h.Frames(1);
    // Exactly one error also shows that the faulted tasks above, whose exceptions were read, were
    // not reported as unobserved.
    EXPECT_EQ(h.driver.UnobservedErrors().size(), 1u);
}

TEST_F(ScreenTest, ShowByPrototypeRunsOnShowAtOnceShowAsyncAfterTheFade) {
    // The template is parsed here, so the show needs no load and can register the screen before it
    // returns.
    auto prototype = tessaline::engine::scene::ObjectTemplate::ParseText(ScreenTemplate("OtherScreen"), "OtherScreen");
    Ui().ShowScreenByPrototype<OtherScreen>(*prototype, true);
    auto* byPrototype = Shown<OtherScreen>();
    ASSERT_NE(byPrototype, nullptr);
    // Showing by prototype runs the show callback first and fades afterwards: one show while the
    // alpha is still below 1. The async form further down has the reverse order.
    EXPECT_EQ(byPrototype->shows, 1);
    EXPECT_LT(byPrototype->GetAlpha(), 1.f);
    Ui().ShowScreenByPrototype<OtherScreen>(*prototype, true);  // shown: nothing happens
    EXPECT_EQ(h.ScreenParent().GetChildCount(), 1u);

    auto task = Ui().ShowScreenAsync<TestScreen>(true);
    h.driver.RunUntil([&] { return Shown<TestScreen>() != nullptr; });
    auto* async = Shown<TestScreen>();
    // Two frames get the fade going, so the alpha is above 0 while the show counter has not moved
    // yet.
    h.Frames(2);
    EXPECT_EQ(async->shows, 0);
    EXPECT_GT(async->GetAlpha(), 0.f);
    h.driver.RunUntil([&] { return task.IsCompleted(); });
    EXPECT_EQ(async->shows, 1);
    EXPECT_FLOAT_EQ(async->GetAlpha(), 1.f);
}

TEST_F(ScreenTest, FadesPassToTheOverlay) {
    auto* fade = h.Service().Fade();
    ASSERT_NE(fade, nullptr);
    bool done = false;
    Ui().FadeIn(std::nullopt, 0.1f, [&] { done = true; });
    // The image must be visible as soon as the call returns, before any frame; the callback is
    // checked only after frames have run.
    EXPECT_TRUE(fade->IsImageShown());
    h.driver.RunFor(200);
    EXPECT_TRUE(done);
    Ui().FadeOut();
    h.driver.RunFor(700);
    EXPECT_FALSE(fade->IsImageShown());
}

}  // namespace
}  // namespace ui_core_test
