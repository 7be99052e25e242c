/*
 * Runs a two-state settings switch between a stored option and the pair of scene objects that show
 * it. The collaborators have to arrive through Inject or Initialize before OnEnable, which
 * subscribes to the change signal, binds the button and draws the stored state. A tap goes through
 * the virtual SetStateToggle: the base flips the flag, the subclass stores it and fires the
 * signal, and each subscribed copy of that switch takes the flag from the signal to Draw.
 */
#include "screens/settings/toggle_button.hpp"

#include "app/save/user.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "screens/controls/template_refs.hpp"

namespace tessaline::screens {

using app::signals::SettingsSignal;

// ---- ToggleButton ------------------------------------------------------------------------------------

void ToggleButton::Inject(std::shared_ptr<app::device::IAudioService> audioService,
                          std::shared_ptr<app::device::IHapticService> hapticService,
                          std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
                          std::shared_ptr<app::save::User> user,
                          std::shared_ptr<engine::signals::SignalBus> signalBus) {
    Initialize(std::move(audioService), std::move(hapticService), std::move(analytics), std::move(user),
               std::move(signalBus));
}

void ToggleButton::Initialize(std::shared_ptr<app::device::IAudioService> audioService,
                              std::shared_ptr<app::device::IHapticService> hapticService,
                              std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
                              std::shared_ptr<app::save::User> user,
                              std::shared_ptr<engine::signals::SignalBus> signalBus) {
    AudioService = std::move(audioService);
    HapticService = std::move(hapticService);
    Analytics = std::move(analytics);
    User = std::move(user);
    SignalBus = std::move(signalBus);
}

void ToggleButton::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    button = RefComponent<engine::ui::Button>(fields, "button", ctx);
    onState = RefObject(fields, "onState", ctx);
    offState = RefObject(fields, "offState", ctx);
}

void ToggleButton::Awake() {
    if (!button) button = GetSceneObject().GetComponent<engine::ui::Button>();
}

void ToggleButton::OnEnable() {
    // Without a user or a bus the switch stays inert. The subclasses use both unchecked, and with
    // no binding a tap cannot reach that code.
    if (!User || !SignalBus) return;
    Subscribe();
    _binding.Bind(button.Get(), *this, [this] { OnButtonClick(); });
    // Dispatches to the subclass, so enabling a SoundToggle also calls EnableSound. With false
    // nothing is stored or fired.
    SetStateToggle(false);
}

// A disabled switch misses changes made elsewhere; the next OnEnable reads the stored value again
// and catches up.
void ToggleButton::OnDisable() {
    _binding.Unbind();
    Unsubscribe();
}

void ToggleButton::SetStateToggle(bool onClick) {
    bool flag = IsButtonEnabled();
    if (onClick) {
        // With sound stored as 0 the flag starts false; a tap makes it true, 1 is written, onState
        // is hidden and offState shown.
        flag = !flag;
        SetButtonEnabledToPrefs(flag);
    }
    // Needed for the draw on enabling, where no signal is fired. After a tap it repeats the flag
    // that the signal carried, which changes nothing.
    Draw(flag);
}

void ToggleButton::OnButtonClick() {
    SetStateToggle(true);
    // Comes after the flip, so a tap on HapticToggle asks for the vibration with the new setting
    // already in place.
    if (HapticService) HapticService->Play(app::device::HapticType::LightImpact);
}

void ToggleButton::OnToggleChanged(bool flag) { Draw(flag); }

void ToggleButton::Draw(bool flag) {
    SetActive(onState, !flag);
    SetActive(offState, flag);
}

// ---- SoundToggle -------------------------------------------------------------------------------------

void SoundToggle::Inject(std::shared_ptr<app::device::IAudioService> audioService,
                         std::shared_ptr<app::device::IHapticService> hapticService,
                         std::shared_ptr<app::ports::analytics::IAnalytics> analytics,
                         std::shared_ptr<app::save::User> user, std::shared_ptr<engine::signals::SignalBus> signalBus,
                         std::shared_ptr<platform::storage::IKeyValueStore> store) {
    ToggleButton::Inject(std::move(audioService), std::move(hapticService), std::move(analytics), std::move(user),
                         std::move(signalBus));
    _store = std::move(store);
}

// Without a store the answer is false, as for a missing key, so the sound counts as on.
bool SoundToggle::IsButtonEnabled() { return _store && _store->GetInt(kSoundKey, 0) != 0; }

void SoundToggle::Subscribe() {
    // The callback captures a bare `this`, so the subscription must not outlive the switch.
    _subscription = SignalBus->Subscribe<SettingsSignal::SoundToggleChanged>(
        [this](const SettingsSignal::SoundToggleChanged& s) { OnToggleChanged(s.OnEnable); });
}

void SoundToggle::Unsubscribe() { _subscription.reset(); }

void SoundToggle::SetStateToggle(bool onClick) {
    ToggleButton::SetStateToggle(onClick);
    // Must follow the base call: EnableSound is given no state, and on a tap the new value has
    // been written by then.
    if (AudioService) AudioService->EnableSound();
}

void SoundToggle::SetButtonEnabledToPrefs(bool isButtonEnable) {
    // Stored before the signal is fired, so a listener that reads the key finds the new value.
    if (_store) _store->SetInt(kSoundKey, isButtonEnable ? 1 : 0);
    SignalBus->Fire(SettingsSignal::SoundToggleChanged{isButtonEnable});
}

// ---- HapticToggle ------------------------------------------------------------------------------------

bool HapticToggle::IsButtonEnabled() {
    // The haptic service is asked first and the user's save only when there is no service.
    // SetButtonEnabledToPrefs has to choose the same source, or a tap would flip one setting and
    // read another.
    return !(HapticService ? HapticService->SettingsVibrateState() : User->HapticState());
}

void HapticToggle::Subscribe() {
    _subscription = SignalBus->Subscribe<SettingsSignal::HapticToggleChanged>(
        [this](const SettingsSignal::HapticToggleChanged& s) { OnToggleChanged(s.OnEnable); });
}

void HapticToggle::Unsubscribe() { _subscription.reset(); }

void HapticToggle::SetStateToggle(bool onClick) {
    ToggleButton::SetStateToggle(onClick);
    // IsButtonEnabled is read again after the base call has stored the flip, so its negation is
    // the new vibration state: switching vibration off reports false.
    if (onClick) Analytics->s_change_haptic({!IsButtonEnabled(), User->LevelIndex()});
}

void HapticToggle::SetButtonEnabledToPrefs(bool isButtonEnable) {
    if (HapticService)
        HapticService->SetHapticState(!isButtonEnable);
    else
        User->SetHapticState(!isButtonEnable);
    SignalBus->Fire(SettingsSignal::HapticToggleChanged{isButtonEnable});
}

}  // namespace tessaline::screens
