/*
 * Turns the collected draw entries into window-space commands, keeping their order. Graphics
 * append their own commands through Draw, while clip entries become push and pop commands here.
 * The scene measures y upwards and the list downwards, so rectangles and matrices are both flipped
 * by the window height.
 */
#include "engine/render/draw_list_builder.hpp"

#include "engine/scene/scene.hpp"
#include "engine/ui/draw_order.hpp"
#include "engine/ui/graphic.hpp"

namespace tessaline::engine::render {

void DrawListBuilder::Build(scene::Scene& scene, DrawList& out) {
    // Only the commands are emptied; the list's clear and background colours carry over between
    // builds.
    out.Clear();
    const auto& screen = scene.GetScreen();
    const float h = static_cast<float>(screen.windowHeight);
    out.windowWidth = screen.windowWidth;
    out.windowHeight = screen.windowHeight;
    const auto& vp = screen.viewport;
    // The top edge becomes the new y: in a window 600 high, y = 100 with height 50 gives 600 - 150
    // = 450.
    out.viewport = {vp.x, h - (vp.y + vp.height), vp.width, vp.height};
    // Applied after worldToScreen, it maps y to h - y and leaves x alone.
    const Matrix2D flip{1, 0, 0, -1, 0, h};
    for (const auto& e : ui::DrawOrder::Collect(scene)) {
        switch (e.kind) {
            case ui::DrawEntry::Kind::Graphic:
                if (e.graphic->IsActiveAndEnabled() && e.alpha > 0)
                    e.graphic->Draw(out, ui::DrawContext{flip * e.worldToScreen, e.alpha});
                break;
            case ui::DrawEntry::Kind::PushClip: {
                DrawCommand c;
                c.kind = DrawCommand::Kind::PushClip;
                c.clip = {e.clip.x, h - (e.clip.y + e.clip.height), e.clip.width, e.clip.height};
                out.commands.push_back(std::move(c));
                break;
            }
            case ui::DrawEntry::Kind::PopClip: {
                DrawCommand c;
                c.kind = DrawCommand::Kind::PopClip;
                out.commands.push_back(std::move(c));
                break;
            }
        }
    }
}

}  // namespace tessaline::engine::render
