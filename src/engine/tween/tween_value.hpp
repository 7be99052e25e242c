/*
 * Blends two values of the same type by a factor t, with the method picked at compile time.
 * Numbers go straight to LerpScalar; structs start as a copy of the first value and have their
 * known members blended one by one, so other members keep the first value's contents.
 */
#pragma once
// Interpolation of tweened values. Numbers, and any struct with public x/y (2D), x/y/z (3D) or r/g/b/a
// (colour) members, work out of the box; other types specialise TweenLerp<T>.
#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace tessaline::engine::tween {

template <class T>
concept HasXY = requires(T v) {
    v.x;
    v.y;
};
template <class T>
concept HasXYZ = HasXY<T> && requires(T v) {
    v.z;
};
template <class T>
concept HasRGBA = requires(T v) {
    v.r;
    v.g;
    v.b;
    v.a;
};

namespace detail {
// Computes in double and does not limit t, so an ease that overshoots goes past the end value.
// Integers are rounded, then clamped to their type: 10 to 20 at 0.25 gives 12.5 and so 13, while
// an 8-bit 0 to 255 at 1.1 gives about 280.5, held at 255 instead of an out-of-range cast.
template <class M>
M LerpScalar(M a, M b, float t) {
    const double v = static_cast<double>(a) + (static_cast<double>(b) - static_cast<double>(a)) * t;
    if constexpr (std::is_integral_v<M>) {
        const double r = std::round(v);
        return static_cast<M>(std::clamp(r, static_cast<double>(std::numeric_limits<M>::lowest()),
                                         static_cast<double>(std::numeric_limits<M>::max())));
    } else {
        return static_cast<M>(v);
    }
}
}  // namespace detail

template <class T>
struct TweenLerp {
    static T Lerp(const T& a, const T& b, float t) {
        if constexpr (std::is_arithmetic_v<T>) {
            return detail::LerpScalar(a, b, t);
        } else if constexpr (HasRGBA<T>) {
            T out = a;
            out.r = detail::LerpScalar(a.r, b.r, t);
            out.g = detail::LerpScalar(a.g, b.g, t);
            out.b = detail::LerpScalar(a.b, b.b, t);
            out.a = detail::LerpScalar(a.a, b.a, t);
            return out;
        } else if constexpr (HasXYZ<T>) {
            // Must be tested before HasXY, which 3D types also satisfy; that branch would leave z
            // at its start value.
            T out = a;
            out.x = detail::LerpScalar(a.x, b.x, t);
            out.y = detail::LerpScalar(a.y, b.y, t);
            out.z = detail::LerpScalar(a.z, b.z, t);
            return out;
        } else if constexpr (HasXY<T>) {
            T out = a;
            out.x = detail::LerpScalar(a.x, b.x, t);
            out.y = detail::LerpScalar(a.y, b.y, t);
            return out;
        } else {
            // The condition depends on T, so it fails only when this branch is instantiated.
            static_assert(sizeof(T) == 0, "specialise TweenLerp<T> for this value type");
        }
    }
};

}  // namespace tessaline::engine::tween
