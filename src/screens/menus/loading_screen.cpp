#include "screens/menus/loading_screen.hpp"

#include "engine/scene/scene_object.hpp"
#include "engine/ui/canvas_group.hpp"

namespace tessaline::screens {

void LoadingScreen::Update() {
    if (!IsHiding()) return;
    if (auto* group = GetSceneObject().GetComponent<engine::ui::CanvasGroup>()) group->blocksRaycasts = false;
}

}  // namespace tessaline::screens
