/*
 * Makes the engine's component types known to a registry in one call, handing the same installer
 * to every registration. The colliders come from the physics2d namespace but are added here too,
 * so a template that mixes UI and colliders needs no second call.
 */
#include "engine/ui/engine_components.hpp"

#include "engine/physics2d/collider_2d.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/ui/app_version.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/destroy_in_production_build.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/input_field.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/line_renderer.hpp"
#include "engine/ui/rect_drawer.hpp"
#include "engine/ui/rect_mask_2d.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "engine/ui/text.hpp"
#include "engine/ui/toggle.hpp"
#include "engine/ui/toggle_group.hpp"

namespace tessaline::engine::ui {

// A new engine component needs both its include and a line here, because Register takes the
// concrete type as its template argument. Abstract bases such as Graphic are left out: they can't
// be instantiated, and their fields are read through the derived types, as Image does by calling
// Graphic::Deserialize.
void RegisterEngineComponents(scene::ComponentRegistry& r, std::string_view installer) {
    r.Register<Canvas>(installer);
    r.Register<CanvasGroup>(installer);
    r.Register<Camera>(installer);
    r.Register<Image>(installer);
    r.Register<Text>(installer);
    r.Register<LineRenderer>(installer);
    r.Register<RectMask2D>(installer);
    r.Register<Button>(installer);
    r.Register<Toggle>(installer);
    r.Register<ToggleGroup>(installer);
    r.Register<ScrollRect>(installer);
    r.Register<InputField>(installer);
    r.Register<LayoutElement>(installer);
    r.Register<HorizontalLayoutGroup>(installer);
    r.Register<VerticalLayoutGroup>(installer);
    r.Register<GridLayoutGroup>(installer);
    r.Register<ContentSizeFitter>(installer);
    r.Register<AppVersion>(installer);
    // The game carries its own RectDrawer; this one registers by full name only, so the short name in
    // templates stays the game's.
    r.RegisterFullNameOnly<RectDrawer>(installer);
    r.Register<DestroyInProductionBuild>(installer);
    r.Register<physics2d::BoxCollider2D>(installer);
    r.Register<physics2d::CircleCollider2D>(installer);
    r.Register<physics2d::CapsuleCollider2D>(installer);
}

}  // namespace tessaline::engine::ui
