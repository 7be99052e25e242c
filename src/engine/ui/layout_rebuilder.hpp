#pragma once
// The layout pass of a frame: places root canvases from the screen (the scene's CanvasRegistry), then, under
// each root object whose layout is marked dirty (Scene::MarkLayoutDirty), runs the layout elements bottom-up
// and the controllers top-down, horizontal then vertical.
namespace tessaline::engine::scene {
class Scene;
}

namespace tessaline::engine::ui {

struct LayoutRebuilder {
    static void Run(scene::Scene& scene);
    // Runs the pass under every root, marked or not.
    static void ForceRebuild(scene::Scene& scene);
};

}  // namespace tessaline::engine::ui
