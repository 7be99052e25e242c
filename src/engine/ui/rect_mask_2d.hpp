#pragma once
// Clips drawing and pointer hits of its subtree to its rectangle (screen-aligned bounds of its corners).
#include "engine/scene/component.hpp"

namespace tessaline::engine::ui {

class RectMask2D : public scene::Component {};

}  // namespace tessaline::engine::ui
