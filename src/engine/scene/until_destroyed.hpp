#pragma once
// UntilDestroyed: ties an await to a component's destroy token.
//
//     co_await UntilDestroyed(*this, tween::AwaitCompletion(tween));
//     co_await UntilDestroyed(*this, tasks::Delay(ms, DestroyToken()));
//
// The await gives the task's result, or throws OperationCanceledException inside the component's teardown
// (before OnDisable and OnDestroy), so the coroutine unwinds while the component is whole and never runs on
// after it. Let that exception leave the coroutine: a caught cancellation must not touch the component, and a
// task that ends by cancellation is not reported as an error. Passing DestroyToken() to a Delay as well lets
// the scheduler drop the wait at the next frame.
#include <utility>

#include "engine/scene/component.hpp"
#include "engine/tasks/task.hpp"
#include "engine/tasks/with_cancellation.hpp"

namespace tessaline::engine::scene {

template <typename T>
tasks::Task<T> UntilDestroyed(const Component& component, tasks::Task<T> task) {
    return tasks::WithCancellation(std::move(task), component.DestroyToken());
}

}  // namespace tessaline::engine::scene
