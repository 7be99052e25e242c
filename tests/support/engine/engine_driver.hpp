#pragma once
// EngineDriver: a headless frame loop on a manual clock (1/60 s per frame unless set), for tests.
//
// - The loop is current (scheduler included) for the driver's lifetime; drivers may follow one another.
// - Errors that reach the unobserved-error handler are recorded (and logged) by the most recent live driver;
//   the handler in place before the first driver is restored when the last one goes.
// - Pause/Focus/Quit raise the notice and run one frame, so listeners hear it in phase 1 as on a device.
// - At destruction pending waits end cancelled; when the last driver goes, queued MainThread posts are
// dropped.
#include <functional>
#include <string>
#include <vector>

#include "engine/loop/frame_loop.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::testing {

class EngineDriver {
public:
    EngineDriver();
    ~EngineDriver();
    EngineDriver(const EngineDriver&) = delete;
    EngineDriver& operator=(const EngineDriver&) = delete;

    engine::loop::FrameLoop& Loop() noexcept { return *loop_; }
    engine::loop::ManualFrameClock& Clock() noexcept { return *clock_; }
    engine::tasks::Scheduler& Scheduler() noexcept { return loop_->Scheduler(); }
    engine::loop::ApplicationNotices& Notices() noexcept { return loop_->Notices(); }
    const engine::loop::Time& GetTime() const noexcept { return loop_->GetTime(); }
    std::int64_t FrameCount() const noexcept { return loop_->GetTime().frameCount(); }

    void RunFrames(int frames = 1);
    // Runs frames until at least ms of unscaled time have passed since the call (at least one frame).
    void RunFor(int ms);
    // True as soon as pred holds (checked before the first frame and after each); false after maxFrames.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames = 600);

    // Runs frames until no frame wait is pending and no MainThread post is queued; true when that happened
    // within maxFrames (checked before the first frame and after each).
    bool RunUntilIdle(int maxFrames = 600);

    // Runs after every frame the driver runs, outside the frame (the harness takes a restart request there).
    void SetAfterFrame(std::function<void()> hook) { afterFrame_ = std::move(hook); }

    void Pause(bool paused);
    void Focus(bool focused);
    void Quit();

    const std::vector<std::string>& UnobservedErrors() const noexcept { return errors_; }
    void ClearUnobservedErrors() { errors_.clear(); }

private:
    void Frame();

    std::function<void()> afterFrame_;
    engine::loop::ManualFrameClock* clock_;
    std::unique_ptr<engine::loop::FrameLoop> loop_;
    std::vector<std::string> errors_;
};

}  // namespace tessaline::testing
