/*
 * Drives time, frame and predicate waits, their cancellation, and the main-thread post queue on a
 * scheduler stepped by hand. Track awaits a wait and stores the frame it ended in; FrameOf steps
 * the simulation until that frame is set, so frame numbers carry on from one call to the next
 * within a test. Time moves only through Step, which makes the ending frame an exact, repeatable
 * number. A wait started in frame k resumes in frame k + 1 at the earliest, unless its token is
 * already cancelled.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "frame_sim.hpp"

namespace tessaline::engine::tasks {
namespace {

using test::FrameSim;

// Records the frame a wait ended in, and how.
struct Outcome {
    // Stays -1 while the wait is pending; FrameOf loops on that and the tests read it as "not
    // ended yet".
    std::int64_t frame = -1;
    bool canceled = false;
};

// Turns cancellation into a flag, so the returned task still completes normally. Another kind of
// error leaves before the frame is stored, and out keeps its -1. Both pointers are used after the
// suspension, so their targets must outlive the wait.
Task<void> Track(Task<void> wait, FrameSim* sim, Outcome* out) {
    try {
        co_await std::move(wait);
    } catch (const OperationCanceledException&) {
        out->canceled = true;
    }
    out->frame = sim->Frame();
}

// The result is the absolute frame of sim, not the number of steps taken here. It is -1 when
// maxFrames steps were not enough.
std::int64_t FrameOf(FrameSim& sim, Task<void> wait, int maxFrames = 1000) {
    Outcome out;
    Task<void> t = Track(std::move(wait), &sim, &out);
    for (int i = 0; i < maxFrames && out.frame < 0; ++i) sim.Step();
    return out.frame;
}

TEST(Delay, ResumesOnTheFirstFrameAtOrAfterItsDueTime) {
    // Frame k is at k/60 s; a delay started before the first frame starts at 0.
    struct Case {
        int ms;
        std::int64_t frame;
    };
    // The cases sit on both sides of a frame boundary. Frame 1 is at 16.67 ms, so 16 ms ends there
    // and 17 ms needs frame 2 (33.33 ms). Frame 6 is at exactly 100 ms, so 100 ms is met by
    // equality and 101 ms slips to frame 7. Zero and negative delays still take one frame.
    for (Case c : {Case{0, 1}, Case{-5, 1}, Case{1, 1}, Case{16, 1}, Case{17, 2}, Case{100, 6}, Case{101, 7},
                   Case{500, 30}, Case{1000, 60}}) {
        // A fresh simulation per case restarts the clock at 0, which the expected frames rely on.
        FrameSim sim;
        EXPECT_EQ(FrameOf(sim, Delay(c.ms)), c.frame) << c.ms << " ms";
    }
}

TEST(Delay, StartedMidRunCountsFromThatFramesTime) {
    FrameSim sim;
    sim.Step(1);  // now in frame 1 (t = 16.67 ms)
    // Due at 16,666,667 + 100,000,000 = 116,666,667 ns, which is exactly the stamp of frame 7.
    // Rounding either side differently would move the result to frame 8.
    EXPECT_EQ(FrameOf(sim, Delay(100)), 7);
    // Delay(0) started inside a frame still waits for the next one.
    EXPECT_EQ(FrameOf(sim, Delay(0)), 8);
}

TEST(Delay, ScaledFollowsTheTimeScaleUnscaledDoesNot) {
    FrameSim sim;
    sim.timeScale = 0.5;
    Outcome scaled, unscaled, real;
    Task<void> a = Track(Delay(100), &sim, &scaled);
    Task<void> b = Track(Delay(100, {}, DelayType::Unscaled), &sim, &unscaled);
    Task<void> c = Track(Delay(100, {}, DelayType::Realtime), &sim, &real);
    for (int i = 0; i < 20; ++i) sim.Step();
    // Unscaled and realtime delays reach 100 ms in frame 6. At half speed the scaled clock gains
    // about 8.33 ms a frame, so it stands near 91.7 ms in frame 11 and passes 100 ms in frame 12.
    EXPECT_EQ(unscaled.frame, 6);
    EXPECT_EQ(real.frame, 6);
    EXPECT_EQ(scaled.frame, 12);

    // With a scale of 0 the scaled clock stands still, so even a 10 ms delay is pending after 100
    // frames.
    sim.timeScale = 0.0;
    Outcome paused;
    Task<void> d = Track(Delay(10), &sim, &paused);
    sim.Step(100);
    EXPECT_EQ(paused.frame, -1);
}

TEST(FrameWaits, NextFrameDelayFrameAndPredicates) {
    FrameSim sim;
    // The expected frames chain: 1, then 1 + 3 = 4. DelayFrame(0) still costs a frame, giving 5.
    EXPECT_EQ(FrameOf(sim, NextFrame()), 1);
    EXPECT_EQ(FrameOf(sim, DelayFrame(3)), 4);
    EXPECT_EQ(FrameOf(sim, DelayFrame(0)), 5);

    // A predicate already true is still first checked on the next frame.
    EXPECT_EQ(FrameOf(sim, WaitUntil([] { return true; })), 6);

    int polls = 0;
    bool flag = false;
    Outcome out;
    Task<void> t = Track(WaitUntil([&] {
                             ++polls;
                             return flag;
                         }),
                         &sim, &out);
    // Starting the wait must not call the predicate; the first poll belongs to frame 7.
    EXPECT_EQ(polls, 0);
    sim.Step(3);
    EXPECT_EQ(polls, 3);  // once per frame
    flag = true;
    sim.Step();
    EXPECT_EQ(out.frame, 10);
    sim.Step(2);
    // Polling stops once the predicate has returned true: three false polls in frames 7 to 9, the
    // true one in frame 10, none in 11 and 12.
    EXPECT_EQ(polls, 4);

    bool busy = true;
    Outcome whileOut;
    // Started in frame 12 and held through 13 and 14, so the first false poll comes in frame 15.
    Task<void> w = Track(WaitWhile([&] { return busy; }), &sim, &whileOut);
    sim.Step(2);
    busy = false;
    sim.Step();
    EXPECT_EQ(whileOut.frame, 15);
}

TEST(FrameWaits, ThrowingPredicateEndsTheWaitWithItsError) {
    FrameSim sim;
    // The exception is stored in the task and does not escape from Step; Result() rethrows it.
    Task<void> t = WaitUntil([]() -> bool { throw FormatException("pred"); });
    sim.Step();
    ASSERT_TRUE(t.IsFaulted());
    EXPECT_THROW(t.Result(), FormatException);
}

TEST(FrameWaits, WaitsStartedInTheTaskPhaseWaitForTheNextFrame) {
    FrameSim sim;
    std::vector<std::int64_t> frames;
    // The state goes in as pointer parameters because a coroutine copies its parameters into its
    // own frame, while captures would stay in the lambda object.
    auto chain = [](FrameSim* sim, std::vector<std::int64_t>* frames) -> Task<void> {
        for (int i = 0; i < 3; ++i) {
            co_await NextFrame();
            frames->push_back(sim->Frame());
        }
    };
    // Resuming in frame 1 starts the second wait inside that same task phase. It must not be
    // served in the same pass, or one Step would push several entries.
    Task<void> t = chain(&sim, &frames);
    sim.Step(3);
    EXPECT_EQ(frames, (std::vector<std::int64_t>{1, 2, 3}));
}

TEST(FrameWaits, ResumeInStartOrder) {
    FrameSim sim;
    std::vector<int> order;
    auto one = [](Task<void> w, std::vector<int>* order, int id) -> Task<void> {
        co_await std::move(w);
        order->push_back(id);
    };
    // Waits of different kinds that end in the same frame resume in the order they were started,
    // whatever their due times. Delay(50) meets frame 3 at exactly 50 ms and precedes
    // DelayFrame(3) because it began first.
    Task<void> a = one(Delay(50), &order, 1);                       // frame 3
    Task<void> b = one(DelayFrame(3), &order, 2);                   // frame 3
    Task<void> c = one(WaitUntil([] { return true; }), &order, 3);  // frame 1
    Task<void> d = one(Delay(33), &order, 4);                       // frame 2
    Task<void> e = one(NextFrame(), &order, 5);                     // frame 1
    sim.Step();
    EXPECT_EQ(order, (std::vector<int>{3, 5}));
    sim.Step();
    EXPECT_EQ(order, (std::vector<int>{3, 5, 4}));
    sim.Step();
    EXPECT_EQ(order, (std::vector<int>{3, 5, 4, 1, 2}));
}

TEST(Cancellation, CancelledWaitsEndWithOperationCanceled) {
    FrameSim sim;
    CancellationTokenSource cts;
    Outcome delay, frame, pred;
    Task<void> a = Track(Delay(10000, cts.Token()), &sim, &delay);
    Task<void> b = Track(DelayFrame(100, cts.Token()), &sim, &frame);
    Task<void> c = Track(WaitUntil([] { return false; }, cts.Token()), &sim, &pred);
    sim.Step(2);
    // Cancel() only marks the token here; the three waits end in the task phase of frame 3 and
    // leave the scheduler's pending list.
    cts.Cancel();
    EXPECT_EQ(delay.frame, -1);  // noticed in the task phase
    sim.Step();
    for (Outcome* o : {&delay, &frame, &pred}) {
        EXPECT_TRUE(o->canceled);
        EXPECT_EQ(o->frame, 3);
    }
    EXPECT_EQ(sim.Sched().PendingCount(), 0u);

    // An awaiting task that does not catch ends cancelled, and is not reported as an error.
    CancellationTokenSource cts2;
    auto plain = [](CancellationToken t) -> Task<int> {
        co_await Delay(1000, t);
        co_return 1;
    };
    // The cancellation thrown at the co_await leaves the body uncaught, which makes the outer task
    // cancelled, not faulted. That is why Forget() reports nothing.
    Task<int> p = plain(cts2.Token());
    sim.Step();
    cts2.Cancel();
    sim.Step();
    EXPECT_TRUE(p.IsCanceled());
    EXPECT_THROW(p.Result(), OperationCanceledException);
    p.Forget();
    EXPECT_TRUE(sim.errors.empty());
}

TEST(Cancellation, AlreadyCancelledTokenEndsTheWaitAtOnce) {
    FrameSim sim;
    CancellationTokenSource cts;
    cts.Cancel();
    // The task comes back finished without being queued, so no step is needed.
    Task<void> t = Delay(10, cts.Token());
    EXPECT_TRUE(t.IsCanceled());
    EXPECT_EQ(sim.Sched().PendingCount(), 0u);
}

TEST(Scheduler, DestroyingItCancelsPendingWaits) {
    auto errors = std::make_shared<std::vector<std::string>>();
    // The handler shares ownership of the list, so it does not depend on the lifetime of this
    // function's locals. There is no FrameSim here to install or restore a handler.
    auto prev = SetUnobservedErrorHandler([errors](std::exception_ptr e) { errors->push_back(DescribeException(e)); });
    // Declared outside the block so that its final state can be read once the scheduler is gone.
    Task<void> held;
    bool retried = false;
    {
        Scheduler s;
        Scheduler::Scope scope(s);
        held = Delay(1000);
        // A task that catches the cancellation and waits again ends at once during the shutdown.
        auto stubborn = [](bool* retried) -> Task<void> {
            try {
                co_await Delay(1000);
            } catch (const OperationCanceledException&) {
                *retried = true;
            }
            co_await NextFrame();
        };
        stubborn(&retried).Forget();
        EXPECT_EQ(Scheduler::Current(), &s);
    }
    EXPECT_EQ(Scheduler::Current(), nullptr);
    EXPECT_TRUE(held.IsCanceled());
    EXPECT_TRUE(retried);
    EXPECT_TRUE(errors->empty()) << (errors->empty() ? "" : errors->front());
    // Without a scheduler a wait fails clearly.
    Task<void> orphan = NextFrame();
    EXPECT_TRUE(orphan.IsFaulted());
    EXPECT_THROW(orphan.Result(), InvalidOperationException);
    SetUnobservedErrorHandler(prev);
}

TEST(MainThread, PostsFromOtherThreadsRunInTheTaskPhaseInOrder) {
    FrameSim sim;
    // The post queue is reached through static calls, not through sim, so leftovers from an
    // earlier test could run in this one's first step.
    MainThread::DiscardPending();
    std::vector<int> seen;
    std::atomic<bool> wrongThread{false};
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            MainThread::Post([&, i] {
                if (!MainThread::IsMainThread()) wrongThread = true;
                seen.push_back(i);
            });
    });
    // After the join all 100 posts are queued, yet seen is still empty: posting never runs the
    // callback on the worker. The plain vector needs no lock because the callbacks run inside
    // Step.
    worker.join();
    EXPECT_TRUE(seen.empty());
    sim.Step();
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(seen[i], i);
    EXPECT_FALSE(wrongThread);

    // A throwing post is reported; the next ones still run. A post made while running waits a frame.
    int after = 0;
    MainThread::Post([] { throw FormatException("post"); });
    MainThread::Post([&] {
        ++after;
        MainThread::Post([&] { ++after; });
    });
    // Only the outer post counts in this step, giving 1. Its nested post waits for the next step,
    // so a callback that keeps posting cannot hold up a frame.
    sim.Step();
    EXPECT_EQ(after, 1);
    EXPECT_EQ(sim.errors, std::vector<std::string>{"System.FormatException: post"});
    sim.Step();
    EXPECT_EQ(after, 2);
}

TEST(MainThread, PostResumesAWaitingTaskThroughACompletionSource) {
    FrameSim sim;
    TaskCompletionSource<int> tcs;
    auto waiter = [](Task<int> t, FrameSim* sim) -> Task<std::int64_t> {
        int v = co_await t;
        EXPECT_EQ(v, 42);
        co_return sim->Frame();
    };
    // The waiter suspends at once, since tcs has no result yet. The post sets it in the task phase
    // of frame 1 and the waiter resumes in that same frame, so it returns 1.
    Task<std::int64_t> w = waiter(tcs.GetTask(), &sim);
    // The worker hands over a plain value; the completion source itself stays on the main thread.
    std::thread worker([&tcs] {
        int result = 42;
        MainThread::Post([&tcs, result] { tcs.TrySetResult(result); });
    });
    worker.join();
    sim.Step();
    EXPECT_EQ(w.Result(), 1);
}

}  // namespace
}  // namespace tessaline::engine::tasks
