/*
 * Pins down the rules of the Task coroutine type: when a body runs, how results and errors reach
 * an awaiter, and who owns a suspended coroutine. A body starts inside the call and runs to its
 * first real suspension; later parts run when a step of the simulation finishes what it awaits.
 * Handles are copyable views of one shared state, and dropping them does not stop the work.
 * Failures that nobody awaits or reads go to a process-wide handler, which FrameSim collects in
 * its errors list.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "frame_sim.hpp"

namespace tessaline::engine::tasks {
namespace {

using test::FrameSim;

// Has no suspension point, so the returned task is already complete.
Task<int> Immediate(int v) { co_return v; }

// Ends the given number of frames after the one it was started in; started before the first step,
// AfterFrames(3, 7) gives 7 in frame 3.
Task<int> AfterFrames(int frames, int v) {
    co_await DelayFrame(frames);
    co_return v;
}

// The co_return after the throw is never reached, but it makes this a coroutine. Without it the
// exception would leave the call itself instead of being stored in the task.
Task<void> ThrowsNow() {
    throw FormatException("bad");
    co_return;
}

// Fails only once a step has resumed it, so the error arises when the caller has long returned.
Task<void> ThrowsLater() {
    co_await NextFrame();
    throw FormatException("late");
}

TEST(Task, EagerStartRunsToFirstSuspension) {
    FrameSim sim;
    std::vector<std::string> log;
    auto body = [](std::vector<std::string>* log) -> Task<void> {
        log->push_back("start");
        co_await NextFrame();
        log->push_back("resumed");
    };
    Task<void> t = body(&log);
    // The first entry is there before any step, because the call itself ran the body up to its
    // co_await.
    EXPECT_EQ(log, std::vector<std::string>{"start"});
    EXPECT_FALSE(t.IsCompleted());
    sim.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"start", "resumed"}));
    EXPECT_TRUE(t.IsCompletedSuccessfully());
}

TEST(Task, AwaitingFinishedTaskContinuesInSameCallStack) {
    FrameSim sim;
    std::vector<std::string> log;
    auto outer = [](std::vector<std::string>* log) -> Task<int> {
        int a = co_await Immediate(2);
        log->push_back("after first");
        Task<int> done = Immediate(3);
        int b = co_await done;  // lvalue await keeps the result in the task
        log->push_back("after second");
        // The sum is 2 + 3 + 3 = 8. The last term works only because awaiting the named task left
        // its result in place.
        co_return a + b + done.Result();
    };
    Task<int> t = outer(&log);
    // Nothing suspended: the whole body ran inside the call.
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result(), 8);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(sim.Sched().PendingCount(), 0u);
}

TEST(Task, AwaiterResumesInTheFrameTheChildFinishes) {
    FrameSim sim;
    std::int64_t resumedAt = -1;
    auto outer = [](FrameSim* sim, std::int64_t* at) -> Task<void> {
        int v = co_await AfterFrames(3, 7);
        EXPECT_EQ(v, 7);
        *at = sim->Frame();
    };
    // The child ends in frame 3 and its awaiter continues in that same step. A hop through the
    // scheduler would cost a frame per level of nesting.
    Task<void> t = outer(&sim, &resumedAt);
    sim.Step(2);
    EXPECT_EQ(resumedAt, -1);
    sim.Step();
    EXPECT_EQ(resumedAt, 3);
    EXPECT_TRUE(t.IsCompletedSuccessfully());
}

TEST(Task, ErrorsTravelToTheAwaiter) {
    FrameSim sim;
    auto outer = []() -> Task<std::string> {
        try {
            // The error is rethrown at the co_await, inside the try block, though it was raised a
            // frame after the call. Awaiting it also counts as observing it, so the handler sees
            // nothing.
            co_await ThrowsLater();
        } catch (const FormatException& e) {
            co_return std::string(e.what());
        }
        co_return std::string("none");
    };
    Task<std::string> t = outer();
    sim.Step();
    ASSERT_TRUE(t.IsCompletedSuccessfully());
    EXPECT_EQ(t.Result(), "late");
    EXPECT_TRUE(sim.errors.empty());

    Task<void> failed = ThrowsNow();
    EXPECT_TRUE(failed.IsFaulted());
    // Result() rethrows the stored exception, which also marks it as observed.
    EXPECT_THROW(failed.Result(), FormatException);
}

TEST(Task, ResultBeforeCompletionAndEmptyTaskThrow) {
    FrameSim sim;
    Task<int> pending = AfterFrames(1, 1);
    // Result() does not block: reading a pending task is an error, and the task itself carries on.
    EXPECT_THROW(pending.Result(), InvalidOperationException);
    Task<int> empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_THROW(empty.Result(), InvalidOperationException);
    // Awaiting an empty handle throws inside the awaiting body, so the failure lands in the outer
    // task and not in the caller.
    auto awaitEmpty = [](Task<int> e) -> Task<void> { co_await e; };
    EXPECT_TRUE(awaitEmpty(empty).IsFaulted());
    sim.Step();
}

TEST(Task, MoveOnlyResultsMoveOutOfRvalueAwait) {
    FrameSim sim;
    auto make = []() -> Task<std::unique_ptr<int>> {
        co_await NextFrame();
        co_return std::make_unique<int>(5);
    };
    auto outer = [](Task<std::unique_ptr<int>> t) -> Task<int> {
        // A unique_ptr cannot be copied, so awaiting the rvalue has to move the result out of the
        // task. The named-task form, which leaves the result behind, would not fit here.
        std::unique_ptr<int> p = co_await std::move(t);
        co_return *p;
    };
    Task<int> t = outer(make());
    sim.Step();
    EXPECT_EQ(t.Result(), 5);
}

TEST(Task, SeveralAwaitersResumeInOrder) {
    FrameSim sim;
    std::vector<int> order;
    // The three waiters receive copies of this handle, all referring to one run of AfterFrames.
    // One step finishes it and resumes them in the order they began to await.
    Task<int> shared = AfterFrames(1, 4);
    auto waiter = [](Task<int> t, std::vector<int>* order, int id) -> Task<void> {
        int v = co_await t;
        EXPECT_EQ(v, 4);
        order->push_back(id);
    };
    Task<void> a = waiter(shared, &order, 1);
    Task<void> b = waiter(shared, &order, 2);
    Task<void> c = waiter(shared, &order, 3);
    sim.Step();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(Task, DroppedHandleKeepsRunningToTheEnd) {
    FrameSim sim;
    auto flag = std::make_shared<int>(0);
    {
        // The lambda object dies with the block while its coroutine is still suspended. The
        // shared_ptr is therefore a parameter, which lives in the coroutine frame, and not a
        // capture.
        auto body = [](std::shared_ptr<int> f) -> Task<void> {
            co_await DelayFrame(2);
            *f = 1;
        };
        Task<void> t = body(flag);
    }                                // handle gone while suspended
    // One reference is the local flag, the other the coroutine's copy. The count falls back to 1
    // only if finishing destroys the frame, so it doubles as a leak check.
    EXPECT_EQ(flag.use_count(), 2);  // the frame still holds its parameter
    sim.Step(2);
    EXPECT_EQ(*flag, 1);
    EXPECT_EQ(flag.use_count(), 1);  // frame freed after finishing
}

TEST(Task, ForgottenErrorsReachTheUnobservedHandler) {
    FrameSim sim;
    // Already faulted when forgotten, so the report comes inside Forget(). Entries add up through
    // the test: 1 here, 2 after the late failure, 3 at the end.
    ThrowsNow().Forget();
    ASSERT_EQ(sim.errors.size(), 1u);
    EXPECT_EQ(sim.errors[0], "System.FormatException: bad");

    ThrowsLater().Forget();
    // Nothing is reported yet, as the task has not failed; the report comes in the step that
    // resumes it.
    EXPECT_EQ(sim.errors.size(), 1u);
    sim.Step();
    ASSERT_EQ(sim.errors.size(), 2u);
    EXPECT_EQ(sim.errors[1], "System.FormatException: late");

    // Awaited or read errors are not reported; cancellation is never reported.
    {
        Task<void> t = ThrowsNow();
        // Looking at the exception is enough to mark it observed, so dropping the handle
        // afterwards adds no entry.
        EXPECT_TRUE(t.Exception() != nullptr);
    }
    FromCanceled().Forget();
    EXPECT_EQ(sim.errors.size(), 2u);

    // A faulted task whose handle is dropped without being looked at counts as unobserved too.
    { Task<void> t = ThrowsNow(); }
    EXPECT_EQ(sim.errors.size(), 3u);
}

TEST(Task, DefaultHandlerLogsAndCustomHandlerIsRestorable) {
    std::vector<std::string> seen;
    // The handler captures seen by reference and is global, so it has to be replaced before this
    // function returns.
    auto prev = SetUnobservedErrorHandler([&](std::exception_ptr e) { seen.push_back(DescribeException(e)); });
    ReportUnobservedError(std::make_exception_ptr(InvalidOperationException("x")));
    EXPECT_EQ(seen, std::vector<std::string>{"System.InvalidOperationException: x"});
    // Restoring the default must not throw (it logs).
    SetUnobservedErrorHandler(nullptr);
    EXPECT_NO_THROW(ReportUnobservedError(std::make_exception_ptr(std::runtime_error("logged"))));
    SetUnobservedErrorHandler(prev);
}

TEST(Task, CompletedHelpers) {
    EXPECT_TRUE(CompletedTask().IsCompletedSuccessfully());
    EXPECT_EQ(FromResult(std::string("a")).Result(), "a");
    Task<int> failed = FromException<int>(std::make_exception_ptr(FormatException("f")));
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_THROW(failed.Result(), FormatException);
    Task<int> canceled = FromCanceled<int>();
    EXPECT_TRUE(canceled.IsCanceled());
    // Cancelled and faulted are separate end states, although Result() throws in both.
    EXPECT_FALSE(canceled.IsFaulted());
    EXPECT_THROW(canceled.Result(), OperationCanceledException);
}

}  // namespace
}  // namespace tessaline::engine::tasks

namespace tessaline::engine::tasks {
namespace {

// Each level awaits the one below and adds 1, so the result equals the depth. Only the innermost
// level waits for a frame.
Task<int> Nested(int depth) {
    if (depth == 0) {
        co_await NextFrame();
        co_return 0;
    }
    int below = co_await Nested(depth - 1);
    co_return below + 1;
}

TEST(Task, DeepAwaitChainsUnwindWithoutGrowingTheStack) {
    test::FrameSim sim;
    // Starting is eager, so this call does nest 10,000 levels deep before it returns. The single
    // step then has to finish the whole chain; if each awaiter were resumed by a nested call, the
    // stack would grow with the depth again.
    Task<int> t = Nested(10000);
    sim.Step();
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result(), 10000);
}

}  // namespace
}  // namespace tessaline::engine::tasks

namespace tessaline::engine::tasks {
namespace {

// An owner keeps its flow in a member and drops it while another task awaits that member.
struct FlowOwner {
    // The only handle to the running task, so destroying the owner leaves the awaiter to keep the
    // state alive.
    Task<int> flow;
};

TEST(Task, OwnerDroppingAnAwaitedTaskIsSafe) {
    test::FrameSim sim;
    auto owner = std::make_unique<FlowOwner>();
    owner->flow = []() -> Task<int> {
        co_await DelayFrame(2);
        co_return 11;
    }();
    // Reads o only to start the await. The owner is gone when the waiter resumes in frame 2, so
    // the body must not touch o after that point.
    auto waiter = [](FlowOwner* o) -> Task<int> { co_return co_await o->flow; };
    Task<int> w = waiter(owner.get());
    sim.Step();
    owner.reset();  // the awaited task loses its only handle while suspended
    sim.Step();
    ASSERT_TRUE(w.IsCompleted());
    EXPECT_EQ(w.Result(), 11);
}

}  // namespace
}  // namespace tessaline::engine::tasks
