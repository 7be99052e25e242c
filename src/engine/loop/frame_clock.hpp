#pragma once
// Frame clocks: where the frame loop takes each frame's time from. Times count from the clock's start.
#include <chrono>
#include <cstdint>

namespace tessaline::engine::loop {

class IFrameClock {
public:
    virtual ~IFrameClock() = default;
    // Called by the loop once at the start of each frame; returns that frame's time.
    virtual std::chrono::nanoseconds BeginFrame() = 0;
    // The time now (a real clock moves within a frame; a manual one does not).
    virtual std::chrono::nanoseconds Now() const = 0;
};

// The steady clock, from construction on.
class RealFrameClock final : public IFrameClock {
public:
    RealFrameClock() : start_(std::chrono::steady_clock::now()) {}
    std::chrono::nanoseconds BeginFrame() override { return Now(); }
    std::chrono::nanoseconds Now() const override { return std::chrono::steady_clock::now() - start_; }

private:
    std::chrono::steady_clock::time_point start_;
};

// A virtual clock that moves one fixed step per frame: 1/60 s unless set. Frame k after a change of step is
// at (time of the change) + ceil(k * step), so 60 frames of 1/60 s make exactly one second.
// Used by tests and by the headless driver (fixed step, as fast as possible).
class ManualFrameClock final : public IFrameClock {
public:
    ManualFrameClock() = default;
    std::chrono::nanoseconds BeginFrame() override;
    std::chrono::nanoseconds Now() const override { return now_; }

    // Step of the following frames.
    void SetFramesPerSecond(int fps);
    void SetFrameDuration(std::chrono::nanoseconds step);
    // The step (rounded up to whole nanoseconds for fractional rates).
    std::chrono::nanoseconds FrameDuration() const;
    // Moves the time without a frame (e.g. a stay in the background); the next frame's delta includes it.
    void Advance(std::chrono::nanoseconds d);

private:
    void Rebase();
    std::chrono::nanoseconds now_{0};
    std::chrono::nanoseconds base_{0};
    std::int64_t framesSinceBase_ = 0;
    std::int64_t stepNumerator_ = 1000000000;  // step = numerator / denominator nanoseconds
    std::int64_t stepDenominator_ = 60;
};

}  // namespace tessaline::engine::loop
