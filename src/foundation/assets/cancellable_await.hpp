#pragma once
// Awaiting a task with a cancellation token: finishes with the task, or throws OperationCanceledException as
// soon as the token is cancelled (the task itself runs on).
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"
#include "engine/tasks/task_completion_source.hpp"

namespace tessaline::foundation::assets::detail {

inline engine::tasks::Task<void> ForwardCompletion(engine::tasks::Task<void> task,
                                                   engine::tasks::TaskCompletionSource<void> done) {
    try {
        co_await std::move(task);
        done.TrySetResult();
    } catch (...) {
        done.TrySetException(std::current_exception());
    }
}

inline engine::tasks::Task<void> AwaitOrCancel(engine::tasks::Task<void> task, engine::tasks::CancellationToken token) {
    token.ThrowIfCancellationRequested();
    if (!token.CanBeCanceled() || task.IsCompleted()) {
        co_await std::move(task);
        co_return;
    }
    engine::tasks::TaskCompletionSource<void> done;
    auto registration = token.Register([done]() mutable { done.TrySetCanceled(); });
    ForwardCompletion(std::move(task), done).Forget();
    co_await done.GetTask();
}

}  // namespace tessaline::foundation::assets::detail
