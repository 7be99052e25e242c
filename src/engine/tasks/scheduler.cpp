/*
 * Suspends coroutines until a frame condition holds and resumes them from the task phase. Delay,
 * DelayFrame, NextFrame, WaitUntil and WaitWhile co_await an awaiter that is itself the Wait, and
 * the scheduler stores only a raw pointer to it. RunTaskPhase sets canceled or error where needed
 * and resumes the coroutine, whose await_resume turns those fields into an exception. BeginFrame
 * has to stamp the frame first, because waits compare themselves with the stamp.
 */
#include "engine/tasks/scheduler.hpp"

#include <algorithm>
#include <iterator>

#include "engine/core/exceptions.hpp"
#include "engine/core/scope_exit.hpp"
#include "engine/tasks/main_thread.hpp"

namespace tessaline::engine::tasks {

namespace {
// Schedulers made current on this thread, most recent last. Entries leave in any order.
thread_local std::vector<Scheduler*> g_current;

// Removes only the newest entry for s, so nested scopes of one scheduler each undo a single push:
// with [A, B, A] and s = A, [A, B] remains. next(it).base() is the forward iterator to the element
// that it refers to.
void EraseLast(Scheduler* s) noexcept {
    for (auto it = g_current.rbegin(); it != g_current.rend(); ++it) {
        if (*it == s) {
            g_current.erase(std::next(it).base());
            return;
        }
    }
}

// Shared awaiter logic: registers with the current scheduler, throws on cancellation or error.
template <class Derived>
struct WaitAwaiter : Scheduler::Wait {
    bool await_ready() {
        if (token.IsCancellationRequested()) {
            canceled = true;
            return true;
        }
        return false;
    }
    bool await_suspend(std::coroutine_handle<> h) {
        Scheduler* s = Scheduler::Current();
        if (!s) throw InvalidOperationException("No frame loop is running on this thread.");
        handle = h;
        startFrame = s->Stamp().frame;
        // OnStart and startFrame come before Register, so a wait is complete by the time it is in
        // the list.
        static_cast<Derived*>(this)->OnStart(*s);
        if (!s->Register(this)) {
            // Returning false continues the coroutine without suspending, and await_resume then
            // throws the cancellation.
            canceled = true;
            return false;
        }
        return true;
    }
    void await_resume() const {
        if (error) std::rethrow_exception(error);
        if (canceled) throw OperationCanceledException("The operation was canceled.");
    }
};

struct DelayAwaiter : WaitAwaiter<DelayAwaiter> {
    DelayAwaiter(int ms, DelayType type, CancellationToken t) : ms(ms), type(type) { token = std::move(t); }
    // Started at a stamp of 100 ms, a delay of 50 is due at 150 ms: a frame at 133 ms keeps
    // waiting, one at 166 ms resumes.
    void OnStart(Scheduler& s) { due = s.Now(type) + std::chrono::milliseconds(ms < 0 ? 0 : ms); }
    bool IsDue(Scheduler& s) override { return s.Stamp().frame > startFrame && s.Now(type) >= due; }
    int ms;
    DelayType type;
    std::chrono::nanoseconds due{0};
};

struct FrameAwaiter : WaitAwaiter<FrameAwaiter> {
    FrameAwaiter(int frames, CancellationToken t) : frames(frames < 1 ? 1 : frames) { token = std::move(t); }
    void OnStart(Scheduler&) {}
    bool IsDue(Scheduler& s) override { return s.Stamp().frame >= startFrame + frames; }
    int frames;
};

struct PredicateAwaiter : WaitAwaiter<PredicateAwaiter> {
    PredicateAwaiter(std::function<bool()> p, bool until, CancellationToken t) : predicate(std::move(p)), until(until) {
        token = std::move(t);
    }
    void OnStart(Scheduler&) {}
    // The frame test comes first, so the predicate is not called in the frame the wait started in.
    bool IsDue(Scheduler& s) override { return s.Stamp().frame > startFrame && predicate() == until; }
    std::function<bool()> predicate;
    bool until;
};
}  // namespace

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    Shutdown();
    // Removes every entry, so Current() cannot return a destroyed scheduler. A Scope that ends
    // later finds nothing to erase.
    g_current.erase(std::remove(g_current.begin(), g_current.end(), this), g_current.end());
}

