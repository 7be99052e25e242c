/*
 * Each combinator starts one detached watcher per task, then waits on a single completion source
 * that the watchers share and that the first deciding outcome completes.
 */
#include "engine/tasks/when_all.hpp"

namespace tessaline::engine::tasks {

Task<void> WhenAll(std::vector<Task<void>> tasks) {
    if (tasks.empty()) co_return;
    auto s = std::make_shared<detail::AllVoidState>();
    s->remaining = tasks.size();
    Task<void> result = s->done.GetTask();
    for (auto& t : tasks) detail::WatchForAllVoid(s, std::move(t)).Forget();
    // The watchers now hold the only references to the state; one kept here would stop the source
    // from ending as cancelled if they all went away.
    s.reset();
    co_await std::move(result);
}

namespace detail {
Task<std::size_t> WhenAnyOf(std::vector<StateRef> tasks) {
    if (tasks.empty()) throw ArgumentException("WhenAny needs at least one task.");
    for (auto& t : tasks) {
        // All handles are checked before the first watcher starts.
        if (!t) throw ArgumentNullException("WhenAny was given an empty task.");
    }
    auto s = std::make_shared<AnyState>();
    Task<std::size_t> result = s->done.GetTask();
    for (std::size_t i = 0; i < tasks.size(); ++i) WatchForAny(s, i, std::move(tasks[i])).Forget();
    tasks.clear();  // only the watchers hold the tasks from here on
    s.reset();
    co_return co_await std::move(result);
}
}  // namespace detail

}  // namespace tessaline::engine::tasks
