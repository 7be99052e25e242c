/*
 * Switches one mark between two authored objects: a single flag turns one on and the other off, so
 * each call leaves the look that matches the flag.
 */
#include "game/presentation/combo_triangle_view.hpp"

#include "game/presentation/template_fields.hpp"

namespace tessaline::game::presentation {

void ComboTriangleView::SetState(bool state) {
    fields::SetActive(correctState, state);
    fields::SetActive(incorrectState, !state);
}

void ComboTriangleView::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    incorrectState = fields::ObjectAt(f, "incorrectState", ctx);
    correctState = fields::ObjectAt(f, "correctState", ctx);
}

}  // namespace tessaline::game::presentation
