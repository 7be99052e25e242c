#include "engine/physics2d/geometry.hpp"

#include <algorithm>
#include <cmath>

namespace tessaline::engine::physics2d::geometry {

float DistanceToSegment(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float len2 = ab.Dot(ab);
    const float t = len2 > 0 ? std::clamp((p - a).Dot(ab) / len2, 0.f, 1.f) : 0.f;
    return (p - (a + ab * t)).Length();
}

bool PointInConvex(Vector2 p, const Vector2* poly, int n) {
    bool pos = false, neg = false;
    for (int i = 0; i < n; ++i) {
        const float c = Cross(poly[(i + 1) % n] - poly[i], p - poly[i]);
        if (c > 1e-7f) pos = true;
        if (c < -1e-7f) neg = true;
        if (pos && neg) return false;
    }
    return true;
}

float DistanceToConvex(Vector2 p, const Vector2* poly, int n) {
    if (PointInConvex(p, poly, n)) return 0;
    float best = std::numeric_limits<float>::infinity();
    for (int i = 0; i < n; ++i) best = std::min(best, DistanceToSegment(p, poly[i], poly[(i + 1) % n]));
    return best;
}

std::optional<float> RayCircle(Vector2 o, Vector2 d, Vector2 c, float r, float maxT) {
    const Vector2 m = o - c;
    const float cc = m.Dot(m) - r * r;
    if (cc <= 0) return 0.f;
    const float b = m.Dot(d);
    if (b > 0) return std::nullopt;
    const float disc = b * b - cc;
    if (disc < 0) return std::nullopt;
    const float t = -b - std::sqrt(disc);
    if (t < 0 || t > maxT) return std::nullopt;
    return t;
}

std::optional<float> RayConvex(Vector2 o, Vector2 d, const Vector2* poly, int n, float maxT) {
    if (PointInConvex(o, poly, n)) return 0.f;
    std::optional<float> best;
    for (int i = 0; i < n; ++i) {
        const Vector2 a = poly[i], e = poly[(i + 1) % n] - a;
        const float denom = Cross(d, e);
        if (std::fabs(denom) < 1e-12f) continue;
        const Vector2 ao = a - o;
        const float t = Cross(ao, e) / denom;
        const float u = Cross(ao, d) / denom;
        if (t >= 0 && t <= maxT && u >= 0 && u <= 1 && (!best || t < *best)) best = t;
    }
    return best;
}

std::optional<float> RayCapsule(Vector2 o, Vector2 d, Vector2 a, Vector2 b, float r, float maxT) {
    if (DistanceToSegment(o, a, b) <= r) return 0.f;
    std::optional<float> best = RayCircle(o, d, a, r, maxT);
    if (auto t = RayCircle(o, d, b, r, maxT); t && (!best || *t < *best)) best = t;
    const Vector2 ab = b - a;
    const float len = ab.Length();
    if (len > 0) {
        const Vector2 n = Vector2{-ab.y, ab.x} / len * r;
        const Vector2 box[4] = {a - n, b - n, b + n, a + n};
        if (auto t = RayConvex(o, d, box, 4, maxT); t && (!best || *t < *best)) best = t;
    }
    return best;
}

}  // namespace tessaline::engine::physics2d::geometry
