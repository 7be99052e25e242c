#pragma once
// The sound and vibration switches, shown in the pause popup and on the settings page. A switch draws its
// option as two alternative objects: `onState` while the option is on, `offState` while it is off. The flag
// (IsButtonEnabled) is true when the option is OFF. Every redraw reads the stored setting; a tap flips it,
// stores it, announces it on the signal bus (every live copy redraws from that signal) and plays a light
// vibration (heard only while vibration is on). Main thread only.
//   SoundToggle   key-value "sound_enabled": absent or 0 = sound on, anything else = off (a tap writes 1/0);
//                 the audio output is set from the stored value on every redraw.
//   HapticToggle  the player's vibration setting (IHapticService::SettingsVibrateState, negated); a tap
//                 reports "s_change_haptic".
#include <memory>
#include <optional>

#include "app/device/audio_service.hpp"
#include "app/device/haptic_service.hpp"
#include "app/save/user_fwd.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "engine/di/deps.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/ui/button.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "screens/controls/button_binding.hpp"

namespace tessaline::screens {

class ToggleButton : public engine::scene::Component {
public:
    using Dependencies =
        engine::di::Deps<app::device::IAudioService, app::device::IHapticService, app::ports::analytics::IAnalytics,
                         app::save::User, engine::signals::SignalBus>;
    void Inject(std::shared_ptr<app::device::IAudioService> audioService,
                std::shared_ptr<app::device::IHapticService> hapticService,
                std::shared_ptr<app::ports::analytics::IAnalytics> analytics, std::shared_ptr<app::save::User> user,
                std::shared_ptr<engine::signals::SignalBus> signalBus);
    // The hosting view hands its collaborators over before the switch is enabled; same as Inject.
    void Initialize(std::shared_ptr<app::device::IAudioService> audioService,
                    std::shared_ptr<app::device::IHapticService> hapticService,
                    std::shared_ptr<app::ports::analytics::IAnalytics> analytics, std::shared_ptr<app::save::User> user,
                    std::shared_ptr<engine::signals::SignalBus> signalBus);

    // Authored: {"button": path, "onState": path, "offState": path}; `button` defaults to a button on the
    // switch's own object.
    engine::scene::ObjectPtr<engine::ui::Button> button;
    engine::scene::ObjectPtr<engine::scene::SceneObject> onState, offState;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    void OnButtonClick();
    // Redraws from a received flag (true = the option is off).
    void OnToggleChanged(bool flag);
    // True while the option is off.
    virtual bool IsButtonEnabled() { return false; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    virtual void Subscribe() {}
    virtual void Unsubscribe() {}
    virtual void SetStateToggle(bool onClick);
    virtual void SetButtonEnabledToPrefs(bool /*isButtonEnable*/) {}

    std::shared_ptr<app::device::IAudioService> AudioService;
    std::shared_ptr<app::device::IHapticService> HapticService;
    std::shared_ptr<app::ports::analytics::IAnalytics> Analytics;
    std::shared_ptr<app::save::User> User;
    std::shared_ptr<engine::signals::SignalBus> SignalBus;
    std::optional<engine::signals::Subscription> _subscription;

private:
    void Draw(bool flag);
    void Show();

    ButtonBinding _binding;
    bool _shown = false;
};

class SoundToggle final : public ToggleButton {
public:
    static constexpr const char* kSoundKey = "sound_enabled";

    using Dependencies =
        engine::di::Deps<app::device::IAudioService, app::device::IHapticService, app::ports::analytics::IAnalytics,
                         app::save::User, engine::signals::SignalBus, platform::storage::IKeyValueStore>;
    void Inject(std::shared_ptr<app::device::IAudioService> audioService,
                std::shared_ptr<app::device::IHapticService> hapticService,
                std::shared_ptr<app::ports::analytics::IAnalytics> analytics, std::shared_ptr<app::save::User> user,
                std::shared_ptr<engine::signals::SignalBus> signalBus,
                std::shared_ptr<platform::storage::IKeyValueStore> store);

    bool IsButtonEnabled() override;

protected:
    void Subscribe() override;
    void Unsubscribe() override;
    void SetStateToggle(bool onClick) override;
    void SetButtonEnabledToPrefs(bool isButtonEnable) override;

private:
    std::shared_ptr<platform::storage::IKeyValueStore> _store;
};

class HapticToggle final : public ToggleButton {
public:
    bool IsButtonEnabled() override;

protected:
    void Subscribe() override;
    void Unsubscribe() override;
    void SetStateToggle(bool onClick) override;
    void SetButtonEnabledToPrefs(bool isButtonEnable) override;
};

}  // namespace tessaline::screens
