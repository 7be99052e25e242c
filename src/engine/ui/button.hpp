#pragma once
// Invokes onClick when clicked while interactable.
#include "engine/ui/selectable.hpp"
#include "engine/ui/ui_event.hpp"

namespace tessaline::engine::ui {

class Button : public Selectable, public input::IPointerClickHandler {
public:
    UiEvent<> onClick;
    void OnPointerClick(input::PointerEventData& e) override;
};

}  // namespace tessaline::engine::ui
