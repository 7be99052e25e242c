/*
 * Computes an object's rectangle and world matrix from anchors, pivot, offsets and its parent's
 * rectangle. Setters store a value and call Changed, which marks this transform and its
 * descendants dirty and tells the scene that layout is stale. Nothing is recalculated until a
 * getter finds the dirty flag set; Recompute then pulls fresh values from the parent, which may
 * recompute in turn up to the root. Code reading a cached field directly must first go through a
 * getter that refreshes it.
 */
#include "engine/scene/rect_transform.hpp"

#include <cmath>

#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"

namespace tessaline::engine::scene {

namespace {
Vector2 LerpAxes(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }
}  // namespace

const RectTransform* RectTransform::ParentRect() const {
    SceneObject& o = GetSceneObject();
    return o.parent_ ? &o.parent_->GetTransform() : nullptr;
}

void RectTransform::Changed() {
    MarkDirty();
    GetSceneObject().GetScene().MarkLayoutDirty(GetSceneObject());
}

// The early return relies on Recompute cleaning the ancestors before it cleans a node. Clearing
// dirty_ by any other route would leave descendants with stale values.
void RectTransform::MarkDirty() {
    if (dirty_) return;  // a clean node has clean ancestors, so a dirty one has dirty descendants
    dirty_ = true;
    for (auto& ch : GetSceneObject().children_) ch->GetTransform().MarkDirty();
}

// Example: a parent rect of 200 x 100 with its minimum at (-100, -50), anchors (0, 0) to (1, 1),
// pivot (0.5, 0.5), sizeDelta (-20, -10) and anchoredPosition (5, 0). The size is (180, 90), ref
// is (0, 0), localPos_ is (5, 0) and rect_ starts at (-90, -45). Without a parent the parent rect
// is empty, so the size is just sizeDelta.
void RectTransform::Recompute() const {
    const RectTransform* p = ParentRect();
    const Rect pr = p ? p->GetRect() : Rect{};
    const Matrix2D pw = p ? p->GetLocalToWorld() : Matrix2D{};
    const float pz = p ? p->GetWorldZ() : 0.f;
    const Vector2 ps = pr.size();
    const Vector2 size = Vector2::Scale(anchorMax_ - anchorMin_, ps) + sizeDelta_;
    const Vector2 ref = pr.min() + Vector2::Scale(ps, LerpAxes(anchorMin_, anchorMax_, pivot_));
    localPos_ = ref + anchoredPosition_;
    // The rect is relative to the object's own pivot, which is the local origin that scale and
    // rotation act around.
    rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    world_ = pw * Matrix2D::TRS(localPos_, rotationZ_, {localScale_.x, localScale_.y});
    worldZ_ = pz + localZ_;
    dirty_ = false;
}

void RectTransform::SetAnchorMin(Vector2 v) {
    if (!(anchorMin_ == v)) {
        anchorMin_ = v;
        Changed();
    }
}
void RectTransform::SetAnchorMax(Vector2 v) {
    if (!(anchorMax_ == v)) {
        anchorMax_ = v;
        Changed();
    }
}
// Sets both anchors with a single Changed, where two separate setters could walk the subtree and
// mark layout twice.
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    if (anchorMin_ == min && anchorMax_ == max) return;
    anchorMin_ = min;
    anchorMax_ = max;
    Changed();
}
void RectTransform::SetPivot(Vector2 v) {
    if (!(pivot_ == v)) {
        pivot_ = v;
        Changed();
    }
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
    if (!(anchoredPosition_ == v)) {
        anchoredPosition_ = v;
        Changed();
    }
}
void RectTransform::SetSizeDelta(Vector2 v) {
    if (!(sizeDelta_ == v)) {
        sizeDelta_ = v;
        Changed();
    }
}
void RectTransform::SetLocalScale(Vector3 v) {
    if (!(localScale_ == v)) {
        localScale_ = v;
        Changed();
    }
}
void RectTransform::SetLocalRotationZ(float degrees) {
    if (rotationZ_ != degrees) {
        rotationZ_ = degrees;
        Changed();
    }
}
void RectTransform::SetLocalZ(float z) {
    if (localZ_ != z) {
        localZ_ = z;
        Changed();
    }
}

