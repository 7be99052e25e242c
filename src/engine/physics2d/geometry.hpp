#pragma once
// Internal plain-geometry helpers for the 2D queries and the field's pair search. The small ones are always
// inlined: the pair search calls them for every probe of every link, from loops large enough that the
// compiler would otherwise keep a call.
#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/scene/math_types.hpp"

namespace tessaline::engine::physics2d::geometry {

using scene::Vector2;

[[gnu::always_inline]] inline float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

[[gnu::always_inline]] inline float DistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len2 = ab.Dot(ab);
    const float t = len2 > 0 ? std::clamp((p - a).Dot(ab) / len2, 0.f, 1.f) : 0.f;
    return (p - (a + ab * t)).Length();
}

// Distance between the segments p-q and a-b; 0 when they cross or touch.
[[gnu::always_inline]] inline float SegmentDistance(Vector2 p, Vector2 q, Vector2 a, Vector2 b) {
    const float d1 = Cross(q - p, a - p), d2 = Cross(q - p, b - p);
    const float d3 = Cross(b - a, p - a), d4 = Cross(b - a, q - a);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return 0.f;
    return std::min(std::min(DistanceToSegment(a, p, q), DistanceToSegment(b, p, q)),
                    std::min(DistanceToSegment(p, a, b), DistanceToSegment(q, a, b)));
}

// The cell of a uniform grid that holds x: floor((x - origin) / cell). The division is kept (not a product
// with the inverse) so that every caller places a value in the same cell.
[[gnu::always_inline]] inline int CellIndex(float x, float origin, float cell) {
    return static_cast<int>(std::floor((x - origin) / cell));
}

// The i-th of n evenly spaced samples of the link p-q (i = 0 is p, i = n - 1 is q), computed as the probes of
// the pair search compute it.
[[gnu::always_inline]] inline Vector2 LinkSample(Vector2 p, Vector2 q, int i, int n) {
    const Vector2 d = q - p;
    const float t = static_cast<float>(i) / static_cast<float>(n - 1);
    return {p.x + d.x * t, p.y + d.y * t};
}

// Samples i in [first, last] of a link; empty when first > last.
struct SampleRange {
    int first = 0, last = -1;
    bool Empty() const { return first > last; }
};

// A range of the n samples of the link p-q (n >= 2) outside of which no sample lies within r of the segment
// a-b. It comes from the exact interval of the link where it is within a slightly larger reach, computed in
// double and widened by a sample at each end, so it holds every sample for which
// DistanceToSegment(LinkSample(p, q, i, n), a, b) <= r, rounding included.
SampleRange SamplesNearSegment(Vector2 p, Vector2 q, int n, Vector2 a, Vector2 b, float r);

// Whether any of the n samples of the link p-q lies within r of the segment a-b: the same answer as testing
// DistanceToSegment(LinkSample(p, q, i, n), a, b) <= r for every i, from the samples of SamplesNearSegment only.
bool AnySampleNearSegment(Vector2 p, Vector2 q, int n, Vector2 a, Vector2 b, float r);

// Convex polygon (either winding).
bool PointInConvex(Vector2 p, const Vector2* poly, int n);
float DistanceToConvex(Vector2 p, const Vector2* poly, int n);  // 0 inside
// Smallest t in [0, maxT] where origin + t*dir touches the shape (0 when it starts inside).
std::optional<float> RayCircle(Vector2 o, Vector2 d, Vector2 c, float r, float maxT);
std::optional<float> RayConvex(Vector2 o, Vector2 d, const Vector2* poly, int n, float maxT);
std::optional<float> RayCapsule(Vector2 o, Vector2 d, Vector2 a, Vector2 b, float r, float maxT);

}  // namespace tessaline::engine::physics2d::geometry
