#pragma once
// WithCancellation: awaits a task, or ends with OperationCanceledException as soon as a token is cancelled,
// whichever comes first.
//
// - The cancellation is synchronous: the awaiter resumes (and throws) inside the Cancel() call, so an owner that
//   cancels before it frees itself is still alive while the awaiting coroutine unwinds.
// - A token already cancelled ends it at once; a task already finished gives its result at once, even when the
//   token is cancelled. A token that can never be cancelled adds nothing.
// - The task itself is not stopped: it runs on, and an error it ends with after the cancellation goes to the
//   unobserved-error handler.
#include <utility>

#include "engine/core/exceptions.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "engine/tasks/task_completion_source.hpp"
#include "engine/tasks/when_all.hpp"

namespace tessaline::engine::tasks {

template <typename T>
Task<T> WithCancellation(Task<T> task, CancellationToken token) {
    if (!task.IsCompleted() && token.CanBeCanceled()) {
        token.ThrowIfCancellationRequested();
        TaskCompletionSource<void> canceled;
        Task<void> canceledTask = canceled.GetTask();
        CancellationTokenRegistration registration =
            token.Register([canceled]() mutable { canceled.TrySetCanceled(); });
        co_await WhenAny(task, canceledTask);
        if (!task.IsCompleted()) throw OperationCanceledException("The operation was canceled.");
    }
    co_return co_await std::move(task);
}

}  // namespace tessaline::engine::tasks
