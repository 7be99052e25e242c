/*
 * Shows the running score and announces each gain. Initialize supplies the bus and the stored
 * starting score, and after that each score signal carries a new total, from which the gain is
 * worked out against the last total shown. Subscribing needs both an enabled component and a bus,
 * and these can come in either order.
 */
#include "game/presentation/score_gameplay_view.hpp"

#include <fmt/format.h>

#include "app/save/user.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/anim/animation_component.hpp"
#include "game/presentation/template_fields.hpp"

namespace tessaline::game::presentation {

using app::signals::ScoreComboSignals;

void ScoreGameplayView::Initialize(std::shared_ptr<engine::signals::SignalBus> signalBus,
                                   std::shared_ptr<app::save::User> user, levels::LevelType levelType) {
    _signalBus = std::move(signalBus);
    _user = std::move(user);
    auto& scores = _user->ScoreData();
    // Level kinds other than Default share one stored score.
    _currentLevelScore =
        levelType == levels::LevelType::Default ? scores.CurrentLevelScore() : scores.CurrentBonusDailyScore();
    if (text) text->SetText(std::to_string(_currentLevelScore));
    // If the component was enabled before it had a bus, OnEnable returned early, so it is run
    // again here.
    if (IsActiveAndEnabled() && !_subscription) OnEnable();
}

void ScoreGameplayView::OnEnable() {
    // The subscription check stops a repeated call from replacing a live subscription.
    if (!_signalBus || _subscription) return;
    _subscription = _signalBus->Subscribe<ScoreComboSignals::UpdateCurrentLevelScore>(
        [this](const ScoreComboSignals::UpdateCurrentLevelScore& s) { OnUpdateCurrentLevelScore(s.Score); });
}

// The signal brings a total, not a gain: with 120 shown, a score of 150 pops up "+30". The stored
// total must be updated after the subtraction, or the gain would read 0.
void ScoreGameplayView::OnUpdateCurrentLevelScore(int score) {
    if (collectionScoreText) collectionScoreText->SetText(fmt::format("+{0}", score - _currentLevelScore));
    if (collectionScoreAnimation) collectionScoreAnimation->Play(collectionScoreClip);
    if (text) text->SetText(std::to_string(score));
    _currentLevelScore = score;
}

void ScoreGameplayView::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    text = fields::ComponentAt<engine::ui::Text>(f, "text", ctx);
    collectionScoreText = fields::ComponentAt<engine::ui::Text>(f, "collectionScoreText", ctx);
    collectionScoreAnimation =
        fields::ComponentAt<engine::anim::AnimationComponent>(f, "collectionScoreAnimation", ctx);
    fields::Read(f, "collectionScoreClip", collectionScoreClip);
}

}  // namespace tessaline::game::presentation
