/*
 * Drives a frame as a fixed chain: hold the rate, run the between-frames callback, advance the
 * time, stamp the scheduler, then walk the phases, each closed by RunHandlers, which also tells
 * the observer. Time moves before the scheduler is stamped, so tasks and handlers of one frame see
 * the same frame count and times. Exceptions from phase handlers, the event source and the
 * between-frames callback are logged, and the frame goes on. Run repeats this until a quit has
 * been delivered or the frame limit is reached.
 */
#include "engine/loop/frame_loop.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "engine/core/exceptions.hpp"
#include "engine/core/scope_exit.hpp"
#include "engine/tasks/main_thread.hpp"

namespace tessaline::engine::loop {

namespace {
// Live loops of this thread, most recent last.
thread_local std::vector<FrameLoop*> g_loops;
}  // namespace

const char* PhaseName(Phase phase) noexcept {
    switch (phase) {
        case Phase::PlatformEvents:
            return "PlatformEvents";
        case Phase::Pointer:
            return "Pointer";
        case Phase::Tasks:
            return "Tasks";
        case Phase::Update:
            return "Update";
        case Phase::Tweens:
            return "Tweens";
        case Phase::Layout:
            return "Layout";
        case Phase::Draw:
            return "Draw";
        case Phase::DeferredDestruction:
            return "DeferredDestruction";
    }
    return "?";
}

void Time::SetTimeScale(float scale) {
    // Written as a negated comparison so that NaN is refused along with negative values.
    if (!(scale >= 0.0f)) throw ArgumentOutOfRangeException("the time scale must be zero or positive");
    timeScale_ = scale;
}

double Time::realtimeSinceStartup() const noexcept { return clock_->Now().count() * 1e-9; }

// A clock that steps back gives a zero delta, not a negative one. At scale 1 the integer delta is
// taken as it is, so no rounding creeps in; otherwise it is rounded to the nearest nanosecond:
// 16666667 ns at scale 0.5 gives 8333333.5, stored as 8333334.
void Time::Advance(std::chrono::nanoseconds frameTime) noexcept {
    unscaledDelta_ = frameTime - unscaled_;
    if (unscaledDelta_.count() < 0) unscaledDelta_ = std::chrono::nanoseconds(0);
    scaledDelta_ = timeScale_ == 1.0f ? unscaledDelta_
                                      : std::chrono::nanoseconds(static_cast<std::int64_t>(
                                            static_cast<double>(unscaledDelta_.count()) * timeScale_ + 0.5));
    unscaled_ = frameTime;
    scaled_ += scaledDelta_;
    ++frameCount_;
}

// A null clock falls back to the real one. The time and the scheduler's realtime source hold plain
// pointers to the clock, so clock_ must stay declared before them: it is then built first and
// destroyed last.
FrameLoop::FrameLoop(std::unique_ptr<IFrameClock> clock)
    : clock_(clock ? std::move(clock) : std::make_unique<RealFrameClock>()),
      time_(clock_.get()),
      schedulerScope_(scheduler_) {
    g_loops.push_back(this);
    tasks::MainThread::SetMainThread();
    scheduler_.SetRealtimeSource([c = clock_.get()] { return c->Now(); });
}

FrameLoop::~FrameLoop() {
    // End the waits while the rest of the loop is still alive: resumed tasks may touch it.
    scheduler_.Shutdown();
    // Removed by value, not popped, because loops living side by side may be destroyed in any
    // order.
    g_loops.erase(std::remove(g_loops.begin(), g_loops.end(), this), g_loops.end());
}

FrameLoop* FrameLoop::Current() noexcept { return g_loops.empty() ? nullptr : g_loops.back(); }

PhaseHandle FrameLoop::AddPhaseHandler(Phase phase, int order, std::function<void()> handler) {
    int index = static_cast<int>(phase);
    if (index < 0 || index >= kPhaseCount) throw ArgumentOutOfRangeException("unknown frame phase");
    if (!handler) throw ArgumentNullException("handler");
    return phases_[index].Subscribe(
        [fn = std::move(handler), phase] {
            // The catch sits inside the subscribed wrapper, so an exception never reaches the
            // event's Invoke and cannot cut off the handlers after this one.
            try {
                fn();
            } catch (...) {
                spdlog::error("Frame phase {} handler failed: {}", PhaseName(phase),
                              DescribeException(std::current_exception()));
            }
        },
        order);
}

void FrameLoop::RunHandlers(Phase phase) {
    phase_ = phase;
    phases_[static_cast<int>(phase)].Invoke();
    EndPhase(phase);
}

void FrameLoop::SetHoldFrameRate(bool hold) noexcept {
    // Only a real change restarts the pacing; setting the same value again keeps the current
    // deadline.
    if (hold != holdFrameRate_) paceStarted_ = false;
    holdFrameRate_ = hold;
}

// Sleeps until the deadline in nextFrame_, then moves it on by one period. The first held frame
// has no deadline yet and starts at once.
void FrameLoop::HoldFrame() {
    using clock = std::chrono::steady_clock;
    if (!holdFrameRate_ || targetFrameRate_ <= 0) {
        paceStarted_ = false;
        return;
    }
    if (!paceStarted_) {
        nextFrame_ = clock::now();
        paceStarted_ = true;
    } else if (const auto now = clock::now(); nextFrame_ > now) {
        std::this_thread::sleep_until(nextFrame_);
    } else {
        nextFrame_ = now;  // fell behind: do not try to catch up
    }
    // Counted from the deadline, not from the moment of waking, so small oversleeps do not add up.
    // At 60 frames per second the period is 16666666 ns.
    nextFrame_ += std::chrono::nanoseconds(1000000000LL / targetFrameRate_);
}

void FrameLoop::RunFrame() {
    if (inFrame_) throw InvalidOperationException("RunFrame is not re-entrant.");
    HoldFrame();
    if (betweenFrames_) {
        try {
            betweenFrames_();
        } catch (...) {
            spdlog::error("Between frames: {}", DescribeException(std::current_exception()));
        }
    }
    // Set after the hold and the callback, so InFrame() is still false in both. The scope guard
    // clears it even if the frame is left by an exception, which keeps the loop usable.
    inFrame_ = true;
    ScopeExit reset{[this] { inFrame_ = false; }};
    if (observer_) observer_->OnFrameBegin();

    time_.Advance(clock_->BeginFrame());
    scheduler_.BeginFrame(
        tasks::FrameStamp{time_.frameCount(), time_.ScaledTimeNs(), time_.UnscaledTimeNs(), clock_->Now()});

    // Set by hand because polling and notice delivery run ahead of RunHandlers, and CurrentPhase()
    // must already be right for them.
    phase_ = Phase::PlatformEvents;
    if (source_) {
        try {
            source_->Poll(notices_);
        } catch (...) {
            spdlog::error("Platform event source failed: {}", DescribeException(std::current_exception()));
        }
    }
    notices_.DeliverPending();
    RunHandlers(Phase::PlatformEvents);

    RunHandlers(Phase::Pointer);

    phase_ = Phase::Tasks;
    scheduler_.RunTaskPhase();
    RunHandlers(Phase::Tasks);

    RunHandlers(Phase::Update);
    RunHandlers(Phase::Tweens);
    RunHandlers(Phase::Layout);
    RunHandlers(Phase::Draw);
    RunHandlers(Phase::DeferredDestruction);
    if (observer_) observer_->OnFrameEnd();
}

// The quit test comes before each frame, so a loop whose quit was already delivered runs none. On
// leaving, even by an exception, the holding flag returns to its earlier value, while a target
// rate given here stays set.
void FrameLoop::Run(const RunOptions& options) {
    const bool held = holdFrameRate_;
    SetHoldFrameRate(options.targetFrameRate > 0);
    if (options.targetFrameRate > 0) targetFrameRate_ = options.targetFrameRate;
    struct Restore {
        FrameLoop& loop;
        bool held;
        ~Restore() { loop.SetHoldFrameRate(held); }
    } restore{*this, held};
    for (std::int64_t n = 0; !notices_.IsQuitDelivered(); ++n) {
        if (options.maxFrames > 0 && n >= options.maxFrames) break;
        RunFrame();
    }
}

}  // namespace tessaline::engine::loop
