#include <gtest/gtest.h>

#include <memory>

#include "engine/tasks/tasks.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/tween/tween_task.hpp"

namespace tw = tessaline::engine::tween;
namespace tasks = tessaline::engine::tasks;

namespace {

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
    manager.Update(0.125f, 0.125f);
    EXPECT_EQ(resumed, 0);
    manager.Update(0.125f, 0.125f);
    EXPECT_EQ(resumed, 1);
    EXPECT_FLOAT_EQ(seen, 1.0f);
    EXPECT_TRUE(waiter.IsCompletedSuccessfully());
}

TEST(TweenAwait, KilledOrFinishedTweensReleaseTheAwaiter) {
    tw::TweenManager manager;
    float value = 0.0f, seen = -1.0f;
    int resumed = 0;
    auto owner = std::make_shared<int>(0);
    auto linked = manager.To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 10.0f);
    linked->SetLink(std::weak_ptr<int>(owner));
    auto waiter = AwaitThenMark(linked, &resumed, &seen, &value);
    manager.Update(0.125f, 0.125f);
    owner.reset();
    manager.Update(0.125f, 0.125f);
    EXPECT_EQ(resumed, 1);

    auto late = AwaitThenMark(linked, &resumed, &seen, &value);  // already over: no suspension
    EXPECT_EQ(resumed, 2);
    EXPECT_TRUE(late.IsCompletedSuccessfully());
}

TEST(TweenAwait, DestroyedManagerReleasesTheAwaiter) {
    int resumed = 0;
    float value = 0.0f, seen = 0.0f;
    tasks::Task<void> waiter;
    {
        tw::TweenManager manager;
        auto t = manager.To([&] { return value; }, [&](float v) { value = v; }, 1.0f, 10.0f);
        waiter = AwaitThenMark(t, &resumed, &seen, &value);
    }
    EXPECT_TRUE(waiter.IsCompletedSuccessfully());
    EXPECT_EQ(resumed, 1);
    EXPECT_FLOAT_EQ(seen, 0.0f);
}

}  // namespace
