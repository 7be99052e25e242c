/*
 * Lets a screen end with an answer: the result is stored before the hide starts, because OnHide,
 * run later by the base class, picks the handler from it.
 */
#include "foundation/ui_core/ui_dialog.hpp"

#include <string>

#include "engine/core/exceptions.hpp"

namespace tessaline::foundation::ui_core {

void UIDialog::Confirm() {
    if (IsHiding()) return;
    result = DialogResult::Confirmed;
    Hide(true);
}

void UIDialog::Cancel() {
    if (IsHiding()) return;
    result = DialogResult::Canceled;
    Hide(true);
}

void UIDialog::OnHide() {
    switch (result) {
        case DialogResult::Canceled:
            OnCancel();
            break;
        case DialogResult::Confirmed:
            OnConfirm();
            break;
        default:
            // Thrown inside the base class's RunOnHide, which stores it, so the dialog is still
            // destroyed.
            throw engine::ArgumentOutOfRangeException("result: " + std::to_string(static_cast<int>(result)));
    }
}

}  // namespace tessaline::foundation::ui_core
