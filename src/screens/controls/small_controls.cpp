/*
 * Gives small buttons and panels their behaviour on a screen. The close, pause and hint shop
 * buttons resolve an authored button, fall back to the one on their own object, bind the click
 * when enabled and unbind it when disabled. HintShopButton and HideInGameplay can be enabled
 * before their services are injected, so Inject and OnEnable both lead to an Apply that returns
 * early while those are missing. SkipLevelButton is set up by its caller through Initialize
 * instead.
 */
#include "screens/controls/small_controls.hpp"

#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
#include "app/signals/feature_signals.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/tasks/scheduler.hpp"
#include "screens/controls/template_refs.hpp"

namespace tessaline::screens {

namespace keys = app::content::screen_keys;

namespace {
engine::ui::Button* ButtonOf(const nlohmann::json& fields, const char* key, const engine::scene::TemplateContext& ctx) {
    return RefComponent<engine::ui::Button>(fields, key, ctx);
}
}  // namespace

// ---- CloseUiScreenButton -----------------------------------------------------------------------------

void CloseUiScreenButton::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    button = ButtonOf(fields, "button", ctx);
}

void CloseUiScreenButton::Awake() {
    if (!button) button = GetSceneObject().GetComponent<engine::ui::Button>();
    _screen = GetSceneObject().GetComponentInParent<foundation::ui_core::UIScreen>();
}

void CloseUiScreenButton::OnEnable() {
    _binding.Bind(button.Get(), *this, [this] {
        // A tap during the hide animation is ignored, so Hide is not started a second time.
        if (auto* screen = _screen.Get(); screen && !screen->IsHiding()) screen->Hide(true);
    });
}

// ---- PauseButton -------------------------------------------------------------------------------------

void PauseButton::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    button = ButtonOf(fields, "button", ctx);
}

void PauseButton::Awake() {
    if (!button) button = GetSceneObject().GetComponent<engine::ui::Button>();
}

void PauseButton::OnEnable() {
    _binding.Bind(button.Get(), *this, [this] { OnClick(); });
}

void PauseButton::OnClick() {
    if (!_screenFlow) return;
    // Locked before the dialog is asked for, so the button is already off while ShowScreen runs.
    if (auto* b = button.Get()) b->SetInteractable(false);
    if (!_screenFlow->IsScreenShown<keys::PauseDialog>()) _screenFlow->ShowScreen<keys::PauseDialog>(false);
    // Holds the button and not this, so the wait may outlast the component. The unlock comes after
    // LockMs whether or not a dialog was opened, and is skipped if the button is gone.
    [](engine::scene::ObjectPtr<engine::ui::Button> target) -> engine::tasks::Task<void> {
        co_await engine::tasks::Delay(LockMs);
        if (auto* b = target.Get()) b->SetInteractable(true);
    }(button)
                                                                   .Forget();
}

// ---- HintShopButton ----------------------------------------------------------------------------------

void HintShopButton::Inject(Dependencies deps) {
    _deps = std::move(deps);
    // If enabling came first, OnEnable's Apply found no services, so the work is made up here;
    // otherwise OnEnable will do it.
    if (IsActiveAndEnabled()) Apply();
}

void HintShopButton::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    button = ButtonOf(fields, "button", ctx);
}

void HintShopButton::Awake() {
    if (!button) button = GetSceneObject().GetComponent<engine::ui::Button>();
}

void HintShopButton::Apply() {
    if (!_deps.Get<app::config::GeneralSettingsConfigProvider>()) return;
    _binding.Bind(button.Get(), *this,
                  [this] { _deps.Get<app::states::IScreenFlow>()->ShowScreen<keys::HintShopDialog>(false); });
    // The setting is read only when Apply runs, so a later change is not noticed until the next
    // enabling or injection.
    if (auto* b = button.Get())
        b->GetSceneObject().SetActive(
            _deps.Get<app::config::GeneralSettingsConfigProvider>()->GetConfigInstance().HintsShopEnable());
}

// ---- UIAudioPlaying ----------------------------------------------------------------------------------

