/*
 * Turns the consent dialog's buttons and lifecycle into one awaitable answer. Button taps, hiding
 * and destruction all try to complete the same source, and the first to do so wins.
 */
#include "services/ads/consent/consent_dialog.hpp"

#include "screens/controls/template_refs.hpp"

namespace tessaline::services::ads {

// Last resort, so that an awaiting caller is released even if the dialog was never enabled.
ConsentDialog::~ConsentDialog() { _answer.TrySetResult(ConsentFormAnswer::Dismissed); }

void ConsentDialog::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    UIQuorvelDialog::Deserialize(fields, ctx);
    consentButton = screens::RefComponent<engine::ui::Button>(fields, "consentButton", ctx);
    refuseButton = screens::RefComponent<engine::ui::Button>(fields, "refuseButton", ctx);
}

engine::tasks::Task<ConsentFormAnswer> ConsentDialog::Answer() { return _answer.GetTask(); }

void ConsentDialog::OnEnable() {
    UIQuorvelDialog::OnEnable();
    // Bound on each enable and unbound on disable, so a hidden dialog does not react to taps.
    _consentBinding.Bind(consentButton.Get(), *this, [this] { OnAnswer(true); });
    _refuseBinding.Bind(refuseButton.Get(), *this, [this] { OnAnswer(false); });
}

void ConsentDialog::OnDisable() {
    _consentBinding.Unbind();
    _refuseBinding.Unbind();
    UIQuorvelDialog::OnDisable();
    // Hidden without an answer.
    _answer.TrySetResult(ConsentFormAnswer::Dismissed);
}

void ConsentDialog::OnDestroy() {
    _answer.TrySetResult(ConsentFormAnswer::Dismissed);
    UIQuorvelDialog::OnDestroy();
}

void ConsentDialog::OnAnswer(bool given) {
    // The answer is set before hiding starts; otherwise OnDisable would report Dismissed first. A
    // second tap fails here and returns.
    if (!_answer.TrySetResult(given ? ConsentFormAnswer::Given : ConsentFormAnswer::Refused)) return;
    if (auto* b = consentButton.Get()) b->SetInteractable(false);
    if (auto* b = refuseButton.Get()) b->SetInteractable(false);
    OnHideScreenAsync().Forget();
}

}  // namespace tessaline::services::ads
