/*
 * Turns a list of points into one line-strip draw command in window coordinates, and loads the
 * line's settings from JSON. Nothing is drawn with fewer than two points.
 */
#include "engine/ui/line_renderer.hpp"

#include <nlohmann/json.hpp>

#include "engine/render/draw_list.hpp"
#include "engine/scene/json_fields.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene_object.hpp"

namespace tessaline::engine::ui {

void LineRenderer::Draw(render::DrawList& list, const DrawContext& ctx) const {
    if (positions_.size() < 2) return;
    render::DrawCommand cmd;
    cmd.kind = render::DrawCommand::Kind::LineStrip;
    // Local points go to world space first and then to the window, so the local matrix stands on
    // the right.
    const Matrix2D toWindow = useWorldSpace ? ctx.worldToWindow : ctx.worldToWindow * GetTransform().GetLocalToWorld();
    for (auto& p : positions_) cmd.points.push_back(toWindow.Apply(p.XY()));
    // Widths are lengths, not points, so they take only the scale: 0.08 at a scale of 100 becomes
    // 8.
    const float s = toWindow.UniformScale();
    cmd.startWidth = startWidth * s;
    cmd.endWidth = endWidth * s;
    const Color color = DrawColor();
    cmd.color = {startColor.r * color.r, startColor.g * color.g, startColor.b * color.b,
                 startColor.a * color.a * ctx.alpha};
    cmd.endColor = {endColor.r * color.r, endColor.g * color.g, endColor.b * color.b, endColor.a * color.a * ctx.alpha};
    cmd.source = GetSceneObject().GetPath();
    list.commands.push_back(std::move(cmd));
}

void LineRenderer::Deserialize(const nlohmann::json& f, const scene::TemplateContext& ctx) {
    Graphic::Deserialize(f, ctx);
    scene::ReadField(f, "useWorldSpace", useWorldSpace);
    float w = -1;
    // The shared width is applied before the separate ends, so these can override it: width 0.2
    // with endWidth 0 tapers to a tip. The colours below follow the same order.
    if (scene::ReadField(f, "width", w)) SetWidth(w);
    scene::ReadField(f, "startWidth", startWidth);
    scene::ReadField(f, "endWidth", endWidth);
    Color c;
    if (scene::ReadField(f, "lineColor", c)) SetColor(c);
    scene::ReadField(f, "startColor", startColor);
    scene::ReadField(f, "endColor", endColor);
    if (auto it = f.find("positions"); it != f.end() && it->is_array()) {
        std::vector<Vector3> pts;
        for (auto& p : *it) {
            Vector3 v;
            // ReadField looks values up by key, so each array item is wrapped in an object. Points
            // it cannot read are dropped.
            nlohmann::json wrap = {{"p", p}};
            if (scene::ReadField(wrap, "p", v)) pts.push_back(v);
        }
        positions_ = std::move(pts);
    }
}

}  // namespace tessaline::engine::ui
