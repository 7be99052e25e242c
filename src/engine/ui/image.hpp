#pragma once
// A filled rectangle: a named sprite, or a plain / rounded rectangle in `color` when no sprite is given (or
// the sprite is unknown to the renderer). fillAmount < 1 shows that part of it from the fill origin. With
// `triangle` (and no sprite) it is a triangle pointing right: its base the left edge, its tip the middle of the
// right edge.
#include <string>

#include "engine/ui/graphic.hpp"

namespace tessaline::engine::ui {

class Image : public Graphic {
public:
    enum class FillMethod { Horizontal, Vertical };

    std::string sprite;
    float cornerRadius = 0;  // local units; > 0 draws a rounded rectangle
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // 0: left / bottom, 1: right / top
    bool triangle = false;

    void Draw(render::DrawList& list, const DrawContext& ctx) const override;
    void Deserialize(const nlohmann::json& fields, const scene::TemplateContext& ctx) override;
};

}  // namespace tessaline::engine::ui
