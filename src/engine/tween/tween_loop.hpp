#pragma once
// Plugs a tween manager into the frame loop's tween phase (5): one Update per frame with that frame's scaled
// and unscaled deltas. The manager must outlive the returned handle; drop the handle to unplug it.
#include "engine/loop/frame_loop.hpp"
#include "engine/tween/tween_manager.hpp"

namespace tessaline::engine::tween {

inline loop::PhaseHandle AttachToLoop(TweenManager& manager, loop::FrameLoop& frameLoop, int order = 0) {
    loop::FrameLoop* fl = &frameLoop;
    return frameLoop.AddPhaseHandler(loop::Phase::Tweens, order, [&manager, fl] {
        const auto& time = fl->GetTime();
        manager.Update(time.deltaTime(), time.unscaledDeltaTime());
    });
}

}  // namespace tessaline::engine::tween
