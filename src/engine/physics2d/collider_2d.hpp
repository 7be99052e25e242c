#pragma once
// 2D hit shapes on scene objects, placed by their transform (position, rotation, scale; z is ignored).
// Enabled colliders of active objects take part in the Physics2D queries. Plain geometry, no simulation.
#include <optional>

#include "engine/scene/component.hpp"
#include "engine/scene/math_types.hpp"

namespace tessaline::engine::physics2d {

using scene::Vector2;

class Collider2D : public scene::Component {
public:
    Vector2 offset{0, 0};

    virtual bool OverlapPoint(Vector2 worldPoint) const = 0;
    virtual bool OverlapCircle(Vector2 worldCentre, float radius) const = 0;
    // Distance along a unit direction to the first contact within maxDistance; 0 when the origin is inside.
    virtual std::optional<float> Raycast(Vector2 origin, Vector2 unitDirection, float maxDistance) const = 0;
    // World-space centre of the shape.
    Vector2 GetWorldCentre() const;

    void Deserialize(const nlohmann::json& fields, const scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class BoxCollider2D : public Collider2D {
public:
    Vector2 size{1, 1};
    bool OverlapPoint(Vector2 p) const override;
    bool OverlapCircle(Vector2 c, float r) const override;
    std::optional<float> Raycast(Vector2 o, Vector2 d, float maxDistance) const override;
    void Deserialize(const nlohmann::json& fields, const scene::TemplateContext& ctx) override;
    // World corners: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector2 out[4]) const;
};

class CircleCollider2D : public Collider2D {
public:
    float radius = 0.5f;
    bool OverlapPoint(Vector2 p) const override;
    bool OverlapCircle(Vector2 c, float r) const override;
    std::optional<float> Raycast(Vector2 o, Vector2 d, float maxDistance) const override;
    void Deserialize(const nlohmann::json& fields, const scene::TemplateContext& ctx) override;
    float GetWorldRadius() const;
};

// A rectangle with round ends along `direction`: width size.x and height size.y in local units.
class CapsuleCollider2D : public Collider2D {
public:
    enum class Direction { Vertical, Horizontal };
    Vector2 size{0.5f, 1};
    Direction direction = Direction::Vertical;
    bool OverlapPoint(Vector2 p) const override;
    bool OverlapCircle(Vector2 c, float r) const override;
    std::optional<float> Raycast(Vector2 o, Vector2 d, float maxDistance) const override;
    void Deserialize(const nlohmann::json& fields, const scene::TemplateContext& ctx) override;
    // The core segment and radius in world space.
    void GetWorldShape(Vector2& a, Vector2& b, float& radius) const;
};

}  // namespace tessaline::engine::physics2d
