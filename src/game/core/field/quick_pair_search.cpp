#include "game/core/field/quick_pair_search.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>

#include "engine/physics2d/geometry.hpp"
#include "engine/physics2d/physics_2d.hpp"
#include "game/core/words/presenter.hpp"

namespace tessaline::game {

using engine::physics2d::Collider2D;
namespace g = engine::physics2d::geometry;

namespace {
constexpr float kSlack = 1e-3f;

bool ByCollider(const PairShape& x, const PairShape& y) { return std::less<Collider2D*>()(x.collider, y.collider); }

// Orders shapes by collider, then by everything else, so that a moved capsule differs from its old version.
bool ByColliderThenShape(const PairShape& x, const PairShape& y) {
    if (x.collider != y.collider) return ByCollider(x, y);
    return std::tie(x.owner, x.a.x, x.a.y, x.b.x, x.b.y, x.r) < std::tie(y.owner, y.a.x, y.a.y, y.b.x, y.b.y, y.r);
}
}  // namespace

QuickPairSearch::QuickPairSearch(const std::vector<Collider2D*>& colliders, float probeRadius, int samplesOnLine,
                                 const std::vector<PairShape>& previous)
    : _radius(probeRadius), _samples(samplesOnLine) {
    CollectShapes(colliders);
    _lastBlocker = _shapes.size();
    BuildGrid();
    if (KeepsAnswers()) FindChanged(previous);
}

void QuickPairSearch::CollectShapes(const std::vector<Collider2D*>& colliders) {
    for (Collider2D* c : colliders) {
        if (!c || c->IsDestroyed()) continue;
        Presenter* owner = c->GetSceneObject().GetComponentInParent<Presenter>();
        if (!owner) continue;
        Shape s{c, owner, false, {}, {}, 0, {0, 0, 0, 0}};
        if (auto* cap = dynamic_cast<engine::physics2d::CapsuleCollider2D*>(c)) {
            s.capsule = true;
            cap->GetWorldShape(s.a, s.b, s.r);
            s.bounds[0] = std::min(s.a.x, s.b.x) - s.r;
            s.bounds[1] = std::min(s.a.y, s.b.y) - s.r;
            s.bounds[2] = std::max(s.a.x, s.b.x) + s.r;
            s.bounds[3] = std::max(s.a.y, s.b.y) + s.r;
        }
        _shapes.push_back(s);
    }
}

// Capsules in a grid by their bounds grown by the probe's reach: a link meets only the capsules of the cells it
// crosses. Other shapes have no cheap bound and are probed for every link.
void QuickPairSearch::BuildGrid() {
    std::vector<LinkGrid::Box> boxes;
    for (size_t i = 0; i < _shapes.size(); ++i) {
        const Shape& s = _shapes[i];
        if (!s.capsule) {
            _unbounded.push_back(i);
            continue;
        }
        const float grow = _radius + kSlack;
        boxes.push_back({s.bounds[0] - grow, s.bounds[1] - grow, s.bounds[2] + grow, s.bounds[3] + grow});
        _gridded.push_back(i);
        _capsules.push_back({s.collider, s.owner, s.a, s.b, s.r});
    }
    _grid.Build(std::move(boxes));
    std::sort(_capsules.begin(), _capsules.end(), ByCollider);
}

// The capsules that differ from the last search (each version, old and new).
void QuickPairSearch::FindChanged(const std::vector<PairShape>& previous) {
    std::set_symmetric_difference(_capsules.begin(), _capsules.end(), previous.begin(), previous.end(),
                                  std::back_inserter(_changed), ByColliderThenShape);
}

bool QuickPairSearch::IsChanged(const Collider2D* c) const {
    for (const auto& s : _changed)
        if (s.collider == c) return true;
    return false;
}

// Whether a capsule can have a probe of the link p-q within reach (false: certainly not).
bool QuickPairSearch::MayReach(Vector2 p, Vector2 q, Vector2 a, Vector2 b, float r) const {
    return g::SegmentDistance(p, q, a, b) <= r + _radius + kSlack;
}

// True when the shape has no probe of the link within reach; otherwise it becomes the blocker.
bool QuickPairSearch::ShapeMissesLink(size_t shape, Vector3 p, Vector3 q, Presenter* a, Presenter* b,
                                      float halfSpacing2) {
    const Shape& s = _shapes[shape];
    if (s.owner == a || s.owner == b) return true;
    if (s.capsule) {
        const float reach = s.r + _radius;
        const float d = g::SegmentDistance(p.XY(), q.XY(), s.a, s.b);
        if (!(d <= reach + kSlack)) return true;
        const float room = reach - 1e-4f * (1.f + reach) - d;
        const bool surely = room > 0 && halfSpacing2 < room * room;
        if (!surely && !g::AnySampleNearSegment(p.XY(), q.XY(), _samples, s.a, s.b, reach)) return true;
    } else {
        const Vector3 d = q - p;
        bool hit = false;
        for (int i = 0; i < _samples && !hit; ++i)
            hit = s.collider->OverlapCircle((p + d * (static_cast<float>(i) / (_samples - 1))).XY(), _radius);
        if (!hit) return true;
    }
    _blocker = s.collider;
    _lastBlocker = shape;
    return false;
}

bool QuickPairSearch::LinkIsClean(Vector3 p, Vector3 q, Presenter* a, Presenter* b) {
    // Every point of the link is within half a probe spacing of a probe: a capsule whose core comes nearer than
    // its reach less that (and a margin far above float rounding) has a probe within reach for sure. Squared, so
    // that a link costs no square root: (length / (2 (n - 1)))^2.
    const Vector2 along = (q - p).XY();
    const float halfSpacing2 = along.Dot(along) * (0.25f / float((_samples - 1) * (_samples - 1)));
    _blocker = nullptr;
    if (_lastBlocker < _shapes.size() && !ShapeMissesLink(_lastBlocker, p, q, a, b, halfSpacing2)) return false;
    for (size_t shape : _unbounded)
        if (!ShapeMissesLink(shape, p, q, a, b, halfSpacing2)) return false;
    return _grid.ForEachNear(p.XY(), q.XY(),
                             [&](size_t k) { return ShapeMissesLink(_gridded[k], p, q, a, b, halfSpacing2); });
}

// Whether the capsule blocks every link of a-b for sure: the anchors of a lie strictly on one side of the line
// through its core and those of b on the other, and all of them project onto the core's span, so each link crosses
// the core itself; a probe then lies within half a probe spacing of the crossing, and the longest link's half
// spacing (bounded by the anchors' box) is within the capsule's reach with a margin far above float rounding.
bool QuickPairSearch::LiesAcrossEveryLink(const Shape& s, Presenter* a, Presenter* b, const Anchors& pa,
                                          const Anchors& pb) const {
    if (!s.capsule || s.owner == a || s.owner == b || pa.empty() || pb.empty()) return false;
    const Vector2 e = s.b - s.a;
    const float len2 = e.Dot(e);
    if (!(len2 > 0)) return false;
    const float len = std::sqrt(len2);
    const float sideMargin = 1e-4f * (1.f + len);
    const float spanMargin = 1e-4f;
    float minX = pa[0].x, maxX = pa[0].x, minY = pa[0].y, maxY = pa[0].y;
    // +1 or -1 when every point is on that side with the margin, else 0.
    auto side = [&](const Anchors& points) {
        int sign = 0;
        for (const auto& point : points) {
            const Vector2 v = point.XY() - s.a;
            const float c = g::Cross(e, v);
            const int here = c > sideMargin * len ? 1 : (c < -sideMargin * len ? -1 : 0);
            if (here == 0 || (sign != 0 && here != sign)) return 0;
            sign = here;
            const float t = v.Dot(e) / len2;
            if (!(t > spanMargin && t < 1.f - spanMargin)) return 0;
            minX = std::min(minX, point.x), maxX = std::max(maxX, point.x);
            minY = std::min(minY, point.y), maxY = std::max(maxY, point.y);
        }
        return sign;
    };
    const int sa = side(pa);
    if (sa == 0 || side(pb) != -sa) return false;
    const float longest = std::sqrt((maxX - minX) * (maxX - minX) + (maxY - minY) * (maxY - minY));
    const float reach = s.r + _radius;
    return longest / (2.f * (_samples - 1)) + 1e-4f * (1.f + reach) < reach;
}

bool QuickPairSearch::StillHolds(const PairAnswer& answer, Presenter* a, Presenter* b, const Anchors& pa,
                                 const Anchors& pb) const {
    if (answer.anchorsA != pa || answer.anchorsB != pb) return false;
    if (!answer.clean) {
        for (Collider2D* c : answer.blockers)
            if (IsChanged(c)) return false;
        return true;
    }
    const size_t nb = pb.size();
    const Vector2 p = pa[answer.cleanLink / nb].XY(), q = pb[answer.cleanLink % nb].XY();
    for (const auto& s : _changed)
        if (s.owner != a && s.owner != b && MayReach(p, q, s.a, s.b, s.r)) return false;
    return true;
}

PairAnswer QuickPairSearch::Search(Presenter* a, Presenter* b, const Anchors& pa, const Anchors& pb) {
    PairAnswer answer;
    answer.anchorsA = pa;
    answer.anchorsB = pb;
    const size_t links = pa.size() * pb.size();
    for (size_t x = 0; x < pa.size(); ++x)
        for (size_t y = 0; y < pb.size(); ++y) {
            // Once a capsule blocks one link, it may lie across all of them.
            if (answer.blockers.size() == 1 && _lastBlocker < _shapes.size() &&
                LiesAcrossEveryLink(_shapes[_lastBlocker], a, b, pa, pb)) {
                answer.blockers.assign(links, _shapes[_lastBlocker].collider);
                return answer;
            }
            if (LinkIsClean(pa[x], pb[y], a, b)) {
                answer.clean = true;
                answer.cleanLink = x * pb.size() + y;
                answer.blockers.clear();
                return answer;
            }
            answer.blockers.push_back(_blocker);
        }
    return answer;
}

}  // namespace tessaline::game
