/*
 * Tracks the pressed and interactable state of a widget and writes the matching colour to its
 * target graphic. State changes here are followed by ApplyTint, which works the colour out afresh
 * from both flags and the canvas groups.
 */
#include "engine/ui/selectable.hpp"

#include <nlohmann/json.hpp>

#include "engine/scene/json_fields.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/template_context.hpp"
#include "engine/ui/canvas_group.hpp"

namespace tessaline::engine::ui {

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::IsInteractable(GetSceneObject()); }

void Selectable::SetInteractable(bool on) {
    interactable_ = on;
    // Drops a press in progress, so enabling the widget again does not show it as pressed.
    if (!on) pressed_ = false;
    ApplyTint();
}

void Selectable::OnPointerDown(input::PointerEventData&) {
    if (!IsInteractable()) return;
    pressed_ = true;
    ApplyTint();
}

// Not guarded by IsInteractable, so a press is released even if the widget was disabled meanwhile.
void Selectable::OnPointerUp(input::PointerEventData&) {
    pressed_ = false;
    ApplyTint();
}

void Selectable::ApplyTint() {
    if (!tint) return;
    // Disabled takes precedence over pressed.
    if (Graphic* g = targetGraphic.Get())
        g->tint = !IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor;
}

void Selectable::Deserialize(const nlohmann::json& f, const scene::TemplateContext& ctx) {
    scene::ReadField(f, "interactable", interactable_);
    scene::ReadField(f, "tint", tint);
    scene::ReadField(f, "normalColor", normalColor);
    scene::ReadField(f, "pressedColor", pressedColor);
    scene::ReadField(f, "disabledColor", disabledColor);
    std::string path;
    if (scene::ReadField(f, "targetGraphic", path)) targetGraphic = ctx.GetComponent<Graphic>(path);
}

}  // namespace tessaline::engine::ui
