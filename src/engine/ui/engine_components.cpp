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

void RegisterEngineComponents(scene::ComponentRegistry& r) {
    r.Register<Canvas>();
    r.Register<CanvasGroup>();
    r.Register<Camera>();
    r.Register<Image>();
    r.Register<Text>();
    r.Register<LineRenderer>();
    r.Register<RectMask2D>();
    r.Register<Button>();
    r.Register<Toggle>();
    r.Register<ToggleGroup>();
    r.Register<ScrollRect>();
    r.Register<InputField>();
    r.Register<LayoutElement>();
    r.Register<HorizontalLayoutGroup>();
    r.Register<VerticalLayoutGroup>();
    r.Register<GridLayoutGroup>();
    r.Register<ContentSizeFitter>();
    // The game carries its own AppVersion and RectDrawer; these register by full name only, so the short
    // names in templates stay the game's.
    r.Register<AppVersion>(FullTypeName<AppVersion>());
    r.Register<RectDrawer>(FullTypeName<RectDrawer>());
    r.Register<DestroyInProductionBuild>();
    r.Register<physics2d::BoxCollider2D>();
    r.Register<physics2d::CircleCollider2D>();
    r.Register<physics2d::CapsuleCollider2D>();
}

}  // namespace tessaline::engine::ui
