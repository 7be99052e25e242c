#pragma once
// The layout pass of a frame: places root canvases from the screen, then, when any rectangle changed since
// the last pass, runs the layout elements bottom-up and the controllers top-down, horizontal then vertical.
namespace tessaline::engine::scene {
class Scene;
}

namespace tessaline::engine::ui {

struct LayoutRebuilder {
    static void Run(scene::Scene& scene);
    // Runs the pass even when nothing is marked dirty.
    static void ForceRebuild(scene::Scene& scene);
};

}  // namespace tessaline::engine::ui
