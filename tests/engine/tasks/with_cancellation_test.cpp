/*
 * Checks that WithCancellation ends an await on whichever comes first, the task's outcome or the
 * token's cancellation, and that ScopeExit runs its action once on leaving a scope. Record
 * flattens each ending into a string, so the tests compare text. Both SetResult and Cancel resume
 * the awaiter inside the call, so no test here steps the simulation; FrameSim is present to
 * collect unobserved errors.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/scope_exit.hpp"
#include "engine/tasks/with_cancellation.hpp"
#include "frame_sim.hpp"

namespace tessaline::engine::tasks {
namespace {

using test::FrameSim;

// Records how the await ended: its value, "canceled", or the error text.
Task<void> Record(Task<int> task, std::string* out) {
    // Cancellation is caught first so that it stays distinct from ordinary errors, which are
    // recorded by their message. The returned task therefore completes successfully in all three
    // cases.
    try {
        *out = std::to_string(co_await std::move(task));
    } catch (const OperationCanceledException&) {
        *out = "canceled";
    } catch (const std::exception& e) {
        *out = e.what();
    }
}

TEST(WithCancellation, TheFirstOfResultAndCancellationWins) {
    FrameSim sim;
    {
        TaskCompletionSource<int> result;
        CancellationTokenSource cts;
        std::string seen;
        // The await is pending until SetResult(4), which resumes it at once. The later Cancel()
        // finds it already over and must not overwrite the text.
        Task<void> waiter = Record(WithCancellation(result.GetTask(), cts.Token()), &seen);
        result.SetResult(4);
        EXPECT_EQ(seen, "4");
        cts.Cancel();
        EXPECT_EQ(seen, "4");
    }
    {
        TaskCompletionSource<int> result;
        CancellationTokenSource cts;
        std::string seen;
        Task<void> waiter = Record(WithCancellation(result.GetTask(), cts.Token()), &seen);
        cts.Cancel();
        EXPECT_EQ(seen, "canceled");  // inside Cancel(), no frame needed
        result.SetResult(5);          // runs on unobserved, and resumes nobody
        EXPECT_EQ(seen, "canceled");
        // The cancellation ended inside Record, so its own task is neither cancelled nor faulted.
        EXPECT_TRUE(waiter.IsCompletedSuccessfully());
    }
    EXPECT_TRUE(sim.errors.empty());
}

TEST(WithCancellation, FinishedTasksAndCancelledOrInertTokens) {
    FrameSim sim;
    CancellationTokenSource canceled;
    canceled.Cancel();
    // Shared by all three records in turn; each one has finished before the next begins, so they
    // do not overwrite each other.
    std::string seen;

    Record(WithCancellation(FromResult(1), canceled.Token()), &seen).Forget();
    EXPECT_EQ(seen, "1");  // a finished task gives its result even on a cancelled token

    TaskCompletionSource<int> pending;
    Record(WithCancellation(pending.GetTask(), canceled.Token()), &seen).Forget();
    EXPECT_EQ(seen, "canceled");

    TaskCompletionSource<int> later;
    // A token that can never be cancelled leaves the plain await: only SetResult(3) ends it.
    Record(WithCancellation(later.GetTask(), CancellationToken::None()), &seen).Forget();
    later.SetResult(3);
    EXPECT_EQ(seen, "3");
    EXPECT_TRUE(sim.errors.empty());
}

TEST(WithCancellation, ErrorsReachTheAwaiterOrTheUnobservedHandler) {
    FrameSim sim;
    TaskCompletionSource<int> failing;
    CancellationTokenSource cts;
    std::string seen;
    Record(WithCancellation(failing.GetTask(), cts.Token()), &seen).Forget();
    // The awaiter is still there, so it receives the error and the handler must stay silent.
    failing.SetException(std::make_exception_ptr(FormatException("bad reply")));
    EXPECT_EQ(seen, "bad reply");
    EXPECT_TRUE(sim.errors.empty());

    {
        TaskCompletionSource<int> late;
        CancellationTokenSource cts2;
        Record(WithCancellation(late.GetTask(), cts2.Token()), &seen).Forget();
        // From here nobody awaits the inner task. Its later failure would vanish without a trace,
        // so it has to reach the unobserved handler instead.
        cts2.Cancel();
        EXPECT_EQ(seen, "canceled");
        late.SetException(std::make_exception_ptr(FormatException("late failure")));
    }
    // Counted after the block, when the completion source has been destroyed too. The single entry
    // also shows that the first failure was not reported a second time.
    ASSERT_EQ(sim.errors.size(), 1u);
    // Searches for the message because the described text also carries the exception type.
    EXPECT_NE(sim.errors[0].find("late failure"), std::string::npos);
}

TEST(ScopeExit, RunsOnEveryWayOutUnlessReleased) {
    int runs = 0;
    {
        ScopeExit count{[&] { ++runs; }};
    }
    EXPECT_EQ(runs, 1);
    try {
        ScopeExit count{[&] { ++runs; }};
        // Unwinding destroys count before the catch block is entered, so the action has run by
        // then and the total is 2.
        throw FormatException("x");
    } catch (const FormatException&) {
    }
    EXPECT_EQ(runs, 2);
    {
        ScopeExit count{[&] { ++runs; }};
        // Release() disarms the guard, so leaving the block keeps the total at 2.
        count.Release();
    }
    EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace tessaline::engine::tasks