// Uses the current pivot, so set the pivot first: a later SetPivot keeps sizeDelta and
// anchoredPosition and thereby shifts the offsets. With pivot (0.5, 0.5), offsets (10, 10) and
// (-10, -10) become size (-20, -20) and position (0, 0).
void RectTransform::SetOffsets(Vector2 offsetMin, Vector2 offsetMax) {
    const Vector2 size = offsetMax - offsetMin;
    const Vector2 ap = offsetMin + Vector2::Scale(size, pivot_);
    if (size == sizeDelta_ && ap == anchoredPosition_) return;
    sizeDelta_ = size;
    anchoredPosition_ = ap;
    Changed();
}
Vector2 RectTransform::GetOffsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }
Vector2 RectTransform::GetOffsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2{1, 1} - pivot_);
}

// Takes off the part of the size that the anchors already supply. Under a parent 200 wide, a width
// of 150 needs sizeDelta.x = -50 with anchors 0 to 1, but 150 when both anchors coincide.
void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const RectTransform* p = ParentRect();
    const Vector2 ps = p ? p->GetRect().size() : Vector2{};
    Vector2 sd = sizeDelta_;
    if (axis == Axis::Horizontal)
        sd.x = size - ps.x * (anchorMax_.x - anchorMin_.x);
    else
        sd.y = size - ps.y * (anchorMax_.y - anchorMin_.y);
    SetSizeDelta(sd);
}

Rect RectTransform::GetRect() const {
    if (dirty_) Recompute();
    return rect_;
}

Vector3 RectTransform::GetLocalPosition() const {
    if (dirty_) Recompute();
    return {localPos_.x, localPos_.y, localZ_};
}

void RectTransform::SetLocalPosition(Vector3 p) {
    if (dirty_) Recompute();
    // The anchor reference point does not depend on anchoredPosition, so it can be recovered by
    // subtraction, but only from a fresh localPos_. With localPos_ 30 and anchoredPosition 10 the
    // reference is 20, and moving to 50 needs 30.
    const Vector2 ref = localPos_ - anchoredPosition_;
    const Vector2 ap = p.XY() - ref;
    if (ap == anchoredPosition_ && p.z == localZ_) return;
    anchoredPosition_ = ap;
    localZ_ = p.z;
    Changed();
}

Vector3 RectTransform::GetPosition() const {
    // This call also refreshes worldZ_, so it has to come before the read below.
    const Matrix2D& m = GetLocalToWorld();
    return {m.tx, m.ty, worldZ_};
}

void RectTransform::SetPosition(Vector3 world) {
    const RectTransform* p = ParentRect();
    const Vector2 local = p ? p->InverseTransformPoint(world.XY()) : world.XY();
    const float pz = p ? p->GetWorldZ() : 0.f;
    // Depth simply adds up along the parents, untouched by their scale or rotation, so subtraction
    // is enough.
    SetLocalPosition({local.x, local.y, world.z - pz});
}

Vector3 RectTransform::GetLossyScale() const {
    const Matrix2D& m = GetLocalToWorld();
    float sx = std::sqrt(m.a * m.a + m.b * m.b);
    float sy = std::sqrt(m.c * m.c + m.d * m.d);
    // A mirror can't be traced to one axis from the matrix, so it is always put on y: an unrotated
    // scale of (-2, 3) reads as (2, -3), and GetRotationZ then shows the matching half turn.
    if (m.Determinant() < 0) sy = -sy;
    float sz = localScale_.z;
    for (const RectTransform* p = ParentRect(); p; p = p->ParentRect()) sz *= p->localScale_.z;
    return {sx, sy, sz};
}

float RectTransform::GetRotationZ() const { return GetLocalToWorld().RotationDegrees(); }

// The reference is to the cached matrix, whose contents change at the next Recompute; copy it to
// keep the old values.
const Matrix2D& RectTransform::GetLocalToWorld() const {
    if (dirty_) Recompute();
    return world_;
}

float RectTransform::GetWorldZ() const {
    if (dirty_) Recompute();
    return worldZ_;
}

// Order: bottom-left, top-left, top-right, bottom-right, relative to the pivot.
std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = GetRect();
    return {Vector3{r.xMin(), r.yMin(), 0}, Vector3{r.xMin(), r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
            Vector3{r.xMax(), r.yMin(), 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    auto corners = GetLocalCorners();
    const Matrix2D& m = GetLocalToWorld();
    const float z = worldZ_;
    for (auto& c : corners) {
        const Vector2 w = m.Apply(c.XY());
        c = {w.x, w.y, z};
    }
    return corners;
}

}  // namespace tessaline::engine::scene
