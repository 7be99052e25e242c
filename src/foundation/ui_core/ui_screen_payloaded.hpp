#pragma once
// A screen shown with a value. The screen service always shows it through ShowAsync(payload, animate);
// screens override the payload forms to take the value. The base forms ignore it.
#include "foundation/ui_core/ui_screen.hpp"

namespace tessaline::foundation::ui_core {

template <class TPayload>
class UiScreenPayloaded : public UIScreen {
public:
    using UIScreen::Show;
    using UIScreen::ShowAsync;

    virtual void Show(TPayload payload, bool animate = true) {
        (void)payload;
        UIScreen::Show(animate);
    }
    virtual engine::tasks::Task<void> ShowAsync(TPayload payload, bool animate = true) {
        (void)payload;
        return UIScreen::ShowAsync(animate);
    }
};

}  // namespace tessaline::foundation::ui_core
