/*
 * Runs the skip flow and the solved-quote message of a bonus level. Initialize hands the skip
 * button its action and subscribes to the quote signal, Show puts the panel into its resting
 * state, and Dispose undoes the subscription, the background binding and an armed skip.
 * SetBackGroundButton does the arming and cancelling, and leaves in _fieldBlocked whether Dispose
 * still owes the field its input. Inject must come first, because the later calls use the injected
 * services.
 */
#include "features/daily_bonus/bonus/bonus_level_gameplay_ui.hpp"

#include "app/save/user.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/tween/tweener.hpp"
#include "game/core/field/i_game_play_field_handler.hpp"
#include "screens/controls/template_refs.hpp"

namespace tessaline::features::daily_bonus {

using app::signals::GameplaySignal;

// ---- QuoteCompleteMessage ----------------------------------------------------------------------------------

void QuoteCompleteMessage::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    messageCanvas = screens::RefComponent<engine::ui::CanvasGroup>(fields, "messageCanvas", ctx);
}

void QuoteCompleteMessage::Show() {
    // A second quote may be solved while the message still fades. Without this stop the older
    // sequence would go on lowering the alpha and its callback would hide the new message early.
    Stop();
    auto* canvas = messageCanvas.Get();
    if (!canvas) return;
    GetSceneObject().SetActive(true);
    canvas->alpha = 1.0f;
    // Both tween lambdas hold an ObjectPtr and test it on use, so a canvas that is gone by then is
    // skipped instead of dereferenced.
    engine::scene::ObjectPtr<engine::ui::CanvasGroup> target = canvas;
    auto fade = std::make_shared<engine::tween::Tweener<float>>([target] { return target ? target->alpha : 0.0f; },
                                                                [target](const float& a) {
                                                                    if (auto* g = target.Get()) g->alpha = a;
                                                                },
                                                                0.0f, FadeDuration);
    _fadeOutSequence = engine::tween::CreateSequence();
    // The alpha stays at 1 for 2.0 s, reaches 0 at 2.5 s, and then the callback hides the object.
    _fadeOutSequence->AppendInterval(ShowInterval);
    _fadeOutSequence->Append(std::move(fade));
    _fadeOutSequence->AppendCallback([this] {
        // IsShowing reads this handle, so a message that ended by itself must clear it here.
        _fadeOutSequence = nullptr;
        GetSceneObject().SetActive(false);
    });
    // The end callback captures this, so the sequence is linked to the component's life token.
    _fadeOutSequence->SetLink(GetLifeToken());
}

void QuoteCompleteMessage::Stop() {
    // The member is emptied before Kill runs, and calling Stop with no sequence does nothing.
    if (auto sequence = std::exchange(_fadeOutSequence, nullptr)) sequence->Kill();
}

void QuoteCompleteMessage::OnDestroy() { Stop(); }

// ---- BonusLevelGameplayUi ----------------------------------------------------------------------------------

void BonusLevelGameplayUi::Inject(std::shared_ptr<engine::signals::SignalBus> signalBus,
                                  std::shared_ptr<app::ports::daily_bonus::IBonusLevelManager> manager,
                                  std::shared_ptr<app::save::User> user,
                                  std::shared_ptr<app::states::TickableManager> tickableManager) {
    _signalBus = std::move(signalBus);
    _manager = std::move(manager);
    _user = std::move(user);
    _tickableManager = std::move(tickableManager);
}

void BonusLevelGameplayUi::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    backGroundButton = screens::RefComponent<engine::ui::Button>(fields, "backGroundButton", ctx);
    skipButton = screens::RefComponent<screens::SkipLevelButton>(fields, "skipButton", ctx);
    quoteCompleteMessage = screens::RefComponent<QuoteCompleteMessage>(fields, "quoteCompleteMessage", ctx);
}

void BonusLevelGameplayUi::Initialize() {
    if (auto* skip = skipButton.Get()) skip->Initialize([this] { SkipBonusLevel(); }, this);
    if (_signalBus)
        _quoteCompleted = _signalBus->Subscribe<GameplaySignal::QuoteGroupCompleted>([this] {
            if (auto* message = quoteCompleteMessage.Get()) message->Show();
        });
}

void BonusLevelGameplayUi::Show() {
    GetSceneObject().SetActive(true);
    if (auto* background = backGroundButton.Get()) background->GetSceneObject().SetActive(false);
    if (auto* skip = skipButton.Get()) skip->Refresh();
}

void BonusLevelGameplayUi::Dispose(bool) {
    // The handler captures this, so the subscription must not outlive the panel's use.
    _quoteCompleted.reset();
    _backGroundBinding.Unbind();
    // An armed skip left with the screen gives the field its input back.
    if (_fieldBlocked)
        if (auto* field = game::FieldHandlerOf(_manager->GamePlayFieldManager())) field->BlockInteractions(false);
    // Clearing the flag keeps a repeated Dispose from unblocking the field again.
    _fieldBlocked = false;
    GetSceneObject().SetActive(false);
}

void BonusLevelGameplayUi::SetBackGroundButton(bool enabled, std::function<void()> action) {
    if (auto* background = backGroundButton.Get()) background->GetSceneObject().SetActive(enabled);
    // Without an action only the button's visibility changes; the binding, the signal and the
    // field lock stay as they are.
    if (!action) return;
    if (enabled)
        _backGroundBinding.Bind(backGroundButton.Get(), *this, std::move(action));
    else
        _backGroundBinding.Unbind();
    if (_signalBus) _signalBus->Fire(GameplaySignal::SkipMessageShow{enabled});
    if (auto* field = game::FieldHandlerOf(_manager->GamePlayFieldManager())) {
        field->BlockInteractions(enabled);
        // Set only when a field handler was found, so the flag mirrors a lock that was really
        // requested.
        _fieldBlocked = enabled;
    }
}

void BonusLevelGameplayUi::SkipBonusLevel() {
    auto& bonus = _user->BonusLevelData();
    // The elapsed time is added to what the save already holds: 40 stored and 25 elapsed give 65.
    // It is saved before the manager settles the level and enters the skip state.
    bonus.SetLastPlayedLevelTimeSpent(bonus.LastPlayedLevelTimeSpent() + _tickableManager->GetElapsedTime());
    _user->Save();
    _manager->SkipBonusLevel(true);
}

}  // namespace tessaline::features::daily_bonus
