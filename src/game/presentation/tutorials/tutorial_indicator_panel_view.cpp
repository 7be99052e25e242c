/*
 * Switches the tutorial's indication objects on and off from the user's tutorial flags and one
 * remote setting. SetVisibility makes the decision and passes it to SetGroupViewVisibility or
 * DisableViews; signals and OnEnable both lead into these. Nothing is cached: each call to
 * SetVisibility reads the flags and the setting again. Inject has to come before OnEnable, because
 * without a signal bus enabling does nothing.
 */
#include "game/presentation/tutorials/tutorial_indicator_panel_view.hpp"

#include "app/save/user.hpp"
#include "app/signals/feature_signals.hpp"
#include "game/presentation/template_fields.hpp"

namespace tessaline::game::presentation::tutorials {

using app::signals::TutorialSignals;

void TutorialIndicatorPanelView::Inject(std::shared_ptr<app::save::User> user,
                                        std::shared_ptr<engine::signals::SignalBus> signalBus,
                                        std::shared_ptr<app::config::IndicatorConfigProvider> indicatorConfigProvider) {
    _user = std::move(user);
    _signalBus = std::move(signalBus);
    _indicatorConfigProvider = std::move(indicatorConfigProvider);
}

void TutorialIndicatorPanelView::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    topIndicatorView = fields::ObjectAt(f, "topIndicatorView", ctx);
    categoriesIndicatorView = fields::ObjectAt(f, "categoriesIndicatorView", ctx);
    plusWordsButtonTutorial = fields::ObjectAt(f, "plusWordsButtonTutorial", ctx);
}

void TutorialIndicatorPanelView::OnEnable() {
    if (!_signalBus) return;  // not injected
    // The callbacks hold a bare this, so their handles are kept and OnDisable drops them; a later
    // enable subscribes afresh.
    _subscriptions.push_back(_signalBus->Subscribe<TutorialSignals::SequenceStarted>([this] { SetVisibility(); }));
    _subscriptions.push_back(_signalBus->Subscribe<TutorialSignals::SkipTutorial>([this] { DisableViews(); }));
    _subscriptions.push_back(_signalBus->Subscribe<TutorialSignals::SequenceEnded>([this] { DisableViews(); }));
    // A sequence that started before this object was enabled sends no further signal, so the state
    // is also read once here.
    SetVisibility();
}

void TutorialIndicatorPanelView::OnDisable() { _subscriptions.clear(); }

void TutorialIndicatorPanelView::SetVisibility() {
    // A replay counts as active although the tutorial is finished: finished true and from settings
    // true give false || true.
    const bool active = _user && (!_user->IsTutorialFinished() || _user->IsTutorialFromSettings());
    if (active)
        SetGroupViewVisibility();
    else
        DisableViews();
}

void TutorialIndicatorPanelView::SetGroupViewVisibility() {
    fields::SetActive(plusWordsButtonTutorial, true);
    // Without a provider this is false, so topIndicatorView is the one shown.
    const bool chips = _indicatorConfigProvider && _indicatorConfigProvider->GetConfigInstance().CategoryIndicator();
    fields::SetActive(topIndicatorView, !chips);
    fields::SetActive(categoriesIndicatorView, chips);
}

void TutorialIndicatorPanelView::DisableViews() {
    fields::SetActive(topIndicatorView, false);
    fields::SetActive(categoriesIndicatorView, false);
}

}  // namespace tessaline::game::presentation::tutorials
