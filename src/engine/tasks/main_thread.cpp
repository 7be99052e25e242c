/*
 * A mutex guards one process-wide list of functions. Post appends to it from any thread, while
 * RunPending and DiscardPending swap the whole list out under the lock and then run or destroy it
 * with the lock released. An atomic thread id, kept apart from the list, answers IsMainThread.
 */
#include "engine/tasks/main_thread.hpp"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/tasks/task.hpp"

namespace tessaline::engine::tasks {

namespace {
struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> items;
};
Queue& TheQueue() {
    static Queue q;
    return q;
}
std::atomic<std::thread::id> g_mainThread{std::this_thread::get_id()};
}  // namespace

void MainThread::Post(std::function<void()> fn) {
    if (!fn) return;
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.items.push_back(std::move(fn));
}

std::size_t MainThread::RunPending() {
    auto& q = TheQueue();
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(q.mutex);
        // A posted function may itself call Post, which locks this non-recursive mutex, so the
        // batch runs only after the lock is gone.
        batch.swap(q.items);
    }
    for (auto& fn : batch) {
        try {
            fn();
        } catch (...) {
            ReportUnobservedError(std::current_exception());
        }
    }
    return batch.size();
}

void MainThread::DiscardPending() {
    auto& q = TheQueue();
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(q.mutex);
        batch.swap(q.items);
    }
}

std::size_t MainThread::PendingCount() {
    auto& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.items.size();
}

void MainThread::SetMainThread() noexcept { g_mainThread.store(std::this_thread::get_id()); }
bool MainThread::IsMainThread() noexcept { return g_mainThread.load() == std::this_thread::get_id(); }

}  // namespace tessaline::engine::tasks
