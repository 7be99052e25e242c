#pragma once
// Awaiting a tween: the task finishes when the tween completes or is killed (owner death included), whichever
// comes first (a destroyed manager kills its tweens); at once for a tween that already did. A tween dropped
// unfinished without being killed ends the task cancelled.
#include "engine/tasks/task.hpp"
#include "engine/tasks/task_completion_source.hpp"
#include "engine/tween/tween.hpp"

namespace tessaline::engine::tween {

inline tasks::Task<void> AwaitCompletion(const TweenPtr& tween) {
    tasks::TaskCompletionSource<void> done;
    auto task = done.GetTask();
    if (!tween) {
        done.TrySetResult();
        return task;
    }
    tween->AddCompletionListener([done]() mutable { done.TrySetResult(); });
    return task;
}

}  // namespace tessaline::engine::tween
