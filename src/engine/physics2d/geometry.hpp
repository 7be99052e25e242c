#pragma once
// Internal plain-geometry helpers for the 2D queries.
#include <optional>

#include "engine/scene/math_types.hpp"

namespace tessaline::engine::physics2d::geometry {

using scene::Vector2;

inline float Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

float DistanceToSegment(Vector2 p, Vector2 a, Vector2 b);
// Convex polygon (either winding).
bool PointInConvex(Vector2 p, const Vector2* poly, int n);
float DistanceToConvex(Vector2 p, const Vector2* poly, int n);  // 0 inside
// Smallest t in [0, maxT] where origin + t*dir touches the shape (0 when it starts inside).
std::optional<float> RayCircle(Vector2 o, Vector2 d, Vector2 c, float r, float maxT);
std::optional<float> RayConvex(Vector2 o, Vector2 d, const Vector2* poly, int n, float maxT);
std::optional<float> RayCapsule(Vector2 o, Vector2 d, Vector2 a, Vector2 b, float r, float maxT);

}  // namespace tessaline::engine::physics2d::geometry
