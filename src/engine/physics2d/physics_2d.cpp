/*
 * Each query walks the scene's registered colliders in list order, passes over destroyed ones, and
 * asks each collider's own shape test. Overlap queries for a single collider stop at the first
 * match, while both Raycast forms run RaycastAll and take from the front of its sorted result. The
 * registry is the only shared state, and it is read, not copied, so its order decides ties.
 */
#include "engine/physics2d/physics_2d.hpp"

#include <algorithm>
#include <cmath>

#include "engine/scene/scene.hpp"

namespace tessaline::engine::physics2d {

namespace {
// The registry holds only enabled colliders of active objects (OnEnable / OnDisable); queries do not change it.
struct Live {
    explicit Live(scene::Scene& scene) : list(scene.Extension<ColliderRegistry>().colliders) {}
    struct It {
        const std::vector<Collider2D*>* v;
        size_t i;
        void Skip() {
            while (i < v->size() && (*v)[i]->IsDestroyed()) ++i;
        }
        Collider2D* operator*() const { return (*v)[i]; }
        It& operator++() {
            ++i;
            Skip();
            return *this;
        }
        // Comparing indices is enough because Skip stops at the vector's size, the same index
        // end() holds, even when the last colliders are destroyed.
        bool operator!=(const It& o) const { return i != o.i; }
    };
    It begin() const {
        It it{&list, 0};
        // The first collider may itself be destroyed, so the walk must skip before its first
        // dereference.
        it.Skip();
        return it;
    }
    It end() const { return {&list, list.size()}; }
    const std::vector<Collider2D*>& list;
};
}  // namespace

Collider2D* Physics2D::OverlapPoint(scene::Scene& scene, Vector2 p) {
    for (auto* c : Live(scene))
        if (c->OverlapPoint(p)) return c;
    return nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(scene::Scene& scene, Vector2 p) {
    std::vector<Collider2D*> out;
    for (auto* c : Live(scene))
        if (c->OverlapPoint(p)) out.push_back(c);
    return out;
}

Collider2D* Physics2D::OverlapCircle(scene::Scene& scene, Vector2 centre, float radius) {
    for (auto* c : Live(scene))
        if (c->OverlapCircle(centre, radius)) return c;
    return nullptr;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(scene::Scene& scene, Vector2 centre, float radius) {
    std::vector<Collider2D*> out;
    for (auto* c : Live(scene))
        if (c->OverlapCircle(centre, radius)) out.push_back(c);
    return out;
}

int Physics2D::OverlapCircle(scene::Scene& scene, Vector2 centre, float radius, std::span<Collider2D*> results) {
    size_t n = 0;
    for (auto* c : Live(scene)) {
        // Checked before the shape test, so a full or empty span ends the walk without writing
        // past it.
        if (n >= results.size()) break;
        if (c->OverlapCircle(centre, radius)) results[n++] = c;
    }
    return static_cast<int>(n);
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(scene::Scene& scene, Vector2 origin, Vector2 direction,
                                                float distance) {
    std::vector<RaycastHit2D> hits;
    const float len = direction.Length();
    // A direction this short cannot be normalised safely against division by zero, so it becomes a
    // point test whose hits have distance 0 and keep registry order.
    if (len < 1e-9f) {
        for (auto* c : Live(scene))
            if (c->OverlapPoint(origin)) hits.push_back({c, origin, 0, 0});
        return hits;
    }
    // The shapes expect a unit direction; with it, t is a world distance that can be compared with
    // the limit and between colliders.
    const Vector2 d = direction / len;
    for (auto* c : Live(scene))
        if (auto t = c->Raycast(origin, d, distance))
            hits.push_back({c, origin + d * *t, *t, std::isinf(distance) || distance <= 0 ? 0.f : *t / distance});
    // Stability matters: colliders hit at equal distance, such as several containing the origin,
    // stay in registry order, and Raycast returns the front one.
    std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.distance < b.distance; });
    return hits;
}

RaycastHit2D Physics2D::Raycast(scene::Scene& scene, Vector2 origin, Vector2 direction, float distance) {
    auto hits = RaycastAll(scene, origin, direction, distance);
    // A miss gives a hit with a null collider, which converts to false.
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

int Physics2D::Raycast(scene::Scene& scene, Vector2 origin, Vector2 direction, std::span<RaycastHit2D> results,
                       float distance) {
    auto hits = RaycastAll(scene, origin, direction, distance);
    // Entries of results past the returned count are left as they were.
    const size_t n = std::min(hits.size(), results.size());
    std::copy_n(hits.begin(), n, results.begin());
    return static_cast<int>(n);
}

}  // namespace tessaline::engine::physics2d
