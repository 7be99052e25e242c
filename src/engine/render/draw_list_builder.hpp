#pragma once
// Builds the frame's draw list by walking the scene in draw order (see ui::DrawOrder). Run after layout.
#include "engine/render/draw_list.hpp"

namespace tessaline::engine::scene {
class Scene;
}

namespace tessaline::engine::render {

struct DrawListBuilder {
    static void Build(scene::Scene& scene, DrawList& out);
};

}  // namespace tessaline::engine::render
