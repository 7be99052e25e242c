/*
 * Small integer rectangles and vectors, with stateless conversions between them and the engine's
 * float types. Arguments come in by value or const reference and results are new values, so a
 * caller's data is not changed.
 */
#pragma once
// Extension operations on the scene's geometry types.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/scene/math_types.hpp"

namespace tessaline::foundation::utils {

// Member order matters here: the functions below fill the struct by position as x, y, width,
// height.
struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const RectInt&) const = default;
};

struct Vector2Int {
    int x = 0, y = 0;
    bool operator==(const Vector2Int&) const = default;
};

struct Vector3Int {
    int x = 0, y = 0, z = 0;
    bool operator==(const Vector3Int&) const = default;
};

struct GeometryExtensions {
    // Each member rounded to the nearest integer, halves to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
    static RectInt ToRectInt(const engine::scene::Rect& r) {
        // nearbyint follows the current rounding mode, and halves go to even under the default
        // one. The rounded value must fit an int, as the cast is undefined otherwise.
        const auto round = [](float v) { return static_cast<int>(std::nearbyint(v)); };
        // The size is rounded by itself, not taken from rounded edges: x 0.6 and width 0.6 become
        // 1 and 1, putting the right edge at 2 although 1.2 would round to 1.
        return {round(r.x), round(r.y), round(r.width), round(r.height)};
    }
    // Larger x/y; smaller right/top edge minus x/y. Not clamped: disjoint rectangles give a zero or negative size.
    static RectInt Intersection(const RectInt& a, const RectInt& b) {
        const int x = std::max(a.x, b.x);
        const int y = std::max(a.y, b.y);
        // For {0, 0, 4, 4} and {2, 1, 5, 2} this gives x 2, y 1, width min(4, 7) - 2 = 2 and
        // height min(4, 3) - 1 = 2.
        return {x, y, std::min(a.x + a.width, b.x + b.width) - x, std::min(a.y + a.height, b.y + b.height) - y};
    }
    static engine::scene::Color WithAlpha(engine::scene::Color c, float alpha) { return {c.r, c.g, c.b, alpha}; }
    static engine::scene::Vector3 WithZ(engine::scene::Vector3 v, float z) { return {v.x, v.y, z}; }
    static engine::scene::Vector2 ToVector2(engine::scene::Vector3 v) { return {v.x, v.y}; }
    static engine::scene::Vector3 Abs(engine::scene::Vector3 v) {
        return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
    }

    static Vector2Int Abs(Vector2Int v) { return {std::abs(v.x), std::abs(v.y)}; }
    static Vector3Int ToVector3Int(Vector2Int v) { return {v.x, v.y, 0}; }
    static engine::scene::Vector3 ToVector3(Vector2Int v) {
        return {static_cast<float>(v.x), static_cast<float>(v.y), 0.f};
    }
    static engine::scene::Vector2 ToVector2(Vector2Int v) { return {static_cast<float>(v.x), static_cast<float>(v.y)}; }
    static Vector2Int ToVector2Int(Vector3Int v) { return {v.x, v.y}; }
};

}  // namespace tessaline::foundation::utils
