/*
 * Opens the consent dialog through the screen service and waits for the player's answer; without a
 * service, or when no dialog comes back, the result is NotShown.
 */
#include "services/ads/consent/consent_form.hpp"

#include "services/ads/consent/consent_dialog.hpp"

namespace tessaline::services::ads {

engine::tasks::Task<ConsentFormAnswer> ConsentForm::ShowAsync() {
    if (!_ui) co_return ConsentFormAnswer::NotShown;
    // The coroutine's own reference keeps the service alive while it is suspended.
    auto ui = _ui;
    engine::tasks::Task<ConsentDialog*> show = ui->ShowScreenAsync<ConsentDialog>(true);
    ConsentDialog* dialog = co_await show;
    if (!dialog) co_return ConsentFormAnswer::NotShown;
    engine::tasks::Task<ConsentFormAnswer> answer = dialog->Answer();
    co_return co_await answer;
}

}  // namespace tessaline::services::ads
