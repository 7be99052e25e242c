#pragma once
// A bare scheduler stepped at 1/60 s per frame, for the task tests that do not need the whole frame loop.
#include <chrono>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/exceptions.hpp"
#include "engine/tasks/tasks.hpp"

namespace tessaline::engine::tasks::test {

class FrameSim {
public:
    FrameSim() : scope_(scheduler_) {
        previous_ = SetUnobservedErrorHandler([this](std::exception_ptr e) { errors.push_back(DescribeException(e)); });
    }
    ~FrameSim() { SetUnobservedErrorHandler(previous_); }

    // Runs one frame: stamps it (frame k at ceil(k/60 s)) and runs the task phase.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            ++stamp_.frame;
            auto t = std::chrono::nanoseconds((stamp_.frame * 1000000000LL + 59) / 60);
            stamp_.scaled +=
                std::chrono::nanoseconds(static_cast<std::int64_t>((t - stamp_.unscaled).count() * timeScale + 0.5));
            stamp_.unscaled = t;
            stamp_.realtime = t;
            scheduler_.BeginFrame(stamp_);
            scheduler_.RunTaskPhase();
        }
    }
    std::int64_t Frame() const { return stamp_.frame; }
    Scheduler& Sched() { return scheduler_; }

    double timeScale = 1.0;
    std::vector<std::string> errors;  // what reached the unobserved-error handler

private:
    Scheduler scheduler_;
    Scheduler::Scope scope_;
    FrameStamp stamp_;
    UnobservedErrorHandler previous_;
};

}  // namespace tessaline::engine::tasks::test
