#pragma once
// The booster buttons of the gameplay screen. BoosterButton shows the owned count and whether a booster can
// be used now; with none owned it offers a rewarded video for CountForReward boosters. HintBoosterButton asks
// the field for a hint (BoosterSignal.BoosterApplied), BroomBoosterButton for the broom sweep. The buttons
// change the saved counts only when a reward is granted.
//
// While LoadingStarted (waiting for an ad) selection and plus signals leave the look alone. The ad wait (7 s)
// and the fill-rate wait (60 s) run in game time on the button's frames and end without effect when it is
// disabled. Delayed re-enables (700 ms) re-check LoadingStarted when they fire. Initialize precedes enabling;
// signals are heard while enabled. Main loop only.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/config/config_providers_fwd.hpp"
#include "app/save/user.hpp"
#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/states/i_screen_flow.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/tasks/task.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/text.hpp"
#include "game/core/field/i_game_play_service.hpp"
#include "game/presentation/i_broom_booster_field.hpp"

namespace tessaline::engine::anim {
class AnimationComponent;
}

namespace tessaline::game::presentation {

class BoosterButton : public engine::scene::Component {
public:
    static constexpr int EnableDelayMs = 700;
    static constexpr float AdsWaitSeconds = 7.0f;
    static constexpr float FillRateWaitSeconds = 60.0f;

    // Authored.
    engine::ui::Button* button = nullptr;
    engine::ui::Button* videoButton = nullptr;
    engine::scene::SceneObject* defaultState = nullptr;
    engine::scene::SceneObject* disableState = nullptr;
    engine::scene::SceneObject* disableVideoState = nullptr;
    engine::scene::SceneObject* loadingState = nullptr;
    engine::scene::SceneObject* fillRateState = nullptr;
    engine::scene::SceneObject* videoState = nullptr;
    std::vector<engine::ui::Text*> countForReward;
    std::vector<engine::ui::Text*> count;

    void Initialize(int boostersForReward, std::shared_ptr<engine::signals::SignalBus> signalBus,
                    std::shared_ptr<app::save::User> user, std::shared_ptr<app::states::IScreenFlow> uiService,
                    std::shared_ptr<app::ports::ads::AdsServiceDecorator> adsService,
                    std::shared_ptr<app::config::AdsRemoteSettingsConfigProvider> adsRemoteSettingsConfigProvider,
                    std::shared_ptr<IGamePlayService> gamePlayService);

    void SetState(bool state);
    void ResetAllStates();
    static void UpdateText(const std::vector<engine::ui::Text*>& labels, const std::string& value);
    void SetButtonState(bool state) {
        if (!LoadingStarted) SetState(state);
    }
    virtual void OnBoosterClick() {}

    int CountForReward = 0;
    bool LoadingStarted = false;
    bool IsWaitingForAds() const { return _routine == Routine::WaitForAds; }
    bool IsInFillRateWait() const { return _routine == Routine::FillRate; }
    bool NoMoreGroups() const { return _noMoreGroups; }

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    virtual void OnEnabled() {}
    virtual engine::tasks::Task<void> OnFillRateTimerCompleted() { co_return; }
    virtual int GetBoosterCount() { return 0; }

    // The ad flow: loading look, then the reward step once an ad is ready, or the connection dialog.
    void Countdown();
    void SetMainInteractable(bool on) {
        if (button) button->SetInteractable(on);
    }
    bool AdReady(bool select) const;
    // Runs fn when the component is still alive and enabled; an error is logged.
    void Subscribe(engine::signals::Subscription subscription) { _subscriptions.push_back(std::move(subscription)); }
    void DelayedEnable();

    std::shared_ptr<engine::signals::SignalBus> SignalBus;
    std::shared_ptr<app::save::User> User;
    std::shared_ptr<app::ports::ads::AdsServiceDecorator> AdsServiceDecorator;
    std::shared_ptr<IGamePlayService> GamePlayService;
    std::shared_ptr<app::states::IScreenFlow> _uiService;
    std::shared_ptr<app::config::AdsRemoteSettingsConfigProvider> _adsRemoteSettingsConfigProvider;

private:
    enum class Routine { None, WaitForAds, FillRate };
    void StepRoutine();
    void ShowInternetConnectionDialog();
    void StartFillRateWait();

    bool _checkInternetConnection = false;
    bool _noMoreGroups = false;
    bool _select = false;
    Routine _routine = Routine::None;
    float _elapsed = 0.0f;
    std::vector<engine::signals::Subscription> _subscriptions;
    bool _listening = false;
    // Enabled before the field's pair search of a new level ended: the usable look follows the first pairs.
    bool _awaitPairs = false;
    // LevelCompleted came and no level loaded since.
    bool _levelCleared = false;
};

class HintBoosterButton : public BoosterButton {
public:
    static constexpr const char* HintBoosterDescription = "hint_booster_using";
    void OnBoosterClick() override;

protected:
    void OnEnabled() override;
    engine::tasks::Task<void> OnFillRateTimerCompleted() override;
    int GetBoosterCount() override { return User ? User->GetBoosterCount() : 0; }
};

class BroomBoosterButton : public BoosterButton {
public:
    static constexpr const char* BroomBoosterDescription = "broom_booster_using";
    engine::anim::AnimationComponent* descriptionViewAnimation = nullptr;
    std::string descriptionClip = "Show";

    void SetBroomField(std::shared_ptr<IBroomBoosterField> field) { _broomField = std::move(field); }
    void OnBoosterClick() override { OnBoosterClickAsync().Forget(); }
    engine::tasks::Task<void> OnBoosterClickAsync();
    void OnDescriptionBoosterView();
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnEnabled() override;
    engine::tasks::Task<void> OnFillRateTimerCompleted() override;
    int GetBoosterCount() override { return User ? User->GetBroomBoosterCount() : 0; }

private:
    std::shared_ptr<IBroomBoosterField> _broomField;
};

}  // namespace tessaline::game::presentation
