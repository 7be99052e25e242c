#pragma once
// One quick pair search of GamePlayService::FindAllMatchingWords (see game_play_service.hpp): the field's hit
// shapes taken once, the capsules in a grid by their reach, the capsules that changed since the previous
// search, and per pair the first clean anchor link or the shape that blocks each link.
// Main loop only; lives for one search.
#include <cstddef>
#include <vector>

#include "engine/physics2d/collider_2d.hpp"
#include "engine/scene/math_types.hpp"
#include "game/core/field/link_grid.hpp"

namespace tessaline::game {

class Presenter;

// A capsule of a search, kept to find what changed by the next one.
struct PairShape {
    engine::physics2d::Collider2D* collider;
    Presenter* owner;
    engine::scene::Vector2 a, b;  // capsule core, world
    float r;
    bool operator==(const PairShape&) const = default;
};

// What a search found for a pair, kept for the next search.
struct PairAnswer {
    std::vector<engine::scene::Vector3> anchorsA, anchorsB;
    bool clean = false;
    size_t cleanLink = 0;                                  // index a * anchorsB + b, when clean
    std::vector<engine::physics2d::Collider2D*> blockers;  // per link, when blocked
};

class QuickPairSearch {
public:
    using Vector2 = engine::scene::Vector2;
    using Vector3 = engine::scene::Vector3;
    using Anchors = std::vector<Vector3>;

    // The enabled hit shapes owned by a tile; `previous` are the capsules of the last search, sorted by collider.
    QuickPairSearch(const std::vector<engine::physics2d::Collider2D*>& colliders, float probeRadius, int samplesOnLine,
                    const std::vector<PairShape>& previous);

    // False when a shape without a cheap bound takes part: no answer is kept across searches then.
    bool KeepsAnswers() const { return _unbounded.empty(); }
    // Whether the previous search's answer for a-b still holds.
    bool StillHolds(const PairAnswer& answer, Presenter* a, Presenter* b, const Anchors& pa, const Anchors& pb) const;
    // Searches the anchor links of a-b until one is clean.
    PairAnswer Search(Presenter* a, Presenter* b, const Anchors& pa, const Anchors& pb);
    // This search's capsules, sorted by collider, for the next search.
    std::vector<PairShape> TakeCapsules() { return std::move(_capsules); }

private:
    struct Shape {
        engine::physics2d::Collider2D* collider;
        Presenter* owner;
        bool capsule;
        Vector2 a, b;  // capsule core, world
        float r;
        float bounds[4];
    };

    void CollectShapes(const std::vector<engine::physics2d::Collider2D*>& colliders);
    void BuildGrid();
    void FindChanged(const std::vector<PairShape>& previous);
    bool IsChanged(const engine::physics2d::Collider2D* c) const;
    bool MayReach(Vector2 p, Vector2 q, Vector2 a, Vector2 b, float r) const;
    bool LinkIsClean(Vector3 p, Vector3 q, Presenter* a, Presenter* b);
    bool ShapeMissesLink(size_t shape, Vector3 p, Vector3 q, Presenter* a, Presenter* b, float halfSpacing2);
    bool LiesAcrossEveryLink(const Shape& s, Presenter* a, Presenter* b, const Anchors& pa, const Anchors& pb) const;

    float _radius;
    int _samples;
    std::vector<Shape> _shapes;
    std::vector<size_t> _unbounded, _gridded;
    std::vector<PairShape> _capsules;
    std::vector<PairShape> _changed;
    LinkGrid _grid;
    // The shape that blocked the last link tried: the links of a pair run side by side, so it is tried first.
    engine::physics2d::Collider2D* _blocker = nullptr;
    size_t _lastBlocker;
};

}  // namespace tessaline::game
