/*
 * Steps a frame loop by hand for tests and keeps the task errors nobody observed. Every run method
 * goes through Frame, so the after-frame hook runs before a predicate is checked again. Live
 * drivers share one static list: the first to arrive installs the error handler, and the last to
 * leave puts the saved one back.
 */
#include "support/engine/engine_driver.hpp"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/core/exceptions.hpp"
#include "engine/tasks/main_thread.hpp"

namespace tessaline::testing {

namespace {
// Live drivers, most recent last; unobserved errors go to the most recent one.
std::vector<EngineDriver*>& Drivers() {
    static std::vector<EngineDriver*> drivers;
    return drivers;
}
engine::tasks::UnobservedErrorHandler& SavedHandler() {
    static engine::tasks::UnobservedErrorHandler saved;
    return saved;
}
}  // namespace

EngineDriver::EngineDriver() {
    if (Drivers().empty()) {
        SavedHandler() = engine::tasks::SetUnobservedErrorHandler([](std::exception_ptr e) {
            std::string text = engine::DescribeException(e);
            spdlog::error("Unobserved task error: {}", text);
            if (!Drivers().empty()) Drivers().back()->errors_.push_back(std::move(text));
        });
    }
    Drivers().push_back(this);
    auto clock = std::make_unique<engine::loop::ManualFrameClock>();
    // The loop takes ownership of the clock, so this pointer is valid only as long as loop_.
    clock_ = clock.get();
    loop_ = std::make_unique<engine::loop::FrameLoop>(std::move(clock));
}

EngineDriver::~EngineDriver() {
    loop_.reset();  // errors of the waits it ends are still recorded here
    auto& drivers = Drivers();
    // Erased by value, since drivers need not be destroyed in reverse order of creation.
    drivers.erase(std::remove(drivers.begin(), drivers.end(), this), drivers.end());
    if (drivers.empty()) {
        engine::tasks::SetUnobservedErrorHandler(std::move(SavedHandler()));
        SavedHandler() = nullptr;
        engine::tasks::MainThread::DiscardPending();
    }
}

void EngineDriver::Frame() {
    loop_->RunFrame();
    if (afterFrame_) afterFrame_();
}

void EngineDriver::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) Frame();
}

void EngineDriver::RunFor(int ms) {
    auto end = clock_->Now() + std::chrono::milliseconds(ms);
    // At 1/60 s per frame, 20 ms takes two frames (16.7, then 33.3); 0 ms still takes one.
    do {
        Frame();
    } while (clock_->Now() < end);
}

bool EngineDriver::RunUntil(const std::function<bool()>& pred, int maxFrames) {
    if (pred()) return true;
    for (int i = 0; i < maxFrames; ++i) {
        Frame();
        if (pred()) return true;
    }
    return false;
}

bool EngineDriver::RunUntilIdle(int maxFrames) {
    // Both counts must be zero at the same check, because a queued post may start a new wait.
    return RunUntil(
        [this] { return Scheduler().PendingCount() == 0 && engine::tasks::MainThread::PendingCount() == 0; },
        maxFrames);
}

void EngineDriver::Pause(bool paused) {
    loop_->Notices().RaisePause(paused);
    Frame();
}

void EngineDriver::Focus(bool focused) {
    loop_->Notices().RaiseFocus(focused);
    Frame();
}

void EngineDriver::Quit() {
    loop_->Notices().RaiseQuit();
    Frame();
}

}  // namespace tessaline::testing
