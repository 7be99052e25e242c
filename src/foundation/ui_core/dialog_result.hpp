/*
 * Gives a dialog's outcome fixed integer values; zero means Confirmed.
 */
#pragma once

namespace tessaline::foundation::ui_core {

enum class DialogResult : int { Confirmed = 0, Canceled = 1 };

}  // namespace tessaline::foundation::ui_core
