#pragma once
// Time: the frame facts of the running loop. Updated at the start of each frame; read anywhere on the
// main thread (FrameLoop::GetTime()).
#include <chrono>
#include <cstdint>

namespace tessaline::engine::loop {

class IFrameClock;

class Time {
public:
    // Seconds of game time since the previous frame: the unscaled delta times the time scale.
    float deltaTime() const noexcept { return static_cast<float>(scaledDelta_.count() * 1e-9); }
    float unscaledDeltaTime() const noexcept { return static_cast<float>(unscaledDelta_.count() * 1e-9); }
    float timeScale() const noexcept { return timeScale_; }
    // Applies from the next frame on. 0 stops game time (scaled delays, scaled tweens). Negative throws.
    void SetTimeScale(float scale);
    // Frames begun: 1 during the first frame, 0 before it.
    std::int64_t frameCount() const noexcept { return frameCount_; }
    // Game time (scaled) and unscaled time at the start of this frame, in seconds since the loop started.
    double time() const noexcept { return scaled_.count() * 1e-9; }
    double unscaledTime() const noexcept { return unscaled_.count() * 1e-9; }
    // The clock read now (moves within a frame on a real clock).
    double realtimeSinceStartup() const noexcept;

    // Exact forms, in nanoseconds.
    std::chrono::nanoseconds ScaledTimeNs() const noexcept { return scaled_; }
    std::chrono::nanoseconds UnscaledTimeNs() const noexcept { return unscaled_; }
    std::chrono::nanoseconds DeltaNs() const noexcept { return scaledDelta_; }
    std::chrono::nanoseconds UnscaledDeltaNs() const noexcept { return unscaledDelta_; }

private:
    friend class FrameLoop;
    explicit Time(const IFrameClock* clock) : clock_(clock) {}
    void Advance(std::chrono::nanoseconds frameTime) noexcept;

    const IFrameClock* clock_;
    float timeScale_ = 1.0f;
    std::int64_t frameCount_ = 0;
    std::chrono::nanoseconds scaled_{0};
    std::chrono::nanoseconds unscaled_{0};
    std::chrono::nanoseconds scaledDelta_{0};
    std::chrono::nanoseconds unscaledDelta_{0};
};

}  // namespace tessaline::engine::loop