void Scheduler::Shutdown() {
    shuttingDown_ = true;
    // Waits resumed here may start new ones; those end at once (Register refuses them). This scheduler is
    // current meanwhile, so they find it even after the loop's scope has ended.
    g_current.push_back(this);
    while (!pending_.empty()) {
        std::vector<Wait*> batch;
        batch.swap(pending_);
        for (Wait* w : batch) {
            // Must be set before resume(), which runs await_resume and then destroys the wait; w
            // is dangling afterwards.
            w->canceled = true;
            w->handle.resume();
        }
    }
    EraseLast(this);
}

bool Scheduler::IsShutDown() const noexcept { return shuttingDown_; }

void Scheduler::CancelAll() {
    // A scheduler that was already shut down stays so, since the old flag is put back.
    const bool was = shuttingDown_;
    Shutdown();
    shuttingDown_ = was;
}

Scheduler* Scheduler::Current() noexcept { return g_current.empty() ? nullptr : g_current.back(); }

Scheduler::Scope::Scope(Scheduler& s) : self_(&s) { g_current.push_back(&s); }
Scheduler::Scope::~Scope() { EraseLast(self_); }

std::chrono::nanoseconds Scheduler::Now(DelayType type) const {
    switch (type) {
        case DelayType::Scaled:
            return stamp_.scaled;
        case DelayType::Unscaled:
            return stamp_.unscaled;
        case DelayType::Realtime:
            return realtime_ ? realtime_() : stamp_.realtime;
    }
    return stamp_.scaled;
}

bool Scheduler::Register(Wait* wait) {
    if (shuttingDown_) return false;
    pending_.push_back(wait);
    return true;
}

void Scheduler::RunTaskPhase() {
    if (inTaskPhase_) throw InvalidOperationException("The task phase is not re-entrant.");
    inTaskPhase_ = true;
    ScopeExit reset{[this] { inTaskPhase_ = false; }};

    running_.swap(pending_);  // waits started from here on go to pending_ and wait for the next frame
    kept_.clear();
    for (std::size_t i = 0; i < running_.size(); ++i) {
        Wait* w = running_[i];
        bool resume = false;
        // Tested before IsDue, so a wait that is both due and cancelled ends as cancelled, and its
        // predicate is not polled.
        if (w->token.IsCancellationRequested()) {
            w->canceled = true;
            resume = true;
        } else {
            try {
                resume = w->IsDue(*this);
            } catch (...) {
                w->error = std::current_exception();
                resume = true;
            }
        }
        if (resume)
            w->handle.resume();
        else
            kept_.push_back(w);
    }
    running_.clear();
    // Older waits go before those started during the loop, which keeps start order: kept [A, C]
    // and new [D] give [A, C, D].
    kept_.insert(kept_.end(), pending_.begin(), pending_.end());
    pending_.swap(kept_);
    kept_.clear();

    MainThread::RunPending();
}

Task<void> Delay(int ms, CancellationToken token, DelayType type) { co_await DelayAwaiter(ms, type, std::move(token)); }

Task<void> DelayFrame(int frames, CancellationToken token) { co_await FrameAwaiter(frames, std::move(token)); }

Task<void> NextFrame(CancellationToken token) { co_await FrameAwaiter(1, std::move(token)); }

Task<void> WaitUntil(std::function<bool()> predicate, CancellationToken token) {
    // Thrown inside a coroutine body, so the error is stored in the returned task and surfaces at
    // co_await or Result(), not at the call.
    if (!predicate) throw ArgumentNullException("predicate");
    co_await PredicateAwaiter(std::move(predicate), true, std::move(token));
}

Task<void> WaitWhile(std::function<bool()> predicate, CancellationToken token) {
    if (!predicate) throw ArgumentNullException("predicate");
    co_await PredicateAwaiter(std::move(predicate), false, std::move(token));
}

}  // namespace tessaline::engine::tasks
