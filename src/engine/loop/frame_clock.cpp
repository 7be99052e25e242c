/*
 * Advances virtual time by a fixed step per frame, computed from a base time and a frame count.
 */
#include "engine/loop/frame_clock.hpp"

#include "engine/core/exceptions.hpp"

namespace tessaline::engine::loop {

std::chrono::nanoseconds ManualFrameClock::BeginFrame() {
    ++framesSinceBase_;
    // Multiplying before the rounded-up division keeps rounding errors from adding up: at 60 fps
    // frame 1 is at 16666667 ns and frame 3 at exactly 50000000.
    std::int64_t n = framesSinceBase_ * stepNumerator_;
    now_ = base_ + std::chrono::nanoseconds((n + stepDenominator_ - 1) / stepDenominator_);
    return now_;
}

void ManualFrameClock::Rebase() {
    base_ = now_;
    framesSinceBase_ = 0;
}

void ManualFrameClock::SetFramesPerSecond(int fps) {
    if (fps <= 0) throw ArgumentOutOfRangeException("fps must be positive");
    // Must precede the new step, or the frames already counted would be recomputed with it.
    Rebase();
    stepNumerator_ = 1000000000;
    stepDenominator_ = fps;
}

void ManualFrameClock::SetFrameDuration(std::chrono::nanoseconds step) {
    if (step.count() <= 0) throw ArgumentOutOfRangeException("the frame duration must be positive");
    Rebase();
    stepNumerator_ = step.count();
    stepDenominator_ = 1;
}

std::chrono::nanoseconds ManualFrameClock::FrameDuration() const {
    return std::chrono::nanoseconds((stepNumerator_ + stepDenominator_ - 1) / stepDenominator_);
}

void ManualFrameClock::Advance(std::chrono::nanoseconds d) {
    if (d.count() < 0) throw ArgumentOutOfRangeException("time cannot go back");
    now_ += d;
    // Makes the advanced time the new base; otherwise the next BeginFrame would compute from the
    // old one and lose d.
    Rebase();
}

}  // namespace tessaline::engine::loop
