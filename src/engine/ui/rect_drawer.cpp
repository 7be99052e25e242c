/*
 * Loads a colour from JSON, then asks the scene to destroy this component, not its whole object,
 * when Awake runs.
 */
#include "engine/ui/rect_drawer.hpp"

#include <nlohmann/json.hpp>

#include "engine/scene/json_fields.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"

namespace tessaline::engine::ui {

void RectDrawer::Deserialize(const nlohmann::json& fields, const scene::TemplateContext&) {
    scene::ReadField(fields, "color", color);
}

void RectDrawer::Awake() { GetSceneObject().GetScene().Destroy(*this); }

}  // namespace tessaline::engine::ui
