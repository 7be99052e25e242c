/*
 * Gives a placeholder screen a working close button; if the object or its Button is absent,
 * nothing is wired.
 */
#include "screens/stand_in_screen.hpp"

#include "engine/scene/scene_object.hpp"
#include "engine/ui/button.hpp"

namespace tessaline::screens {

void WireStandInClose(foundation::ui_core::UIScreen& screen) {
    auto* closeObject = screen.GetSceneObject().Find("Panel/closeButton");
    auto* button = closeObject ? closeObject->GetComponent<engine::ui::Button>() : nullptr;
    if (!button) return;
    // The listener keeps this handle instead of a reference, so a click after the screen is gone
    // finds null and does nothing.
    engine::scene::ObjectPtr<foundation::ui_core::UIScreen> target = &screen;
    button->onClick.AddListener([target] {
        auto* s = target.Get();
        if (!s) return;
        if (auto* dialog = dynamic_cast<foundation::ui_core::UIDialog*>(s))
            dialog->Cancel();
        else
            s->Hide(true);
    });
}

}  // namespace tessaline::screens
