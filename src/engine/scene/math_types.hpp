/*
 * Supplies the arithmetic behind layout and placement, all by value and without shared state.
 * Points pass through Matrix2D as column vectors, so in a product the right-hand matrix acts first
 * and a parent's matrix stands to the left of its child's. Rect holds a corner and a size, and its
 * far edges are computed on demand. Interpolation does not clamp its factor, and equality compares
 * floats exactly, with no tolerance.
 */
#pragma once
// Small value types of the scene: 2- and 3-float vectors, RGBA colours, axis-aligned rectangles and the 2D
// affine matrix that places an object in the world. World space is y-up; rotations are degrees, counter-clockwise.
#include <cmath>

namespace tessaline::engine::scene {

struct Vector2 {
    float x = 0, y = 0;
    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    // Exact comparison lets the transform setters skip unchanged values. NaN equals nothing,
    // itself included, so setting NaN always counts as a change.
    constexpr bool operator==(const Vector2&) const = default;
    float Length() const { return std::sqrt(x * x + y * y); }
    constexpr float Dot(Vector2 o) const { return x * o.x + y * o.y; }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // t outside 0..1 extrapolates: from (0, 0) to (10, 0), t = 1.5 gives (15, 0).
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Length(); }
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    // A Vector2 passed where a Vector3 is wanted sets z to 0; it does not keep the target's old z.
    // For a scale that means a z scale of 0.
    constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}  // NOLINT: implicit like the engine's vectors
    // Explicit because the conversion drops z.
    constexpr explicit operator Vector2() const { return {x, y}; }
    constexpr Vector2 XY() const { return {x, y}; }
    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr bool operator==(const Vector3&) const = default;
    float Length() const { return std::sqrt(x * x + y * y + z * z); }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    static constexpr Color Lerp(Color a, Color b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
};

// Axis-aligned rectangle by its minimum corner and size (y-up: (x, y) is the bottom-left corner).
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 min() const { return {x, y}; }
    constexpr Vector2 max() const { return {x + width, y + height}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    // All four edges count as inside, so a point on the border shared by two touching rectangles
    // is in both. A negative width or height contains no point.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

// p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Matrix2D {
    // (a, b) is where the x axis lands and (c, d) where the y axis lands; (tx, ty) is where the
    // origin lands. The defaults form the identity.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // Scales first, then rotates, then translates. With t = (10, 0), 90 degrees and s = (2, 1),
    // the matrix is about {0, 2, -1, 0, 10, 0}, so the point (1, 0) goes to (10, 2).
    static Matrix2D TRS(Vector2 t, float degrees, Vector2 s) {
        const float r = degrees * 3.14159265358979323846f / 180.f;
        const float cs = std::cos(r), sn = std::sin(r);
        return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
    }
    static constexpr Matrix2D Translate(Vector2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static constexpr Matrix2D Scale(Vector2 s) { return {s.x, 0, 0, s.y, 0, 0}; }

    constexpr Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out the translation, for directions and differences between points.
    constexpr Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    // Order matters: Translate((5, 0)) * Scale((2, 2)) sends (1, 1) to (7, 2), while the reverse
    // product sends it to (12, 2).
    constexpr Matrix2D operator*(const Matrix2D& m) const {  // this after m
        return {a * m.a + c * m.b, b * m.a + d * m.b,        a * m.c + c * m.d,
                b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
    }
    constexpr bool operator==(const Matrix2D&) const = default;
    // Signed area factor, unaffected by translation and negative when the matrix mirrors. Scale
    // (2, -3) gives -6, from which UniformScale takes the root of the magnitude, about 2.45.
    constexpr float Determinant() const { return a * d - b * c; }
    // Inverse; a singular matrix (zero scale) maps everything to the origin.
    Matrix2D Inverse() const {
        const float det = Determinant();
        // The limit applies to the product of both scales and keeps the division below from
        // blowing up.
        if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};
        const float id = 1.f / det;
        // The translation is the old one sent back through the inverted linear part. {2, 0, 0, 4,
        // 6, 8} has determinant 8 and inverts to {0.5, 0, 0, 0.25, -3, -2}, which takes (6, 8)
        // back to the origin.
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
    // Rotation of the x axis, degrees.
    float RotationDegrees() const { return std::atan2(b, a) * 180.f / 3.14159265358979323846f; }
    // Average linear scale.
    float UniformScale() const { return std::sqrt(std::fabs(Determinant())); }
};

}  // namespace tessaline::engine::scene
