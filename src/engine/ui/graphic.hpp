#pragma once
// Base of everything the canvas draws. Draws itself into a draw list given the world -> window mapping and
// the alpha inherited from canvas groups; is hit by the pointer inside its rectangle when raycastTarget is set.
#include "engine/scene/component.hpp"
#include "engine/scene/math_types.hpp"

namespace tessaline::engine::render {
struct DrawList;
}

namespace tessaline::engine::ui {

using scene::Color;
using scene::Matrix2D;
using scene::Rect;
using scene::Vector2;
using scene::Vector3;

struct DrawContext {
    Matrix2D worldToWindow;  // world -> window pixels, y down
    float alpha = 1;         // product of canvas-group alphas
};

class Graphic : public scene::Component {
public:
    Color color{1, 1, 1, 1};
    // The state tint of a button drawing through this graphic; multiplies `color` when drawn, so the
    // authored colour survives a press or a disabled spell.
    Color tint{1, 1, 1, 1};
    bool raycastTarget = true;

    Color DrawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }

    virtual void Draw(render::DrawList& list, const DrawContext& ctx) const = 0;
    // screenPoint: window pixels, y up; worldToScreen: the canvas mapping.
    virtual bool Raycast(Vector2 screenPoint, const Matrix2D& worldToScreen) const;

    void Deserialize(const nlohmann::json& fields, const scene::TemplateContext& ctx) override;
};

}  // namespace tessaline::engine::ui
