#pragma once
// The level-attempt timer: sums the scaled frame time. Whoever owns an attempt resets it when the attempt
// starts and reads it (GetElapsedTime takes the sum and zeroes it) when the attempt is paused, failed, won or
// left. Main thread only.
#include "engine/di/tickable.hpp"
#include "engine/loop/frame_loop.hpp"

namespace tessaline::app::states {

class TickableManager : public engine::di::ITickable {
public:
    void Tick() override {
        if (auto* loop = engine::loop::FrameLoop::Current()) elapsedTime += loop->GetTime().deltaTime();
    }
    // Seconds since the last read or reset; zeroes the sum.
    float GetElapsedTime() {
        const float seconds = elapsedTime;
        elapsedTime = 0.0f;
        return seconds;
    }
    void ResetElapsedTime() { elapsedTime = 0.0f; }
    // The sum without taking it.
    float PeekElapsedTime() const { return elapsedTime; }

private:
    float elapsedTime = 0.0f;
};

}  // namespace tessaline::app::states
