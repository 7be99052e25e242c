#pragma once
// Hands work from any thread to the main thread. Posted functions run in the task phase of the frame loop
// (after the frame waits), in the order they were posted; one posted while the queue is being run waits for
// the next frame. A function that throws is reported to the unobserved-error handler.
#include <cstddef>
#include <functional>

namespace tessaline::engine::tasks {

class MainThread {
public:
    // Any thread.
    static void Post(std::function<void()> fn);
    // Main thread: runs what was posted so far; returns how many ran. Called by the scheduler's task phase.
    static std::size_t RunPending();
    // Drops what is queued (test teardown, after the posting threads have stopped).
    static void DiscardPending();
    static std::size_t PendingCount();

    // The main thread is the one that last called SetMainThread() (the frame loop does, when constructed).
    static void SetMainThread() noexcept;
    static bool IsMainThread() noexcept;
};

}  // namespace tessaline::engine::tasks
