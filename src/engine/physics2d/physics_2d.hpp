#pragma once
// Queries over the enabled colliders of a scene. "First" means the earliest enabled collider for overlaps,
// the nearest for raycasts (ties: earliest enabled). A raycast with a zero direction asks which collider
// contains the origin. Main loop only.
#include <limits>
#include <span>
#include <vector>

#include "engine/physics2d/collider_2d.hpp"

namespace tessaline::engine::scene {
class Scene;
}

namespace tessaline::engine::physics2d {

struct RaycastHit2D {
    Collider2D* collider = nullptr;
    Vector2 point;
    float distance = 0;
    float fraction = 0;  // distance / max distance (0 for an unbounded ray)
    explicit operator bool() const { return collider != nullptr; }
};

struct Physics2D {
    static Collider2D* OverlapPoint(scene::Scene& scene, Vector2 point);
    static std::vector<Collider2D*> OverlapPointAll(scene::Scene& scene, Vector2 point);
    static Collider2D* OverlapCircle(scene::Scene& scene, Vector2 centre, float radius);
    static std::vector<Collider2D*> OverlapCircleAll(scene::Scene& scene, Vector2 centre, float radius);
    // Fills at most results.size() colliders; returns how many.
    static int OverlapCircle(scene::Scene& scene, Vector2 centre, float radius, std::span<Collider2D*> results);
    static RaycastHit2D Raycast(scene::Scene& scene, Vector2 origin, Vector2 direction,
                                float distance = std::numeric_limits<float>::infinity());
    // Nearest first; at most results.size() hits; returns how many.
    static int Raycast(scene::Scene& scene, Vector2 origin, Vector2 direction, std::span<RaycastHit2D> results,
                       float distance = std::numeric_limits<float>::infinity());
    static std::vector<RaycastHit2D> RaycastAll(scene::Scene& scene, Vector2 origin, Vector2 direction,
                                                float distance = std::numeric_limits<float>::infinity());
};

// Internal: the enabled colliders of a scene, in the order they were enabled.
struct ColliderRegistry {
    std::vector<Collider2D*> colliders;
};

}  // namespace tessaline::engine::physics2d
