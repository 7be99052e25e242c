/*
 * Moves the highlight along a row of dots by swapping two colours. No index is stored: the
 * highlighted dot is found by comparing its colour with selectedColor, so the two authored colours
 * must differ.
 */
#include "game/presentation/points_bar_view.hpp"

#include "engine/scene/json_fields.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "game/presentation/template_fields.hpp"

namespace tessaline::game::presentation {

namespace {
// Compares squared distance, which allows for float rounding. Alpha has to count, because the
// default colours differ in nothing else: 0.4 against 1 gives 0.36, far above the limit.
bool SameColor(const engine::scene::Color& a, const engine::scene::Color& b) {
    const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
    return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}
}  // namespace

void PointsBarView::ActivateNextPoint() {
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!points[i] || !SameColor(points[i]->color, selectedColor)) continue;
        if (i + 1 >= points.size() || !points[i + 1]) {
            foundation::logging::LogWarning(foundation::logging::LogManager::GetLogger("PointsBarView"),
                                            "No dot after the highlighted one; the highlight stays");
            return;
        }
        points[i]->color = defaultColor;
        points[i + 1]->color = selectedColor;
        // Without this return the loop would meet the newly highlighted dot next and push the
        // highlight on to the end.
        return;
    }
}

void PointsBarView::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    points = fields::ComponentsAt<engine::ui::Image>(f, "points", ctx);
    engine::scene::ReadField(f, "defaultColor", defaultColor);
    engine::scene::ReadField(f, "selectedColor", selectedColor);
}

}  // namespace tessaline::game::presentation
