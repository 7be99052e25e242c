/*
 * Checks how a tween's life ends for those who depend on it: tasks awaiting it, objects it is
 * linked to, and the frame loop that drives it. The awaiting tests need no task scheduler, since
 * the manager resumes the awaiter from its own Update or destructor. Completion, a dead link and a
 * destroyed manager all release the awaiter normally, without an exception. The last two tests
 * drive tweens through a frame loop and link one to a scene component.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/tasks/tasks.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/tween/tween_task.hpp"

namespace tw = tessaline::engine::tween;
namespace tasks = tessaline::engine::tasks;

namespace {

// The value is copied at the moment of resumption, which shows what the tween had written by then.
// The pointers are used after the suspension, so their targets must outlive the await.
tasks::Task<void> AwaitThenMark(tw::TweenPtr tween, int* resumed, float* seenValue, const float* value) {
    co_await tw::AwaitCompletion(tween);
    ++*resumed;
    *seenValue = *value;
}

TEST(TweenAwait, ResumesInTheFrameTheTweenCompletes) {
    tw::TweenManager manager;
    float value = 0.0f, seen = -1.0f;
    int resumed = 0;
    auto t = manager.To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.25f);
    auto waiter = AwaitThenMark(t, &resumed, &seen, &value);
    // 0.125 and 0.25 are exact in binary, so two updates add up to precisely the duration and the
    // second one completes the tween.
    manager.Update(0.125f, 0.125f);
    EXPECT_EQ(resumed, 0);
    manager.Update(0.125f, 0.125f);
    EXPECT_EQ(resumed, 1);
    // The end value has to be written before the awaiter resumes; the other order would record an
    // older one.
    EXPECT_FLOAT_EQ(seen, 1.0f);
    EXPECT_TRUE(waiter.IsCompletedSuccessfully());
}

TEST(TweenAwait, KilledOrFinishedTweensReleaseTheAwaiter) {
    tw::TweenManager manager;
    float value = 0.0f, seen = -1.0f;
    int resumed = 0;
    auto owner = std::make_shared<int>(0);
    auto linked = manager.To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 10.0f);
    // The link watches the owner through a weak_ptr and does not keep it alive.
    linked->SetLink(std::weak_ptr<int>(owner));
    auto waiter = AwaitThenMark(linked, &resumed, &seen, &value);
    manager.Update(0.125f, 0.125f);
    owner.reset();
    // Only 0.25 s of the 10 s have passed, so it is the expired link that ends the tween and lets
    // the awaiter go.
    manager.Update(0.125f, 0.125f);
    EXPECT_EQ(resumed, 1);

    auto late = AwaitThenMark(linked, &resumed, &seen, &value);  // already over: no suspension
    EXPECT_EQ(resumed, 2);
    EXPECT_TRUE(late.IsCompletedSuccessfully());
}

TEST(TweenAwait, DestroyedManagerReleasesTheAwaiter) {
    int resumed = 0;
    float value = 0.0f, seen = 0.0f;
    // Outlives the manager, so its state can be checked after the destructor has run.
    tasks::Task<void> waiter;
    {
        tw::TweenManager manager;
        auto t = manager.To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 10.0f);
        waiter = AwaitThenMark(t, &resumed, &seen, &value);
    }
    EXPECT_TRUE(waiter.IsCompletedSuccessfully());
    EXPECT_EQ(resumed, 1);
    // No update ran, so value is still 0: releasing the awaiter does not jump the tween to its end
    // value of 1.
    EXPECT_FLOAT_EQ(seen, 0.0f);
}

}  // namespace

#include "engine/loop/frame_loop.hpp"
#include "engine/tween/tween_loop.hpp"

namespace {

TEST(TweenLoop, TheTweenPhaseAdvancesByTheFrameDeltas) {
    namespace loop = tessaline::engine::loop;
    auto clock = std::make_unique<loop::ManualFrameClock>();
    // Eight frames per second make each frame 0.125 s, a quarter of the 0.5 s tweens below.
    clock->SetFramesPerSecond(8);
    loop::FrameLoop frameLoop(std::move(clock));
    tw::TweenManager manager;
    auto hook = tw::AttachToLoop(manager, frameLoop);
    float scaled = 0.0f, unscaled = 0.0f;
    // Linear easing makes the value equal to the elapsed fraction, so the checks can be worked out
    // by hand. The manager keeps both tweens running although their handles are dropped.
    manager.To([&] { return scaled; }, [&](float v) { scaled = v; }, 1.0f, 0.5f)->SetEase(tw::Ease::Linear);
    manager.To([&] { return unscaled; }, [&](float v) { unscaled = v; }, 1.0f, 0.5f)
        ->SetEase(tw::Ease::Linear)
        .SetUpdate(tw::UpdateType::Unscaled);
    frameLoop.RunFrame();
    frameLoop.RunFrame();
    // Two frames give 0.25 s of 0.5 s, so both tweens are half way. With the time scale at 0 the
    // next two frames add nothing to the scaled one, while the unscaled one reaches 1.
    EXPECT_NEAR(scaled, 0.5f, 1e-4);
    frameLoop.GetTime().SetTimeScale(0.0f);
    frameLoop.RunFrame();
    frameLoop.RunFrame();
    EXPECT_NEAR(scaled, 0.5f, 1e-4);
    EXPECT_NEAR(unscaled, 1.0f, 1e-4);
}

}  // namespace

#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/canvas_group.hpp"

namespace {

TEST(TweenLink, ATweenLinkedToASceneComponentDiesWithItsObject) {
    tw::TweenManager manager;
    tessaline::engine::scene::Scene scene;
    auto& object = scene.CreateObject("Fading");
    auto& group = object.AddComponent<tessaline::engine::ui::CanvasGroup>();
    // Both lambdas hold a reference to group, which dangles once the component is destroyed. The
    // link has to end the tween before either is called again.
    auto fade = manager.To([&] { return group.alpha; }, [&](float a) { group.alpha = a; }, 0.0f, 1.0f);
    fade->SetLink(group.GetLifeToken());
    manager.Update(0.125f, 0.125f);
    object.Destroy();
    scene.DestroyPending();  // destruction is deferred to the end of the frame
    // At 0.25 s of a 1 s fade the tween would still be running, so only the dead link explains its
    // end. This update must notice the link before it touches alpha.
    manager.Update(0.125f, 0.125f);
    EXPECT_FALSE(fade->IsActive());
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

}  // namespace
