#pragma once
// Base of the interactive widgets: interactable flag (combined with the canvas groups above) and an optional
// target graphic tinted by state (normal, pressed, disabled); the tint multiplies the graphic's own colour.
#include "engine/input/pointer_handlers.hpp"
#include "engine/scene/component.hpp"
#include "engine/ui/graphic.hpp"

namespace tessaline::engine::ui {

class Selectable : public scene::Component, public input::IPointerDownHandler, public input::IPointerUpHandler {
public:
    scene::ObjectPtr<Graphic> targetGraphic;
    bool tint = false;
    Color normalColor{1, 1, 1, 1}, pressedColor{0.78f, 0.78f, 0.78f, 1}, disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool IsInteractable() const;  // own flag and every canvas group above
    bool GetInteractableSelf() const { return interactable_; }
    void SetInteractable(bool on);
    bool IsPressed() const { return pressed_; }

    void OnPointerDown(input::PointerEventData& e) override;
    void OnPointerUp(input::PointerEventData& e) override;
    void Deserialize(const nlohmann::json& fields, const scene::TemplateContext& ctx) override;

protected:
    void OnDisable() override { pressed_ = false; }
    void ApplyTint();

private:
    bool interactable_ = true;
    bool pressed_ = false;
};

}  // namespace tessaline::engine::ui
