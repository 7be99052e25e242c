#pragma once
// FrameLoop: one frame = eight phases in a fixed order.
//   1 PlatformEvents       platform events are polled (pointer, pause/focus/quit, resize), then the
//                          application notices are delivered to their listeners, then phase handlers run
//   2 Pointer              the pointer snapshot for the frame
//   3 Tasks                task resumption (scheduler: due delays, frame waits, WaitUntil predicates, then
//                          MainThread posts), then phase handlers
//   4 Update               component Update, container Tick (binding order)
//   5 Tweens               tweens and clips advance
//   6 Layout               layout of dirty rectangles
//   7 Draw                 window or screenshot only
//   8 DeferredDestruction  last
// Other parts plug in with AddPhaseHandler(phase, order, fn): handlers of a phase run by ascending order,
// then in the order added; a handler added or removed during its phase follows the Event rules (added: from
// the next frame; removed: skipped). A handler that throws is logged with its phase and the others still run.
//
// The loop owns the task scheduler and makes it (and itself) current for its lifetime; loops may be created
// one after another or side by side (tests), the most recent live one being current. At destruction the
// scheduler's waits end with OperationCanceledException before anything else of the loop goes. Main thread
// only; the constructing thread becomes MainThread's main thread.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/loop/application_notices.hpp"
#include "engine/loop/frame_clock.hpp"
#include "engine/loop/time.hpp"
#include "engine/signals/event.hpp"
#include "engine/tasks/scheduler.hpp"

namespace tessaline::engine::loop {

enum class Phase : int {
    PlatformEvents = 0,
    Pointer,
    Tasks,
    Update,
    Tweens,
    Layout,
    Draw,
    DeferredDestruction,
};
inline constexpr int kPhaseCount = 8;
const char* PhaseName(Phase phase) noexcept;

// Removes its phase handler when destroyed (a signals::Subscription).
using PhaseHandle = signals::Subscription;

// Watches each frame from the inside (the frame statistics): OnFrameBegin before phase 1, OnPhaseEnd after
// each phase, OnFrameEnd last. Whatever runs between RunFrame calls (a driver's own work) is outside.
class IFrameObserver {
public:
    virtual ~IFrameObserver() = default;
    virtual void OnFrameBegin() = 0;
    virtual void OnPhaseEnd(Phase phase) = 0;
    virtual void OnFrameEnd() = 0;
};

// Feeds platform events into the frame (phase 1): notices go to ApplicationNotices, input to its own sinks.
class IPlatformEventSource {
public:
    virtual ~IPlatformEventSource() = default;
    virtual void Poll(ApplicationNotices& notices) = 0;
};

class FrameLoop {
public:
    explicit FrameLoop(std::unique_ptr<IFrameClock> clock = std::make_unique<RealFrameClock>());
    ~FrameLoop();
    FrameLoop(const FrameLoop&) = delete;
    FrameLoop& operator=(const FrameLoop&) = delete;

    // The current thread's live loop, or null.
    static FrameLoop* Current() noexcept;

    PhaseHandle AddPhaseHandler(Phase phase, int order, std::function<void()> handler);
    PhaseHandle AddPhaseHandler(Phase phase, std::function<void()> handler) {
        return AddPhaseHandler(phase, 0, std::move(handler));
    }

    void SetEventSource(std::shared_ptr<IPlatformEventSource> source) { source_ = std::move(source); }

    // Runs one frame. Not re-entrant.
    void RunFrame();

    struct RunOptions {
        int targetFrameRate = 0;     // > 0 (window mode): sleep to hold this rate, changeable while running with
                                     // SetTargetFrameRate; 0 (headless): as fast as possible
        std::int64_t maxFrames = 0;  // > 0: stop after this many frames
    };
    // Runs frames until the quit notice has been delivered (the frame that delivers it is completed).
    void Run(const RunOptions& options);
    void Run() { Run(RunOptions{}); }

    // Frames per second a frame-holding loop keeps (<= 0: no limit). No effect on a headless Run.
    void SetTargetFrameRate(int fps) noexcept { targetFrameRate_ = fps; }
    int TargetFrameRate() const noexcept { return targetFrameRate_; }
    // Frame holding for frames run one by one (a window driven by RunFrame, e.g. autoplay): while on,
    // RunFrame first sleeps until one period of the target rate has passed since the previous frame began (a
    // loop that fell behind does not catch up). A Run with a target rate holds frames for its own duration.
    void SetHoldFrameRate(bool hold) noexcept;
    bool HoldsFrameRate() const noexcept { return holdFrameRate_; }

    // Runs at the start of each RunFrame, after any frame holding and before the frame begins (outside the
    // observer's figures); null: nothing. A headless run waits there for what a real frame's time would cover.
    void SetBetweenFrames(std::function<void()> fn) { betweenFrames_ = std::move(fn); }

    // At most one observer; null removes it. It must outlive its attachment.
    void SetFrameObserver(IFrameObserver* observer) noexcept { observer_ = observer; }
    IFrameObserver* FrameObserver() const noexcept { return observer_; }

    // Raises the quit notice (delivered in the next phase 1).
    void RequestQuit() { notices_.RaiseQuit(); }

    Time& GetTime() noexcept { return time_; }
    const Time& GetTime() const noexcept { return time_; }
    ApplicationNotices& Notices() noexcept { return notices_; }
    tasks::Scheduler& Scheduler() noexcept { return scheduler_; }
    IFrameClock& Clock() noexcept { return *clock_; }

    bool InFrame() const noexcept { return inFrame_; }
    // The phase running now (meaningful while InFrame()).
    Phase CurrentPhase() const noexcept { return phase_; }

private:
    void RunHandlers(Phase phase);
    void EndPhase(Phase phase) {
        if (observer_) observer_->OnPhaseEnd(phase);
    }
    void HoldFrame();

    std::unique_ptr<IFrameClock> clock_;
    Time time_;
    ApplicationNotices notices_;
    std::shared_ptr<IPlatformEventSource> source_;
    signals::Event<> phases_[kPhaseCount];
    tasks::Scheduler scheduler_;
    tasks::Scheduler::Scope schedulerScope_;
    int targetFrameRate_ = 0;
    bool holdFrameRate_ = false;
    bool paceStarted_ = false;
    std::chrono::steady_clock::time_point nextFrame_{};
    IFrameObserver* observer_ = nullptr;
    std::function<void()> betweenFrames_;
    bool inFrame_ = false;
    Phase phase_ = Phase::PlatformEvents;
};

}  // namespace tessaline::engine::loop
