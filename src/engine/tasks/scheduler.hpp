#pragma once
// The scheduler owns every pending frame wait (delays, frame waits, polled predicates). The frame loop stamps
// each frame with its time (BeginFrame) and resumes due waits in its task phase (RunTaskPhase).
//
// Timing contract (all waits):
// - A wait is first checked in the task phase of the frame after the one it was started in, never in the same
//   frame; waits are checked in the order they were started, once per frame.
// - Delay(ms): due at (time of the frame it was started in) + ms, on the chosen time line; resumes in the
//   first frame whose time is >= due. Delay(0) and negative delays resume in the next frame.
// - DelayFrame(n): resumes in frame (start frame + n), n < 1 counts as 1. NextFrame() = DelayFrame(1).
// - WaitUntil(pred): pred is polled once per frame from the next frame on; resumes in the first frame it
//   holds. WaitWhile(pred) = WaitUntil(!pred). A predicate that throws ends the wait with that error.
// - A token cancelled before the wait starts ends it at once with OperationCanceledException; one cancelled
//   while waiting is noticed in the next task phase (the same frame's if it has not run yet).
// - Destroying the scheduler ends its waits with OperationCanceledException; waits started during that
//   shutdown end at once the same way.
//
// Threads: main thread only. Scheduler::Current() is per thread; the frame loop (or a Scope) sets it.
#include <chrono>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::engine::tasks {

enum class DelayType {
    Scaled,    // game time: frame deltas times the time scale
    Unscaled,  // frame time without the time scale
    Realtime,  // the clock read live at each check
};

// The time of one frame as the loop sees it. Times count from the loop's start.
struct FrameStamp {
    std::int64_t frame = 0;  // 1 in the first frame; 0 before any frame
    std::chrono::nanoseconds scaled{0};
    std::chrono::nanoseconds unscaled{0};
    std::chrono::nanoseconds realtime{0};
};

class Scheduler {
public:
    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // The scheduler of the current thread's frame loop, or null.
    static Scheduler* Current() noexcept;

    // Makes a scheduler current for the lifetime of the scope. Scopes may end in any order: the current
    // scheduler is always the one of the most recent scope still alive.
    class Scope {
    public:
        explicit Scope(Scheduler& s);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Scheduler* self_;
    };

    // Frame stamping, by the loop at the start of each frame.
    void BeginFrame(const FrameStamp& stamp) noexcept { stamp_ = stamp; }
    const FrameStamp& Stamp() const noexcept { return stamp_; }
    // Live clock for DelayType::Realtime (defaults to the frame stamp's realtime).
    void SetRealtimeSource(std::function<std::chrono::nanoseconds()> source) { realtime_ = std::move(source); }
    std::chrono::nanoseconds Now(DelayType type) const;

    // Resumes due and cancelled waits (in start order), then runs MainThread posts. Not re-entrant.
    void RunTaskPhase();

    std::size_t PendingCount() const noexcept { return pending_.size(); }

    // Ends every pending wait with OperationCanceledException; waits started afterwards end at once the same
    // way. Idempotent; the destructor calls it.
    void Shutdown();
    bool IsShutDown() const noexcept;
    // Ends every pending wait the way Shutdown does (waits started meanwhile end at once too), then takes new
    // waits again: an in-process restart drops the old run's waits and keeps the loop.
    void CancelAll();

    // A registered wait. Awaiters derive from it; the object lives in the waiting coroutine's frame.
    class Wait {
    public:
        virtual ~Wait() = default;
        // Checked once per task phase while not cancelled.
        virtual bool IsDue(Scheduler& scheduler) = 0;

        std::coroutine_handle<> handle;
        CancellationToken token;
        std::int64_t startFrame = 0;
        bool canceled = false;
        std::exception_ptr error;
    };

    // Adds a wait; false when shutting down (the wait is then cancelled and must not suspend).
    bool Register(Wait* wait);

private:
    std::vector<Wait*> pending_;
    std::vector<Wait*> running_;
    std::vector<Wait*> kept_;
    FrameStamp stamp_;
    std::function<std::chrono::nanoseconds()> realtime_;
    bool inTaskPhase_ = false;
    bool shuttingDown_ = false;
};

Task<void> Delay(int ms, CancellationToken token = {}, DelayType type = DelayType::Scaled);
Task<void> DelayFrame(int frames, CancellationToken token = {});
Task<void> NextFrame(CancellationToken token = {});
Task<void> WaitUntil(std::function<bool()> predicate, CancellationToken token = {});
Task<void> WaitWhile(std::function<bool()> predicate, CancellationToken token = {});

}  // namespace tessaline::engine::tasks
