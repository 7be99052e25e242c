/*
 * Holds the playing field blocked while the bonus level greeting is up and measures how long it
 * stays. OnEnable restarts the time counter and blocks the field; the close button reports the
 * time and starts the hiding; OnDisable marks the tutorial complete and frees the field.
 */
#include "app/ports/daily_bonus/i_bonus_level_manager.hpp"
#include "app/save/user.hpp"
#include "screens/dialogs/tutorial_bonus_level.hpp"

#include "game/core/field/i_game_play_field_handler.hpp"
#include "screens/controls/template_refs.hpp"

namespace tessaline::screens {

void TutorialBonusLevel::Inject(std::shared_ptr<foundation::ui_core::IUiService> uiService,
                                std::shared_ptr<app::save::User> user,
                                std::shared_ptr<app::ports::daily_bonus::IBonusLevelManager> bonusLevelManager,
                                std::shared_ptr<app::states::TickableManager> tickableManager) {
    UIQuorvelDialog::Inject(std::move(uiService));
    _user = std::move(user);
    _bonusLevelManager = std::move(bonusLevelManager);
    _tickableManager = std::move(tickableManager);
}

void TutorialBonusLevel::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    UIQuorvelDialog::Deserialize(fields, ctx);
    closeButton = RefComponent<engine::ui::Button>(fields, "closeButton", ctx);
}

// Looked up afresh on each use, and null without a manager, so callers must check it.
game::IGamePlayFieldHandler* TutorialBonusLevel::Field() const {
    return _bonusLevelManager ? game::FieldHandlerOf(_bonusLevelManager->GamePlayFieldManager()) : nullptr;
}

void TutorialBonusLevel::OnEnable() {
    UIQuorvelDialog::OnEnable();
    _tutorialTimePassed = 0.0f;
    // Reset here so that the elapsed time read at closing covers this showing only.
    if (_tickableManager) _tickableManager->ResetElapsedTime();
    _closeBinding.Bind(closeButton.Get(), *this, [this] { OnCloseButton(); });
    if (auto* field = Field()) field->BlockInteractions(true);
}

void TutorialBonusLevel::OnCloseButton() {
    // One report per showing: a tap during the closing clip would send the greeting's step again.
    if (IsClosing()) return;
    if (_tickableManager) _tutorialTimePassed += _tickableManager->GetElapsedTime();
    // The cast drops the fraction, so 12.9 is sent as 12. Without a tickable manager the time
    // stays at 0 and is still sent.
    if (auto* analytics = _bonusLevelManager ? _bonusLevelManager->BonusLevelsAnalytics() : nullptr)
        analytics->SendTutorialEvent(static_cast<int>(_tutorialTimePassed));
    OnHideScreenAsync().Forget();
}

void TutorialBonusLevel::OnDisable() {
    _closeBinding.Unbind();
    // Done on disable and not on the tap, so the greeting is completed and the field unblocked
    // whichever way the dialog goes away.
    if (_user) _user->CompleteTutorial(app::save::TutorialType::BonusLevelGreeting);
    if (auto* field = Field()) field->BlockInteractions(false);
    UIQuorvelDialog::OnDisable();
}

}  // namespace tessaline::screens
