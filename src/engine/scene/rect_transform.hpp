#pragma once
// Position, rotation, scale and layout rectangle of a scene object.
//
// The local position is derived from the parent's rectangle: the reference point is the point of the anchor
// box (anchorMin..anchorMax of the parent rect) at this object's pivot, and anchoredPosition is the offset of
// the pivot from it. The size is the anchor box size plus sizeDelta. A parent with an empty rectangle makes
// anchoredPosition the plain local position. World values are cached and recomputed after any change up the tree.
#include <array>

#include "engine/scene/component.hpp"
#include "engine/scene/math_types.hpp"

namespace tessaline::engine::scene {

class RectTransform : public Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    Vector2 GetAnchorMin() const { return anchorMin_; }
    Vector2 GetAnchorMax() const { return anchorMax_; }
    Vector2 GetPivot() const { return pivot_; }
    Vector2 GetAnchoredPosition() const { return anchoredPosition_; }
    Vector2 GetSizeDelta() const { return sizeDelta_; }
    Vector3 GetLocalScale() const { return localScale_; }
    float GetLocalRotationZ() const { return rotationZ_; }  // degrees
    float GetLocalZ() const { return localZ_; }

    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetLocalScale(Vector3 v);
    void SetLocalRotationZ(float degrees);
    void SetLocalZ(float z);
    // Stretch to the parent with the given edge insets (left/bottom, right/top).
    void SetOffsets(Vector2 offsetMin, Vector2 offsetMax);
    Vector2 GetOffsetMin() const;
    Vector2 GetOffsetMax() const;
    // Size along one axis keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // Rectangle in local space (pivot at the origin).
    Rect GetRect() const;
    Vector3 GetLocalPosition() const;
    void SetLocalPosition(Vector3 p);
    Vector3 GetPosition() const;  // world
    void SetPosition(Vector3 world);
    Vector3 GetLossyScale() const;
    float GetRotationZ() const;  // world, degrees

    const Matrix2D& GetLocalToWorld() const;
    Matrix2D GetWorldToLocal() const { return GetLocalToWorld().Inverse(); }
    float GetWorldZ() const;
    Vector2 TransformPoint(Vector2 local) const { return GetLocalToWorld().Apply(local); }
    Vector2 InverseTransformPoint(Vector2 world) const { return GetWorldToLocal().Apply(world); }

    // Corners in local / world space: bottom-left, top-left, top-right, bottom-right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;

    // Marks this transform and its descendants for recomputation (called by every setter and reparenting).
    void MarkDirty();

private:
    const RectTransform* ParentRect() const;
    void Changed();

    Vector2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{}, sizeDelta_{};
    Vector3 localScale_{1, 1, 1};
    float rotationZ_ = 0, localZ_ = 0;

    mutable bool dirty_ = true;
    mutable Rect rect_{};
    mutable Vector2 localPos_{};
    mutable Matrix2D world_{};
    mutable float worldZ_ = 0;
    void Recompute() const;
};

}  // namespace tessaline::engine::scene
