/*
 * Checks completion sources, the WhenAll and WhenAny combinators and cancellation tokens on
 * simulated frames. Time moves only when a test calls Step on its FrameSim, so a test can state
 * the exact frame in which a task ends. Errors that no one takes from a task, and those thrown by
 * cancellation callbacks, are collected in the simulator's error list, and the tests check both
 * that they arrive there and that handled ones do not. The small coroutines at the top give tasks
 * that finish or fail after a chosen number of frames.
 */
#include <gtest/gtest.h>

#include "frame_sim.hpp"

namespace tessaline::engine::tasks {
namespace {

using test::FrameSim;

Task<int> ValueAfter(int frames, int v) {
    co_await DelayFrame(frames);
    co_return v;
}

// The text is taken by value: the coroutine suspends before using it, and a reference could dangle
// by then.
Task<void> FailAfter(int frames, std::string what) {
    co_await DelayFrame(frames);
    throw FormatException(what);
}

TEST(TaskCompletionSource, SetResultResumesAwaitersSynchronously) {
    FrameSim sim;
    TaskCompletionSource<int> tcs;
    int got = 0;
    // Takes what it needs as parameters instead of captures: parameters are copied into the
    // coroutine's frame, while captures would live in the lambda object.
    auto waiter = [](Task<int> t, int* got) -> Task<void> { *got = co_await t; };
    Task<void> w = waiter(tcs.GetTask(), &got);
    // The waiter has started and is suspended at the await, since the source has no result yet.
    EXPECT_EQ(got, 0);
    EXPECT_TRUE(tcs.TrySetResult(9));
    EXPECT_EQ(got, 9);  // no frame needed
    EXPECT_TRUE(w.IsCompletedSuccessfully());
    // The first outcome is final. The Try forms report a later attempt with false, while SetResult
    // throws for it.
    EXPECT_FALSE(tcs.TrySetResult(10));
    EXPECT_FALSE(tcs.TrySetCanceled());
    EXPECT_THROW(tcs.SetResult(11), InvalidOperationException);
    EXPECT_EQ(tcs.GetTask().Result(), 9);
}

TEST(TaskCompletionSource, ErrorsCancellationAndVoid) {
    FrameSim sim;
    TaskCompletionSource<void> done;
    Task<void> t = done.GetTask();
    done.SetResult();
    EXPECT_TRUE(t.IsCompletedSuccessfully());

    TaskCompletionSource<std::string> failing;
    Task<std::string> f = failing.GetTask();
    EXPECT_TRUE(failing.TrySetException(std::make_exception_ptr(FormatException("cb"))));
    EXPECT_TRUE(f.IsFaulted());
    EXPECT_THROW(f.Result(), FormatException);

    TaskCompletionSource<int> canceled;
    canceled.TrySetCanceled();
    EXPECT_TRUE(canceled.GetTask().IsCanceled());
    // An error read through Result and a cancellation both count as dealt with, so neither reaches
    // the error handler.
    EXPECT_TRUE(sim.errors.empty());
}

TEST(TaskCompletionSource, LastCopyDestroyedWithoutResultCancelsTheTask) {
    FrameSim sim;
    Task<int> t;
    bool ended = false;
    auto waiter = [](Task<int> t, bool* ended) -> Task<void> {
        try {
            co_await t;
        } catch (const OperationCanceledException&) {
            *ended = true;
        }
    };
    // Declared outside the block so that the waiter outlives the source and can see the
    // cancellation.
    Task<void> w;
    {
        TaskCompletionSource<int> tcs;
        t = tcs.GetTask();
        w = waiter(t, &ended);
        {
            TaskCompletionSource<int> copy = tcs;  // copies share the task
        }
        // One of two copies is gone, but the source still has an owner, so the task goes on
        // waiting.
        EXPECT_FALSE(t.IsCompleted());
    }
    EXPECT_TRUE(t.IsCanceled());
    EXPECT_TRUE(ended);
    EXPECT_TRUE(w.IsCompletedSuccessfully());
}

TEST(WhenAll, CollectsResultsInOrder) {
    FrameSim sim;
    std::vector<Task<int>> list;
    list.push_back(ValueAfter(3, 1));
    list.push_back(FromResult(2));
    list.push_back(ValueAfter(1, 3));
    Task<std::vector<int>> all = WhenAll(std::move(list));
    sim.Step(2);
    // The tasks finish out of order, the second at once, the third after one frame and the first
    // after three, so two frames are not enough.
    EXPECT_FALSE(all.IsCompleted());
    sim.Step();
    ASSERT_TRUE(all.IsCompletedSuccessfully());
    // Results follow the place in the list, not the order of finishing.
    EXPECT_EQ(all.Result(), (std::vector<int>{1, 2, 3}));

    // Already finished or empty: completes inside the call.
    EXPECT_TRUE(WhenAll(std::vector<Task<int>>{}).IsCompletedSuccessfully());
    std::vector<Task<void>> none;
    EXPECT_TRUE(WhenAll(std::move(none)).IsCompletedSuccessfully());
    EXPECT_TRUE(WhenAll(CompletedTask(), FromResult(1)).IsCompletedSuccessfully());
}

TEST(WhenAll, FirstErrorEndsItAtOnceLaterErrorsAreReported) {
    FrameSim sim;
    std::vector<Task<void>> list;
    // Stands first in the list but fails later, so the outcome shows that the earliest failure in
    // time counts and not the earliest position.
    list.push_back(FailAfter(5, "second"));
    list.push_back(FailAfter(1, "first"));
    list.push_back(DelayFrame(10));
    Task<void> all = WhenAll(std::move(list));
    sim.Step();
    ASSERT_TRUE(all.IsFaulted());
    try {
        all.Result();
        FAIL();
    } catch (const FormatException& e) {
        EXPECT_STREQ(e.what(), "first");
    }
    EXPECT_TRUE(sim.errors.empty());
    sim.Step(4);
    // Frame 1 + 4 = 5 brings the other failure. The combined task already ended with the first
    // error and cannot carry this one, so it goes to the error handler.
    EXPECT_EQ(sim.errors, std::vector<std::string>{"System.FormatException: second"});
}

TEST(WhenAny, GivesTheIndexOfTheFirstToFinishAndNeverThrows) {
    FrameSim sim;
    Task<int> slow = ValueAfter(10, 1);
    Task<int> fast = ValueAfter(2, 2);
    // The handles are copied into the list, so slow and fast can still be read after the call.
    Task<std::size_t> any = WhenAny(std::vector<Task<int>>{slow, fast});
    sim.Step(2);
    ASSERT_TRUE(any.IsCompleted());
    EXPECT_EQ(any.Result(), 1u);
    EXPECT_FALSE(slow.IsCompleted());  // the others run on
    sim.Step(8);
    // Frame 2 + 8 = 10: the slower task ran to its end although WhenAny had already given its
    // answer.
    EXPECT_EQ(slow.Result(), 1);

    // Timeout pattern: a failing step wins; its error is read through the kept handle.
    Task<void> steps = FailAfter(1, "step");
    Task<std::size_t> bounded = WhenAny(steps, Delay(5000));
    sim.Step();
    ASSERT_TRUE(bounded.IsCompletedSuccessfully());
    // The failing task counts as the first to finish, so the result is its index rather than its
    // exception.
    EXPECT_EQ(bounded.Result(), 0u);
    EXPECT_TRUE(steps.IsFaulted());
    EXPECT_EQ(DescribeException(steps.Exception()), "System.FormatException: step");
    EXPECT_TRUE(sim.errors.empty());

    // An error of a task nobody keeps still reaches the handler.
    Task<std::size_t> lost = WhenAny(FailAfter(1, "lost"), Delay(5000));
    sim.Step();
    EXPECT_EQ(lost.Result(), 0u);
    EXPECT_EQ(sim.errors, std::vector<std::string>{"System.FormatException: lost"});

    // With an empty list there is no index to give, so the task is faulted instead of waiting
    // without end.
    EXPECT_TRUE(WhenAny(std::vector<Task<int>>{}).IsFaulted());
}

TEST(CancellationToken, CallbacksLinksAndDisposal) {
    FrameSim sim;
    CancellationTokenSource cts;
    CancellationToken token = cts.Token();
    EXPECT_TRUE(token.CanBeCanceled());
    EXPECT_FALSE(CancellationToken::None().CanBeCanceled());
    std::vector<int> calls;
    auto r1 = token.Register([&] { calls.push_back(1); });
    auto r2 = token.Register([&] { calls.push_back(2); });
    // Declared before r4 so that its callback can capture it, and filled in afterwards, which
    // makes it a later registration that r4 can still stop.
    CancellationTokenRegistration r3;
    auto r4 = token.Register([&] {
        calls.push_back(4);
        r3.Dispose();  // disposing a later one from a callback skips it
    });
    r3 = token.Register([&] { calls.push_back(3); });
    auto r5 = token.Register([] { throw FormatException("cb"); });
    auto r6 = token.Register([&] { calls.push_back(6); });
    r2.Dispose();
    EXPECT_NO_THROW(token.ThrowIfCancellationRequested());
    cts.Cancel();
    // A second Cancel does nothing: each callback appears once in the list below.
    cts.Cancel();
    // 1 runs, 2 was disposed beforehand, 4 runs and disposes 3, the fifth throws and is reported,
    // and 6 still runs after it.
    EXPECT_EQ(calls, (std::vector<int>{1, 4, 6}));
    EXPECT_EQ(sim.errors, std::vector<std::string>{"System.FormatException: cb"});
    EXPECT_THROW(token.ThrowIfCancellationRequested(), OperationCanceledException);
    bool late = false;
    token.Register([&] { late = true; });
    // Registering on a token that is already canceled runs the callback inside the call, so a late
    // caller does not miss the signal.
    EXPECT_TRUE(late);

    CancellationTokenSource a, b;
    CancellationTokenSource linked = CancellationTokenSource::CreateLinkedTokenSource(a.Token(), b.Token());
    EXPECT_FALSE(linked.IsCancellationRequested());
    b.Cancel();
    EXPECT_TRUE(linked.IsCancellationRequested());
    // Cancellation passes from a source to the linked one, not on to the other sources.
    EXPECT_FALSE(a.IsCancellationRequested());

    CancellationTokenSource pre = CancellationTokenSource::CreateLinkedTokenSource({cts.Token()});
    EXPECT_TRUE(pre.IsCancellationRequested());

    CancellationTokenSource parent;
    CancellationTokenSource child = CancellationTokenSource::CreateLinkedTokenSource({parent.Token()});
    // Disposing the child cuts its link, so canceling the parent afterwards no longer reaches it.
    child.Dispose();
    parent.Cancel();
    EXPECT_FALSE(child.IsCancellationRequested());

    // Created and disposed without being signalled; Cancel after Dispose is harmless.
    CancellationTokenSource unused;
    bool called = false;
    auto reg = unused.Token().Register([&] { called = true; });
    unused.Dispose();
    unused.Cancel();
    EXPECT_FALSE(called);
}

TEST(CancellationToken, CancelAfterUsesFrameTime) {
    FrameSim sim;
    CancellationTokenSource cts;
    cts.CancelAfter(100);
    sim.Step(5);
    // The delay of 100 falls between the fifth and the sixth frame.
    EXPECT_FALSE(cts.IsCancellationRequested());
    sim.Step();
    EXPECT_TRUE(cts.IsCancellationRequested());

    CancellationTokenSource replaced;
    replaced.CancelAfter(50);
    // The new delay replaces the old one. Six frames were enough for 100 above, so a timer of 50
    // still running would have fired by the next check.
    replaced.CancelAfter(200);
    sim.Step(6);
    EXPECT_FALSE(replaced.IsCancellationRequested());
    sim.Step(6);
    EXPECT_TRUE(replaced.IsCancellationRequested());

    CancellationTokenSource dropped;
    dropped.CancelAfter(10);
    // Disposing drops the waiting timer too; three frames would have been more than enough for a
    // delay of 10.
    dropped.Dispose();
    sim.Step(3);
    EXPECT_FALSE(dropped.IsCancellationRequested());
}

}  // namespace
}  // namespace tessaline::engine::tasks
