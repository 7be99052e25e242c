/*
 * Spreads one float over every component of a vector: 2 gives {2, 2, 2} or {2, 2}.
 */
#pragma once
#include "engine/scene/math_types.hpp"

namespace tessaline::app::utils {

class FloatExtensions {
public:
    static constexpr engine::scene::Vector3 ToVector3(float value) { return {value, value, value}; }
    static constexpr engine::scene::Vector2 ToVector2(float value) { return {value, value}; }
};

}  // namespace tessaline::app::utils
