/*
 * Answers which of a link's samples can lie near a segment, how far a point is from a convex
 * polygon, and where a ray first touches a circle, polygon or capsule. The sample tests solve for
 * intervals of the link parameter t in double, turn them into an index range, and leave the exact
 * float test to AnySampleNearSegment. The ray tests build on each other: a capsule is two circles
 * plus a box, and the box goes through RayConvex. Nothing here keeps state between calls.
 */
#include "engine/physics2d/geometry.hpp"

#include <algorithm>
#include <cmath>

namespace tessaline::engine::physics2d::geometry {

namespace {

struct Interval {
    double lo = 1, hi = 0;  // empty when lo > hi
    bool Empty() const { return lo > hi; }
    void Join(const Interval& o) {
        if (o.Empty()) return;
        if (Empty()) {
            *this = o;
            return;
        }
        lo = std::min(lo, o.lo);
        hi = std::max(hi, o.hi);
    }
};

// t with |o + t d - c| <= r (d != 0).
Interval NearPoint(double ox, double oy, double dx, double dy, double cx, double cy, double r) {
    const double mx = ox - cx, my = oy - cy;
    const double A = dx * dx + dy * dy, B = mx * dx + my * dy, C = mx * mx + my * my - r * r;
    const double disc = B * B - A * C;
    if (disc < 0) return {};
    const double s = std::sqrt(disc);
    // Roots of A t² + 2B t + C = 0, the halved form of the quadratic. With o = (-5, 0), d = (10,
    // 0), c = (0, 0), r = 1: A = 100, B = -50, C = 24, disc = 100, giving [0.4, 0.6].
    return {(-B - s) / A, (-B + s) / A};
}

// t with lo <= k + t m <= hi.
Interval Between(double k, double m, double lo, double hi) {
    // A zero slope leaves the value at k for every t, so the answer is the whole line or nothing;
    // dividing by m would fail here.
    if (m == 0) return k >= lo && k <= hi ? Interval{-1e300, 1e300} : Interval{};
    double t0 = (lo - k) / m, t1 = (hi - k) / m;
    if (t0 > t1) std::swap(t0, t1);
    return {t0, t1};
}

}  // namespace

SampleRange SamplesNearSegment(Vector2 p, Vector2 q, int n, Vector2 a, Vector2 b, float r) {
    // Fewer than two samples would make LinkSample divide by zero or less. The negated comparison
    // also turns away a NaN radius.
    if (n < 2 || !(r >= 0)) return {};
    const double ox = p.x, oy = p.y, dx = static_cast<double>(q.x) - p.x, dy = static_cast<double>(q.y) - p.y;
    if (dx == 0 && dy == 0) return {0, n - 1};  // every sample is p
    const double ex = static_cast<double>(b.x) - a.x, ey = static_cast<double>(b.y) - a.y;
    // The reach grown well past what float rounding of a sample and of its distance can add: the range may
    // only hold too many samples, never too few.
    const double scale =
        std::max({std::abs(ox), std::abs(oy), std::abs(static_cast<double>(q.x)), std::abs(static_cast<double>(q.y)),
                  std::abs(static_cast<double>(a.x)), std::abs(static_cast<double>(a.y)),
                  std::abs(static_cast<double>(b.x)), std::abs(static_cast<double>(b.y)), static_cast<double>(r)});
    if (!std::isfinite(scale)) return {0, n - 1};  // no bound: every sample is a candidate
    // With r = 1 and a largest coordinate of 100 the reach is 1.0001 + 0.001 = 1.0011.
    const double reach = r * (1 + 1e-4) + scale * 1e-5;
    Interval near = NearPoint(ox, oy, dx, dy, a.x, a.y, reach);
    near.Join(NearPoint(ox, oy, dx, dy, b.x, b.y, reach));
    const double len2 = ex * ex + ey * ey;
    if (len2 > 0) {
        // The band beside the segment: its projection within the segment, its distance within reach.
        const double ax = ox - a.x, ay = oy - a.y;
        // The projection is left multiplied by the segment's length, so its upper bound is len2
        // and no division is needed.
        Interval band = Between(ax * ex + ay * ey, dx * ex + dy * ey, 0, len2);
        const double len = std::sqrt(len2);
        // The cross product is the signed distance from the line times len, hence the bounds are
        // scaled by len too.
        const Interval side = Between(ex * ay - ey * ax, ex * dy - ey * dx, -reach * len, reach * len);
        // Both conditions must hold, so the intervals are intersected. A miss leaves lo > hi,
        // which Join ignores.
        band = {std::max(band.lo, side.lo), std::min(band.hi, side.hi)};
        // The two discs and the band together form a convex capsule, so a line meets them in one
        // stretch and joining the intervals adds no false gap.
        near.Join(band);
    }
    const double lo = std::max(near.lo, 0.0), hi = std::min(near.hi, 1.0);
    if (near.Empty() || lo > hi) return {};
    const double steps = n - 1;
    // For n = 11, lo = 0.32 and hi = 0.58, steps is 10: first = 4 - 1 = 3 and last = 5 + 1 = 6,
    // one more at each end than the samples 4 and 5 inside.
    const int first = std::max(0, static_cast<int>(std::ceil(lo * steps)) - 1);
    const int last = std::min(n - 1, static_cast<int>(std::floor(hi * steps)) + 1);
    return {first, last};
}

bool AnySampleNearSegment(Vector2 p, Vector2 q, int n, Vector2 a, Vector2 b, float r) {
    const SampleRange range = SamplesNearSegment(p, q, n, a, b, r);
    for (int i = range.first; i <= range.last; ++i)
        if (DistanceToSegment(LinkSample(p, q, i, n), a, b) <= r) return true;
    return false;
}

bool PointInConvex(Vector2 p, const Vector2* poly, int n) {
    bool pos = false, neg = false;
    for (int i = 0; i < n; ++i) {
        // The sign tells the side of the edge p is on. Seeing both signs means outside, whichever
        // way the polygon winds; values within the tolerance count for neither side, so points on
        // an edge are inside.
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
    // The quadratic here has no leading coefficient, so d must have unit length. From o = (-5, 0)
    // along (1, 0) to a circle of radius 2 at the origin: cc = 21, b = -5, disc = 4, t = 5 - 2 =
    // 3.
    const float b = m.Dot(d);
    // The origin is outside by now, so a ray heading away from the centre cannot hit.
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
        // Solves o + t d = a + u e by crossing both sides with e for t and with d for u; u in [0,
        // 1] keeps the hit on the edge.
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
        // The segment's normal scaled to the radius, so the box covers the straight sides and the
        // circles cover the round ends.
        const Vector2 n = Vector2{-ab.y, ab.x} / len * r;
        const Vector2 box[4] = {a - n, b - n, b + n, a + n};
        if (auto t = RayConvex(o, d, box, 4, maxT); t && (!best || *t < *best)) best = t;
    }
    return best;
}

}  // namespace tessaline::engine::physics2d::geometry
