/*
 * Drives a canvas group's alpha from level signals with two reusable tweens, one rising and one
 * falling. Awake finds the components, builds the paused fades and subscribes; each signal then
 * pauses one fade and restarts the other, so the two do not write alpha together. The canvas goes
 * on before the rise and off once the fall completes.
 */
#include "game/presentation/gameplay_canvas.hpp"

#include "app/signals/gameplay_signals.hpp"
#include "engine/tween/tween_manager.hpp"
#include "game/presentation/template_fields.hpp"

namespace tessaline::game::presentation {

using app::signals::GameplaySignal;

void GameplayCanvas::Inject(std::shared_ptr<engine::signals::SignalBus> signalBus) {
    _signalBus = std::move(signalBus);
}

void GameplayCanvas::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    canvas = fields::ComponentAt<engine::ui::Canvas>(f, "canvas", ctx);
    canvasGroup = fields::ComponentAt<engine::ui::CanvasGroup>(f, "canvasGroup", ctx);
    fields::Read(f, "fadeDuration", fadeDuration);
}

void GameplayCanvas::Awake() {
    if (!canvas) canvas = GetComponent<engine::ui::Canvas>();
    if (!canvasGroup) canvasGroup = GetComponent<engine::ui::CanvasGroup>();
    EnsureFades();
    if (_signalBus) {
        _loaded = _signalBus->Subscribe<GameplaySignal::LevelLoaded>([this] { OnLevelLoaded(); });
        _unloaded = _signalBus->Subscribe<GameplaySignal::LevelUnloaded>([this] { OnLevelUnloaded(); });
    }
}

void GameplayCanvas::Start() {
    // A level loaded before the first frame has started the show fade: keep it.
    if (!_showTween || !_showTween->IsPlaying()) SetCanvasEnabled(false);
}

void GameplayCanvas::OnDestroy() {
    _loaded.reset();
    _unloaded.reset();
    if (_showTween) _showTween->Kill();
    if (_hideTween) _hideTween->Kill();
}

void GameplayCanvas::EnsureFades() {
    // Without a group there are no fades, and the handlers switch the canvas directly.
    if (!canvasGroup) return;
    auto* group = canvasGroup;
    auto& tweens = engine::tween::TweenManager::Current();
    if (!_showTween || !_showTween->IsActive()) {
        // The start is fixed at 0, so a load that interrupts a fade out still rises from fully
        // transparent.
        _showTween = tweens.FromTo<float>([group](const float& a) { group->alpha = a; }, 0.0f, 1.0f, fadeDuration);
        // Auto-kill is off so that a finished fade can be restarted for the next level.
        _showTween->SetAutoKill(false).SetLink(GetLifeToken());
        _showTween->OnPlay([this] { SetCanvasEnabled(true); });
        _showTween->Pause();
    }
    if (!_hideTween || !_hideTween->IsActive()) {
        _hideTween = tweens.To([group] { return group->alpha; }, [group](const float& a) { group->alpha = a; }, 0.0f,
                               fadeDuration);
        _hideTween->SetAutoKill(false).SetLink(GetLifeToken());
        _hideTween->OnComplete([this] { SetCanvasEnabled(false); });
        _hideTween->Pause();
    }
}

void GameplayCanvas::OnLevelLoaded() {
    EnsureFades();
    if (!_showTween) {
        SetCanvasEnabled(true);
        return;
    }
    // Also keeps the fall's OnComplete from disabling the canvas during the rise. No null check is
    // needed, since EnsureFades leaves either both fades or neither.
    _hideTween->Pause();
    SetCanvasEnabled(true);
    _showTween->Restart();
}

void GameplayCanvas::OnLevelUnloaded() {
    EnsureFades();
    if (!_hideTween) {
        SetCanvasEnabled(false);
        return;
    }
    _showTween->Pause();
    _hideTween->Restart();
}

}  // namespace tessaline::game::presentation
