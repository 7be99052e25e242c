/*
 * Turns an image into at most one draw command. The rectangle and its texture coordinates are
 * first trimmed to the fill, then the shape is chosen: a tapered strip for a triangle, otherwise a
 * sprite, rounded or plain rectangle. Nothing is emitted when the alpha or the fill is zero.
 */
#include "engine/ui/image.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/render/draw_list.hpp"
#include "engine/scene/json_fields.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene_object.hpp"

namespace tessaline::engine::ui {

void Image::Draw(render::DrawList& list, const DrawContext& ctx) const {
    const Color color = DrawColor();
    const float a = color.a * ctx.alpha;
    const float fill = std::clamp(fillAmount, 0.f, 1.f);
    if (a <= 0 || fill <= 0) return;
    render::DrawCommand cmd;
    cmd.transform = ctx.worldToWindow * GetTransform().GetLocalToWorld();
    Rect r = GetTransform().GetRect();
    Rect uv{0, 0, 1, 1};
    if (fill < 1) {
        if (fillMethod == FillMethod::Horizontal) {
            const float w = r.width * fill;
            // The shift needs the full width, so it comes before r.width is overwritten. Width 200
            // with fill 0.25 from the right gives x + 150, width 50 and uv.x 0.75, so the visible
            // part of the sprite stays in place instead of being squeezed.
            if (fillOrigin == 1) r.x += r.width - w, uv.x = 1 - fill;
            r.width = w;
            uv.width = fill;
        } else {
            const float h = r.height * fill;
            if (fillOrigin == 1) r.y += r.height - h, uv.y = 1 - fill;
            r.height = h;
            uv.height = fill;
        }
    }
    if (triangle && sprite.empty()) {
        // A strip from the base's middle to the tip, as wide as the rectangle at the base and nothing at the tip.
        cmd.kind = render::DrawCommand::Kind::LineStrip;
        // The points are already mapped to the window, so the base width has to be scaled to
        // match. The rectangle is the trimmed one, so a partial fill gives a shorter triangle, not
        // a cut one.
        cmd.points = {cmd.transform.Apply({r.xMin(), r.center().y}), cmd.transform.Apply({r.xMax(), r.center().y})};
        cmd.startWidth = r.height * cmd.transform.UniformScale();
        cmd.endWidth = 0;
        cmd.color = cmd.endColor = color.WithAlpha(a);
        cmd.source = GetSceneObject().GetPath();
        list.commands.push_back(std::move(cmd));
        return;
    }
    cmd.rect = r;
    cmd.uv = uv;
    cmd.color = color.WithAlpha(a);
    // At most half the shorter side, so opposite corners can't overlap: 40 on a 100 x 60 rectangle
    // becomes 30.
    cmd.radius = std::min({cornerRadius, r.width / 2, r.height / 2});
    cmd.kind = !sprite.empty()  ? render::DrawCommand::Kind::Sprite
               : cmd.radius > 0 ? render::DrawCommand::Kind::RoundedRect
                                : render::DrawCommand::Kind::Rect;
    cmd.sprite = sprite;
    cmd.source = GetSceneObject().GetPath();
    list.commands.push_back(std::move(cmd));
}

void Image::Deserialize(const nlohmann::json& f, const scene::TemplateContext& ctx) {
    Graphic::Deserialize(f, ctx);
    scene::ReadField(f, "sprite", sprite);
    scene::ReadField(f, "cornerRadius", cornerRadius);
    scene::ReadField(f, "fillAmount", fillAmount);
    std::string method;
    // Any method read other than exactly "Vertical" means Horizontal.
    if (scene::ReadField(f, "fillMethod", method))
        fillMethod = method == "Vertical" ? FillMethod::Vertical : FillMethod::Horizontal;
    scene::ReadField(f, "fillOrigin", fillOrigin);
    scene::ReadField(f, "triangle", triangle);
}

}  // namespace tessaline::engine::ui
