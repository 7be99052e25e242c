/*
 * Returns a copy with one component replaced: {1, 2, 3} through WithY with 5 gives {1, 5, 3}; the
 * caller's vector is unchanged.
 */
#pragma once
#include "engine/scene/math_types.hpp"

namespace tessaline::app::utils {

class Vector3Extensions {
public:
    static constexpr engine::scene::Vector3 WithX(engine::scene::Vector3 vector, float x) {
        return {x, vector.y, vector.z};
    }
    static constexpr engine::scene::Vector3 WithY(engine::scene::Vector3 vector, float y) {
        return {vector.x, y, vector.z};
    }
};

}  // namespace tessaline::app::utils
