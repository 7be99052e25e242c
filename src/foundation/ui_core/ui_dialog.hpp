#pragma once
// A screen that closes with a result: Confirm or Cancel sets it and hides with animation; OnHide reports it
// (OnConfirm or OnCancel), however the dialog is hidden. The result is Confirmed until Cancel sets it, and is
// frozen once the hide has begun (a second Confirm or Cancel does nothing).
#include "foundation/ui_core/dialog_result.hpp"
#include "foundation/ui_core/ui_screen.hpp"

namespace tessaline::foundation::ui_core {

class UIDialog : public UIScreen {
public:
    DialogResult result = DialogResult::Confirmed;

    void Confirm();
    void Cancel();

    bool CoversGameView() const final { return true; }

protected:
    void OnShow() override {}
    // Throws ArgumentOutOfRangeException for a result that is neither value.
    void OnHide() override;
    virtual void OnConfirm() = 0;
    virtual void OnCancel() = 0;
};

}  // namespace tessaline::foundation::ui_core
