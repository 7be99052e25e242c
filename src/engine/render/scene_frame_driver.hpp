#pragma once
// Plugs a scene into the frame loop's phases:
//   Pointer              latch the pointer's events, route them to UI handlers
//   Update               Start / Update of components (order 0; container Tick may use a later order)
//   Layout               window size (window mode), canvas placement, layout of dirty rectangles
//   Draw                 the window, when one is attached (redrawn only when its draw list changed or an
//                        SDL event through AttachSdl invalidated it; with a minimum draw interval, a frame
//                        that comes sooner than that after the last drawn one is not drawn: a later one draws
//                        what changed)
//   DeferredDestruction  objects destroyed during the frame
// The handlers are removed when the driver is destroyed. SDL input (pointer, text, Backspace, Enter) reaches
// the scene through AttachSdl. Main thread only.
#include <chrono>
#include <vector>

#include "engine/loop/frame_loop.hpp"
#include "engine/loop/sdl_event_source.hpp"

namespace tessaline::engine::scene {
class Scene;
}

namespace tessaline::engine::render {

class WindowRenderer;

class SceneFrameDriver {
public:
    SceneFrameDriver(loop::FrameLoop& loop, scene::Scene& scene, WindowRenderer* window = nullptr);

    // Routes the SDL event source's pointer and keyboard events into the scene.
    void AttachSdl(loop::SdlEventSource& source);
    // Zero (the default): every frame may draw.
    void SetMinimumDrawInterval(std::chrono::nanoseconds interval) { minimumDrawInterval_ = interval; }

private:
    scene::Scene& scene_;
    WindowRenderer* window_;
    std::chrono::nanoseconds minimumDrawInterval_{0};
    std::chrono::steady_clock::time_point lastDraw_{};
    std::vector<loop::PhaseHandle> handles_;
};

}  // namespace tessaline::engine::render