void UIAudioPlaying::Inject(std::shared_ptr<app::device::IAudioService> audioService) {
    _audioService = std::move(audioService);
    // Enabled before the injection (at instantiation): play now.
    if (_pending) Play();
}

void UIAudioPlaying::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext&) {
    if (auto it = fields.find("audioClip"); it != fields.end())
        audioClip = app::device::AudioClipReference::FromJson(*it);
}

void UIAudioPlaying::Play() {
    // Remembers a play that was wanted before the service came, so that Inject can make it up.
    // Once a service is there the flag is cleared, even when the clip has an empty id and nothing
    // sounds.
    _pending = !_audioService;
    if (_audioService && !audioClip.Id().empty()) _audioService->PlaySfx(audioClip);
}

// ---- HideInGameplay ----------------------------------------------------------------------------------

void HideInGameplay::Inject(Dependencies deps) {
    _deps = std::move(deps);
    if (IsActiveAndEnabled()) Apply();
}

void HideInGameplay::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    panel = RefObject(fields, "panel", ctx);
}

void HideInGameplay::Apply() {
    if (!_deps.Get<app::save::User>() || !_deps.Get<engine::signals::SignalBus>()) return;
    // Until the tutorial is finished the panel keeps the state it has, and only the two signals
    // below change it.
    if (_deps.Get<app::save::User>()->IsTutorialFinished())
        SetActive(panel, _deps.Get<app::save::User>()->IsTutorialFromSettings());
    using app::signals::TutorialSignals;
    _started = _deps.Get<engine::signals::SignalBus>()->Subscribe<TutorialSignals::SequenceStarted>(
        [this] { SetActive(panel, true); });
    _ended = _deps.Get<engine::signals::SignalBus>()->Subscribe<TutorialSignals::SequenceEnded>(
        [this] { SetActive(panel, false); });
}

void HideInGameplay::OnDisable() {
    // The handlers capture this, so they must not stay subscribed past the component's enabled
    // time. Apply subscribes afresh at the next enabling.
    _started.reset();
    _ended.reset();
}

// ---- SkipLevelButton ---------------------------------------------------------------------------------

void SkipLevelButton::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    skipButton = ButtonOf(fields, "skipButton", ctx);
    warningMessage = RefObject(fields, "warningMessage", ctx);
}

// Has to run before a tap can do anything, since the click is bound here and not in OnEnable. The
// background button is not owned: it may be null, but otherwise must stay alive for as long as
// this component can call it.
void SkipLevelButton::Initialize(std::function<void()> clickCallback, ISkipBackgroundButton* skipBackgroundButton) {
    _skipState = SkipState::NoState;
    _skipClickCallback = std::move(clickCallback);
    _skipBackgroundButton = skipBackgroundButton;
    _binding.Bind(skipButton.Get(), *this, [this] { OnSkipClick(); });
}

void SkipLevelButton::Refresh() {
    GetSceneObject().SetActive(true);
    // Only the state and the warning are reset. A callback that has already run is not restored;
    // that takes another Initialize.
    _skipState = SkipState::NoState;
    SetActive(warningMessage, false);
}

void SkipLevelButton::OnSkipClick() {
    // The first tap moves NoState to Warning and stops here; the second finds Warning and goes on
    // to the callback. A Cancel in between returns to NoState, so the next tap warns again.
    if (_skipState == SkipState::NoState) {
        SetActive(warningMessage, true);
        _skipState = SkipState::Warning;
        if (_skipBackgroundButton) _skipBackgroundButton->SetBackGroundButton(true, [this] { Cancel(); });
        return;
    }
    Cancel();
    // Moved out and cleared before the call, so it runs once, and a callback that calls Initialize
    // keeps the new one it sets. Clearing afterwards would wipe that out.
    auto callback = std::move(_skipClickCallback);
    _skipClickCallback = nullptr;
    if (callback) callback();
}

void SkipLevelButton::Cancel() {
    SetActive(warningMessage, false);
    _skipState = SkipState::NoState;
    if (_skipBackgroundButton) _skipBackgroundButton->SetBackGroundButton(false, [this] { Cancel(); });
}

}  // namespace tessaline::screens
