#pragma once
// The order in which graphics draw (and, reversed, are hit by the pointer): objects outside any canvas first
// (mapped by the main camera), then canvases by sorting order (stable: scene order among equals); within a
// canvas, depth first in sibling order, later siblings on top. Inactive objects, disabled graphics and all
// beneath a disabled canvas are skipped.
#include <vector>

#include "engine/scene/math_types.hpp"

namespace tessaline::engine::scene {
class Scene;
}

namespace tessaline::engine::ui {

class Graphic;

struct DrawEntry {
    enum class Kind { Graphic, PushClip, PopClip };
    Kind kind = Kind::Graphic;
    const Graphic* graphic = nullptr;
    scene::Matrix2D worldToScreen;  // screen: window pixels, y up
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool clipped = false;
    scene::Rect clip;  // screen, when clipped (for PushClip: the new effective clip)
};

struct DrawOrder {
    static std::vector<DrawEntry> Collect(scene::Scene& scene);
};

}  // namespace tessaline::engine::ui
