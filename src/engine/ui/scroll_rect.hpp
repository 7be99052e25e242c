#pragma once
// Drag-to-scroll of a content rectangle inside a viewport (vertical by default). The content is kept within
// the viewport: when it is shorter it stays at the top. No inertia or elasticity.
#include "engine/input/pointer_handlers.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/ui/ui_event.hpp"

namespace tessaline::engine::ui {

class ScrollRect : public scene::Component,
                   public input::IBeginDragHandler,
                   public input::IDragHandler,
                   public input::IEndDragHandler {
public:
    scene::ObjectPtr<scene::RectTransform> content;
    scene::ObjectPtr<scene::RectTransform> viewport;  // own rectangle when unset
    bool vertical = true;
    bool horizontal = false;
    UiEvent<scene::Vector2> onValueChanged;  // normalized position

    // 1 = top, 0 = bottom (content taller than the viewport); 1 when it does not scroll.
    float GetVerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    // Moves the content by a screen-pixel delta and clamps it.
    void ScrollBy(scene::Vector2 screenDelta);
    bool IsDragging() const { return dragging_; }

    void OnBeginDrag(input::PointerEventData& e) override { dragging_ = true; }
    void OnDrag(input::PointerEventData& e) override;
    void OnEndDrag(input::PointerEventData& e) override { dragging_ = false; }
    void Deserialize(const nlohmann::json& fields, const scene::TemplateContext& ctx) override;

private:
    scene::RectTransform& View() const;
    // Content bounds in viewport-local space.
    scene::Rect ContentBounds() const;
    void Clamp();
    bool dragging_ = false;
};

}  // namespace tessaline::engine::ui
