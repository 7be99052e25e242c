/*
 * Polls IsHiding on each update and, once a hide has begun, repeats the same switches until the
 * updates end; they only set things to false, so no done flag is needed.
 */
#include "screens/menus/loading_screen.hpp"

#include "engine/scene/scene_object.hpp"
#include "engine/ui/canvas_group.hpp"
#include "screens/controls/template_refs.hpp"

namespace tessaline::screens {

void LoadingScreen::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    UIScreen::Deserialize(fields, ctx);
    shownWhileLoading = RefObjects(fields, "shownWhileLoading", ctx);
}

void LoadingScreen::Update() {
    if (!IsHiding()) return;
    if (auto* group = GetSceneObject().GetComponent<engine::ui::CanvasGroup>()) group->blocksRaycasts = false;
    for (const auto& o : shownWhileLoading) SetActive(o, false);
}

}  // namespace tessaline::screens
