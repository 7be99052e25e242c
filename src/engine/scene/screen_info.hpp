#pragma once
// The window and the part of it the game draws into (the viewport; letterboxed to the reference aspect when
// asked). Screen coordinates are window pixels with the origin at the bottom-left and y up.
#include "engine/scene/math_types.hpp"

namespace tessaline::engine::scene {

struct ScreenInfo {
    int windowWidth = 540;
    int windowHeight = 960;
    Rect viewport{0, 0, 540, 960};

    float Width() const { return viewport.width; }
    float Height() const { return viewport.height; }
    float Aspect() const { return viewport.height > 0 ? viewport.width / viewport.height : 1.f; }
    // The largest rect of the given aspect centred in a window (whole window when aspect <= 0).
    static ScreenInfo Letterboxed(int windowWidth, int windowHeight, float aspect);
};

}  // namespace tessaline::engine::scene
