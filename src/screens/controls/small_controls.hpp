#pragma once
// Small controls placed on screens and on the gameplay screen.
//   CloseUiScreenButton  hides its nearest screen (found on its object or a parent) with animation.
//   PauseButton          opens PauseDialog (not a second one) and takes no taps for 1500 ms.
//   HintShopButton       shown only while the hint shop is switched on; opens HintShopDialog.
//   UIAudioPlaying       plays its clip each time it is enabled.
//   HideInGameplay       a panel for the first tutorial only; TutorialSignals.SequenceStarted / Ended show
//   and
//                        hide it while enabled.
//   SkipLevelButton      the two-tap skip of bonus levels: the first tap shows the warning (a tap on the
//                        background cancels it), the second runs the callback once.
#include <functional>
#include <memory>
#include <optional>

#include "app/config/config_providers_fwd.hpp"
#include "app/device/audio_service.hpp"
#include "app/save/user_fwd.hpp"
#include "app/states/i_screen_flow.hpp"
#include "engine/di/deps.hpp"
#include "engine/di/injected.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/ui/button.hpp"
#include "foundation/ui_core/ui_screen.hpp"
#include "screens/controls/button_binding.hpp"

namespace tessaline::screens {

class CloseUiScreenButton final : public engine::scene::Component {
public:
    engine::scene::ObjectPtr<engine::ui::Button> button;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { _binding.Unbind(); }

private:
    engine::scene::ObjectPtr<foundation::ui_core::UIScreen> _screen;
    ButtonBinding _binding;
};

class PauseButton final : public engine::scene::Component {
public:
    static constexpr int LockMs = 1500;
    using Dependencies = engine::di::Deps<app::states::IScreenFlow>;
    void Inject(std::shared_ptr<app::states::IScreenFlow> screenFlow) { _screenFlow = std::move(screenFlow); }

    engine::scene::ObjectPtr<engine::ui::Button> button;
    void OnClick();
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { _binding.Unbind(); }

private:
    std::shared_ptr<app::states::IScreenFlow> _screenFlow;
    ButtonBinding _binding;
};

class HintShopButton final : public engine::scene::Component {
public:
    using Dependencies = engine::di::Injected<app::states::IScreenFlow, app::config::GeneralSettingsConfigProvider>;
    void Inject(Dependencies deps);

    engine::scene::ObjectPtr<engine::ui::Button> button;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void Awake() override;
    void OnEnable() override { Apply(); }
    void OnDisable() override { _binding.Unbind(); }

private:
    void Apply();
    Dependencies _deps;
    ButtonBinding _binding;
};

class UIAudioPlaying final : public engine::scene::Component {
public:
    using Dependencies = engine::di::Deps<app::device::IAudioService>;
    void Inject(std::shared_ptr<app::device::IAudioService> audioService);

    app::device::AudioClipReference audioClip;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override { Play(); }

private:
    void Play();
    std::shared_ptr<app::device::IAudioService> _audioService;
    bool _pending = false;
};

class HideInGameplay final : public engine::scene::Component {
public:
    using Dependencies = engine::di::Injected<engine::signals::SignalBus, app::save::User>;
    void Inject(Dependencies deps);

    engine::scene::ObjectPtr<engine::scene::SceneObject> panel;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override { Apply(); }
    void OnDisable() override;

private:
    void Apply();
    Dependencies _deps;
    std::optional<engine::signals::Subscription> _started, _ended;
};

class ISkipBackgroundButton {
public:
    virtual ~ISkipBackgroundButton() = default;
    // Switches on, or off, a background control that calls action when pressed.
    virtual void SetBackGroundButton(bool enabled, std::function<void()> action) = 0;
};

class SkipLevelButton final : public engine::scene::Component {
public:
    enum class SkipState { NoState = 0, Warning = 1 };

    engine::scene::ObjectPtr<engine::ui::Button> skipButton;
    engine::scene::ObjectPtr<engine::scene::SceneObject> warningMessage;

    void Initialize(std::function<void()> clickCallback, ISkipBackgroundButton* skipBackgroundButton);
    void Refresh();
    void OnSkipClick();
    void Cancel();
    SkipState State() const { return _skipState; }
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

private:
    SkipState _skipState = SkipState::NoState;
    std::function<void()> _skipClickCallback;
    ISkipBackgroundButton* _skipBackgroundButton = nullptr;
    ButtonBinding _binding;
};

}  // namespace tessaline::screens
