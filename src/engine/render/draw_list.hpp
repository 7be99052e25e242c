#pragma once
// What one frame draws, in draw order. Coordinates: each command carries the matrix from its local space to
// window pixels (origin top-left, y down); rectangles and text lines are in that local space. Consumed by the
// SDL backend, or by nothing (tests read it directly).
#include <string>
#include <vector>

#include "engine/scene/math_types.hpp"

namespace tessaline::engine::render {

using scene::Color;
using scene::Matrix2D;
using scene::Rect;
using scene::Vector2;

struct TextLine {
    std::string text;
    Vector2 topLeft;  // local, y up: the line spans [topLeft.y - height, topLeft.y]
    float width = 0;
    bool operator==(const TextLine&) const = default;
};

struct DrawCommand {
    enum class Kind { Rect, RoundedRect, Sprite, Text, LineStrip, PushClip, PopClip };
    Kind kind = Kind::Rect;
    Matrix2D transform;  // local -> window pixels
    Rect rect;           // local
    Color color;
    float radius = 0;     // rounded rect corner radius, local units
    std::string sprite;   // sprite name
    Rect uv{0, 0, 1, 1};  // part of the sprite (fill amount)
    // Text
    std::vector<TextLine> lines;
    float fontSize = 0;  // local units
    float lineHeight = 0;
    bool bold = false;
    // Where a line's rendering sits in its measured width (0 left, 0.5 centre, 1 right): a rendering at the
    // drawn pixel size is not exactly as wide as the width measured at the reference size.
    float textAlign = 0.5f;
    // Line strip: window pixels
    std::vector<Vector2> points;
    float startWidth = 1, endWidth = 1;  // window pixels
    Color endColor;
    // Clip: window pixels, intersected with the enclosing clip
    Rect clip;
    // Where it came from (object path), for tests and diagnostics.
    std::string source;
    bool operator==(const DrawCommand&) const = default;
};

struct DrawList {
    std::vector<DrawCommand> commands;
    int windowWidth = 0, windowHeight = 0;
    Rect viewport;                             // window pixels, y down
    Color clearColor{0, 0, 0, 1};              // letterbox bars
    Color background{0.11f, 0.12f, 0.16f, 1};  // inside the viewport
    void Clear() { commands.clear(); }
    // Equal lists draw the same pixels (the window redraws only when its list changed).
    bool operator==(const DrawList&) const = default;
};

}  // namespace tessaline::engine::render
