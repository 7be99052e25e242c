#pragma once
// Combinators over running tasks. The tasks are already running (eager); these only wait.
//
// WhenAll: finishes when every task has finished, with their results in the given order. The first error
// (in time) ends it at once with that error; errors of the other tasks that come later go to the
// unobserved-error handler. An empty list finishes at once.
// WhenAny: finishes with the index of the first task to finish, in whatever way it finished; it never throws
// for the tasks' errors. Keep a copy of a task (Task is a shared handle) to read its result or error; an
// error nobody reads goes to the unobserved-error handler when its last handle goes. The other tasks run on.
// An empty list throws ArgumentException.
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/exceptions.hpp"
#include "engine/tasks/task.hpp"
#include "engine/tasks/task_completion_source.hpp"

namespace tessaline::engine::tasks {

namespace detail {

template <typename T>
struct AllState {
    TaskCompletionSource<std::vector<T>> done;
    std::vector<std::optional<T>> values;
    std::size_t remaining = 0;
    bool finished = false;
};

struct AllVoidState {
    TaskCompletionSource<void> done;
    std::size_t remaining = 0;
    bool finished = false;
};

template <class S>
void FailAll(S& s, std::exception_ptr error) {
    if (s.finished) {
        if (!IsCancellation(error)) ReportUnobservedError(error);
        return;
    }
    s.finished = true;
    s.done.TrySetException(error);
}

template <typename T>
Task<void> WatchForAll(std::shared_ptr<AllState<T>> s, std::size_t i, Task<T> task) {
    try {
        s->values[i].emplace(co_await std::move(task));
    } catch (...) {
        FailAll(*s, std::current_exception());
        co_return;
    }
    if (--s->remaining == 0 && !s->finished) {
        s->finished = true;
        std::vector<T> out;
        out.reserve(s->values.size());
        for (auto& v : s->values) out.push_back(std::move(*v));
        s->done.TrySetResult(std::move(out));
    }
}

inline Task<void> WatchForAllVoid(std::shared_ptr<AllVoidState> s, Task<void> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        FailAll(*s, std::current_exception());
        co_return;
    }
    if (--s->remaining == 0 && !s->finished) {
        s->finished = true;
        s->done.TrySetResult();
    }
}

struct AnyState {
    TaskCompletionSource<std::size_t> done;
};

inline Task<void> WatchForAny(std::shared_ptr<AnyState> s, std::size_t i, StateRef task) {
    co_await CompletionAwaiter{task.get()};
    s->done.TrySetResult(i);
}

Task<std::size_t> WhenAnyOf(std::vector<StateRef> tasks);

template <typename T>
Task<void> IgnoreResult(Task<T> task) {
    co_await std::move(task);
}
inline Task<void> IgnoreResult(Task<void> task) { return task; }

}  // namespace detail

template <typename T>
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    auto s = std::make_shared<detail::AllState<T>>();
    s->values.resize(tasks.size());
    s->remaining = tasks.size();
    if (tasks.empty()) co_return std::vector<T>{};
    Task<std::vector<T>> result = s->done.GetTask();
    for (std::size_t i = 0; i < tasks.size(); ++i) detail::WatchForAll<T>(s, i, std::move(tasks[i])).Forget();
    s.reset();  // the watchers own the state now
    co_return co_await std::move(result);
}

Task<void> WhenAll(std::vector<Task<void>> tasks);

template <class... Ts>
requires(sizeof...(Ts) >= 2) Task<void> WhenAll(Task<Ts>... tasks) {
    std::vector<Task<void>> list;
    (list.push_back(detail::IgnoreResult(std::move(tasks))), ...);
    return WhenAll(std::move(list));
}

template <typename T>
Task<std::size_t> WhenAny(std::vector<Task<T>> tasks) {
    std::vector<detail::StateRef> refs;
    refs.reserve(tasks.size());
    for (auto& t : tasks) refs.emplace_back(t.State());
    return detail::WhenAnyOf(std::move(refs));
}

template <class... Ts>
requires(sizeof...(Ts) >= 2) Task<std::size_t> WhenAny(const Task<Ts>&... tasks) {
    return detail::WhenAnyOf(std::vector<detail::StateRef>{detail::StateRef(tasks.State())...});
}

}  // namespace tessaline::engine::tasks
