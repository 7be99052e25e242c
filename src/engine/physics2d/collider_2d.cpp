/*
 * Turns box, circle and capsule colliders from local fields into world shapes and answers point,
 * circle and ray queries on them. Enabled colliders are listed in a registry held by their scene.
 * The world shape is worked out anew from the transform on each query, so nothing needs refreshing
 * after a move. Overlap tests by distance count touching as overlap.
 */
#include "engine/physics2d/collider_2d.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/physics2d/geometry.hpp"
#include "engine/physics2d/physics_2d.hpp"
#include "engine/scene/json_fields.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"

namespace tessaline::engine::physics2d {

namespace g = geometry;

namespace {
// Length of the matrix's (a, b) pair for axis 0, or of (c, d) otherwise: a = 3, b = 4 gives 5. A
// pure rotation gives 1, so only scaling changes the result.
float AxisScale(const scene::Matrix2D& m, int axis) {
    return axis == 0 ? std::sqrt(m.a * m.a + m.b * m.b) : std::sqrt(m.c * m.c + m.d * m.d);
}
}  // namespace

void Collider2D::OnEnable() {
    auto& reg = GetSceneObject().GetScene().Extension<ColliderRegistry>();
    // The search keeps a collider from being listed twice if it is enabled again.
    if (std::find(reg.colliders.begin(), reg.colliders.end(), this) == reg.colliders.end())
        reg.colliders.push_back(this);
}

void Collider2D::OnDisable() {
    auto& reg = GetSceneObject().GetScene().Extension<ColliderRegistry>();
    // The registry stores plain addresses, so a collider must be taken out before it is destroyed.
    // Erasing one that is not listed does nothing.
    std::erase(reg.colliders, this);
}

Vector2 Collider2D::GetWorldCentre() const { return GetTransform().GetLocalToWorld().Apply(offset); }

void Collider2D::Deserialize(const nlohmann::json& f, const scene::TemplateContext&) {
    scene::ReadField(f, "offset", offset);
}

// Box

void BoxCollider2D::GetWorldCorners(Vector2 out[4]) const {
    // The corners go round the outline, so neighbours share an edge and the four form a convex
    // polygon; another order would cross the edges. With size (4, 2) and no offset they are (-2,
    // -1), (-2, 1), (2, 1), (2, -1) before the transform. Each is transformed by itself, which
    // carries rotation and uneven scale.
    const auto& m = GetTransform().GetLocalToWorld();
    const Vector2 h = size / 2;
    out[0] = m.Apply(offset + Vector2{-h.x, -h.y});
    out[1] = m.Apply(offset + Vector2{-h.x, h.y});
    out[2] = m.Apply(offset + Vector2{h.x, h.y});
    out[3] = m.Apply(offset + Vector2{h.x, -h.y});
}

bool BoxCollider2D::OverlapPoint(Vector2 p) const {
    Vector2 q[4];
    GetWorldCorners(q);
    return g::PointInConvex(p, q, 4);
}

bool BoxCollider2D::OverlapCircle(Vector2 c, float r) const {
    Vector2 q[4];
    GetWorldCorners(q);
    return g::DistanceToConvex(c, q, 4) <= r;
}

std::optional<float> BoxCollider2D::Raycast(Vector2 o, Vector2 d, float maxDistance) const {
    Vector2 q[4];
    GetWorldCorners(q);
    return g::RayConvex(o, d, q, 4, maxDistance);
}

void BoxCollider2D::Deserialize(const nlohmann::json& f, const scene::TemplateContext& ctx) {
    Collider2D::Deserialize(f, ctx);
    scene::ReadField(f, "size", size);
}

// Circle

float CircleCollider2D::GetWorldRadius() const {
    // The larger axis scale is used, so the shape stays a circle under uneven scale: radius 0.5
    // scaled by 2 and 3 gives 1.5.
    const auto& m = GetTransform().GetLocalToWorld();
    return radius * std::max(AxisScale(m, 0), AxisScale(m, 1));
}

bool CircleCollider2D::OverlapPoint(Vector2 p) const {
    return Vector2::Distance(p, GetWorldCentre()) <= GetWorldRadius();
}

bool CircleCollider2D::OverlapCircle(Vector2 c, float r) const {
    return Vector2::Distance(c, GetWorldCentre()) <= GetWorldRadius() + r;
}

std::optional<float> CircleCollider2D::Raycast(Vector2 o, Vector2 d, float maxDistance) const {
    return g::RayCircle(o, d, GetWorldCentre(), GetWorldRadius(), maxDistance);
}

void CircleCollider2D::Deserialize(const nlohmann::json& f, const scene::TemplateContext& ctx) {
    Collider2D::Deserialize(f, ctx);
    scene::ReadField(f, "radius", radius);
}

// Capsule

void CapsuleCollider2D::GetWorldShape(Vector2& a, Vector2& b, float& r) const {
    const auto& m = GetTransform().GetLocalToWorld();
    const bool vertical = direction == Direction::Vertical;
    const float across = vertical ? size.x : size.y;
    const float along = vertical ? size.y : size.x;
    // Half the distance between the cap centres. A vertical size of (1, 3) gives half = 1 and a
    // local radius of 0.5, for a total height of 3. If the length is less than the width, half is
    // 0 and the capsule becomes a circle.
    const float half = std::max(0.f, along - across) / 2;
    const Vector2 axis = vertical ? Vector2{0, half} : Vector2{half, 0};
    a = m.Apply(offset - axis);
    b = m.Apply(offset + axis);
    // Only the scale across the capsule affects the radius; the scale along it is already in the
    // transformed end points.
    r = across / 2 * AxisScale(m, vertical ? 0 : 1);
}

bool CapsuleCollider2D::OverlapPoint(Vector2 p) const {
    Vector2 a, b;
    float r;
    GetWorldShape(a, b, r);
    return g::DistanceToSegment(p, a, b) <= r;
}

bool CapsuleCollider2D::OverlapCircle(Vector2 c, float rc) const {
    Vector2 a, b;
    float r;
    GetWorldShape(a, b, r);
    return g::DistanceToSegment(c, a, b) <= r + rc;
}

std::optional<float> CapsuleCollider2D::Raycast(Vector2 o, Vector2 d, float maxDistance) const {
    Vector2 a, b;
    float r;
    GetWorldShape(a, b, r);
    return g::RayCapsule(o, d, a, b, r, maxDistance);
}

void CapsuleCollider2D::Deserialize(const nlohmann::json& f, const scene::TemplateContext& ctx) {
    Collider2D::Deserialize(f, ctx);
    scene::ReadField(f, "size", size);
    std::string dir;
    // Only the exact text "Horizontal" selects that direction; any other text that is read means
    // vertical. If no text is read, the direction keeps its value.
    if (scene::ReadField(f, "direction", dir))
        direction = dir == "Horizontal" ? Direction::Horizontal : Direction::Vertical;
}

}  // namespace tessaline::engine::physics2d
