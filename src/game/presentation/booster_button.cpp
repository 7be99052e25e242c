/*
 * Draws a booster button from the owned count and the signals it hears, and runs the wait for an
 * ad when none is owned. A click goes to the derived button, which either fires its booster signal
 * or calls Countdown. Countdown leads to OnFillRateTimerCompleted once an ad is ready, or to the
 * connection dialog when the wait runs out; closing that dialog starts the longer fill-rate wait.
 * Both waits are stepped from Update and share _routine and _elapsed, so only one can run at a
 * time.
 */
#include "game/presentation/booster_button.hpp"

#include "app/config/config_providers.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/anim/animation_component.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/scene/object_ptr.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "game/presentation/template_fields.hpp"

namespace tessaline::game::presentation {

namespace keys = app::content::screen_keys;

namespace {
using app::signals::BoosterSignal;
using app::signals::BroomBoosterSignal;
using app::signals::GameplaySignal;
using app::signals::PlusButtonSignal;

// Without a current frame loop the time step is 0, so a wait does not advance.
float FrameSeconds() {
    auto* loop = engine::loop::FrameLoop::Current();
    return loop ? loop->GetTime().deltaTime() : 0.0f;
}
}  // namespace

// ---- base ----------------------------------------------------------------------------------------------

void BoosterButton::Initialize(int boostersForReward, std::shared_ptr<engine::signals::SignalBus> signalBus,
                               std::shared_ptr<app::save::User> user,
                               std::shared_ptr<app::states::IScreenFlow> uiService,
                               std::shared_ptr<app::ports::ads::AdsServiceDecorator> adsService,
                               std::shared_ptr<app::config::AdsRemoteSettingsConfigProvider> adsRemoteSettings,
                               std::shared_ptr<IGamePlayService> gamePlayService) {
    CountForReward = boostersForReward;
    SignalBus = std::move(signalBus);
    User = std::move(user);
    _uiService = std::move(uiService);
    AdsServiceDecorator = std::move(adsService);
    _adsRemoteSettingsConfigProvider = std::move(adsRemoteSettings);
    GamePlayService = std::move(gamePlayService);
    // Initialised while already enabled: run the enabling now.
    if (IsActiveAndEnabled() && !_listening) OnEnable();
}

void BoosterButton::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    button = fields::ComponentAt<engine::ui::Button>(f, "button", ctx);
    videoButton = fields::ComponentAt<engine::ui::Button>(f, "videoButton", ctx);
    defaultState = fields::ObjectAt(f, "defaultState", ctx);
    disableState = fields::ObjectAt(f, "disableState", ctx);
    disableVideoState = fields::ObjectAt(f, "disableVideoState", ctx);
    loadingState = fields::ObjectAt(f, "loadingState", ctx);
    fillRateState = fields::ObjectAt(f, "fillRateState", ctx);
    videoState = fields::ObjectAt(f, "videoState", ctx);
    countForReward = fields::ComponentsAt<engine::ui::Text>(f, "countForReward", ctx);
    count = fields::ComponentsAt<engine::ui::Text>(f, "count", ctx);
}

void BoosterButton::OnEnable() {
    // Both enabling and Initialize can lead here; _listening keeps the click listeners and
    // subscriptions from being added twice.
    if (!SignalBus || _listening) return;  // not initialised yet
    _listening = true;
    // LevelLoaded is not heard while disabled, so the flag is cleared on enabling instead of
    // waiting for that signal.
    _levelCleared = false;
    const bool pairs = GamePlayService && !GamePlayService->AllMatchingWords().Empty();
    SetState(pairs);
    // Set after SetState, which clears _awaitPairs on every call; the other order would lose the
    // wait.
    _awaitPairs = !pairs;
    if (button) button->onClick.AddListener([this] { OnBoosterClick(); });
    if (videoButton) videoButton->onClick.AddListener([this] { OnBoosterClick(); });

    auto& bus = *SignalBus;
    // The flag is cleared first, so the redraw 700 ms later no longer takes the no-more-groups
    // branch of SetState.
    Subscribe(bus.Subscribe<BoosterSignal::NoMoreGroupsHintHide>([this] {
        _noMoreGroups = false;
        DelayedEnable();
    }));
    Subscribe(bus.Subscribe<PlusButtonSignal::PlusButtonClick>([this] {
        if (!LoadingStarted) DelayedEnable();
    }));
    Subscribe(bus.Subscribe<GameplaySignal::OnCloseCheckConnectionScreen>([this] {
        // Every enabled booster button hears this signal; the flag lets only the one that opened
        // the dialog start its fill-rate wait.
        if (_checkInternetConnection) {
            _checkInternetConnection = false;
            StartFillRateWait();
        }
    }));
    Subscribe(bus.Subscribe<GameplaySignal::NoMoreGroups>([this] {
        _noMoreGroups = true;
        if (!LoadingStarted) SetState(false);
    }));
    // Unlike the selection signals, this redraws even while an ad is awaited. The flag is set
    // before SetState and also turns down later SetState(true) calls, such as a delayed enable
    // still on its way.
    Subscribe(bus.Subscribe<GameplaySignal::LevelCompleted>([this] {
        _levelCleared = true;
        SetState(false);
    }));
    // Only lifts the block; the look changes with the next SetState.
    Subscribe(bus.Subscribe<GameplaySignal::LevelLoaded>([this] { _levelCleared = false; }));
    Subscribe(bus.Subscribe<GameplaySignal::CorrectWordSelected>([this] {
        if (!LoadingStarted) SetState(false);
    }));
    Subscribe(bus.Subscribe<GameplaySignal::IncorrectWordSelected>([this] {
        if (!LoadingStarted) SetState(false);
    }));
    Subscribe(bus.Subscribe<GameplaySignal::UnselectedWords>([this] {
        if (!LoadingStarted) DelayedEnable();
    }));
    Subscribe(bus.Subscribe<BoosterSignal::BoosterChangedState>([this](const BoosterSignal::BoosterChangedState& s) {
        if (!LoadingStarted) SetState(s.State);
    }));
    // Comes last, once the bus is known to exist. Subscriptions added by derived buttons go into
    // the same list and end with it in OnDisable.
    OnEnabled();
}

void BoosterButton::OnDisable() {
    // Removes every listener of the button, including any added by other code.
    if (button) button->onClick.RemoveAllListeners();
    if (videoButton) videoButton->onClick.RemoveAllListeners();
    _subscriptions.clear();
    _listening = false;
    _routine = Routine::None;
}

void BoosterButton::DelayedEnable() {
    // The button is passed as a parameter, not captured: a coroutine copies its parameters into
    // its frame, while captures would die with this temporary lambda at the first suspension.
    // Calls are not merged, so each one starts its own 700 ms wait.
    [](BoosterButton* self) -> engine::tasks::Task<void> {
        co_await engine::scene::UntilDestroyed(*self, engine::tasks::Delay(EnableDelayMs, self->DestroyToken()));
        if (self->IsDestroyed()) co_return;
        if (!self->LoadingStarted) self->SetState(true);
    }(this)
                                   .Forget();
}

// Redraws the whole look from the current count. With 3 owned and state true, defaultState shows
// with "3"; with 0 owned and CountForReward 2, the video offer shows "+2" whatever state says.
void BoosterButton::SetState(bool state) {
    // Any redraw ends the wait for pairs, so Update cannot switch the button on over a later
    // decision to switch it off.
    _awaitPairs = false;
    // A cleared level keeps its boosters off until the next one loads.
    state = state && !_levelCleared;
    const int n = GetBoosterCount();
    ResetAllStates();
    if (n == 0) {
        fields::SetActive(videoState, true);
        // A cleared level greys the video offer out as well.
        fields::SetActive(disableVideoState, _noMoreGroups || _levelCleared);
        UpdateText(countForReward, "+" + std::to_string(CountForReward));
        return;
    }
    // With no groups left the button stays greyed even when state is true.
    if (_noMoreGroups) {
        fields::SetActive(disableState, true);
    } else {
        fields::SetActive(defaultState, state);
        fields::SetActive(disableState, !state);
    }
    UpdateText(count, std::to_string(n));
}

void BoosterButton::ResetAllStates() {
    // All or nothing: if one of the six objects is missing, none is switched off.
    if (!defaultState || !disableState || !disableVideoState || !loadingState || !fillRateState || !videoState) return;
    for (auto* o : {defaultState, disableState, disableVideoState, loadingState, fillRateState, videoState})
        o->SetActive(false);
}

void BoosterButton::UpdateText(const std::vector<engine::ui::Text*>& labels, const std::string& value) {
    for (auto* label : labels)
        if (label) label->SetText(value);
}

// A ready rewarded ad is always enough; InterReady counts only when select is set.
bool BoosterButton::AdReady(bool select) const {
    if (!AdsServiceDecorator) return false;
    return AdsServiceDecorator->RewardedReady() || (select && AdsServiceDecorator->InterReady());
}

void BoosterButton::Countdown() {
    fields::SetActive(loadingState, true);
    fields::SetActive(defaultState, false);
    fields::SetActive(videoState, false);
    LoadingStarted = true;
    // Read once per countdown and kept, so a settings change during the wait does not alter which
    // ads count.
    _select =
        _adsRemoteSettingsConfigProvider && _adsRemoteSettingsConfigProvider->GetConfigInstance().SelectActiveAds();
    if (AdReady(_select)) {
        // With an ad at hand no wait starts; the hint and broom overrides clear LoadingStarted
        // themselves.
        OnFillRateTimerCompleted().Forget();
        return;
    }
    _routine = Routine::WaitForAds;
    _elapsed = 0.0f;
    StepRoutine();  // the wait's first frame is the current one
}

// Follows the closing of the connection dialog. The wait ends early when a rewarded ad becomes
// ready, and otherwise when its time is up; both ends only redraw the button, and the player has
// to click again to watch.
void BoosterButton::StartFillRateWait() {
    LoadingStarted = true;
    fields::SetActive(loadingState, false);
    fields::SetActive(defaultState, false);
    fields::SetActive(videoState, false);
    fields::SetActive(fillRateState, true);
    _routine = Routine::FillRate;
    _elapsed = 0.0f;
    StepRoutine();
}

void BoosterButton::Update() {
    // Polls until the field has its first pairs. SetState clears _awaitPairs, so this happens once
    // per enabling.
    if (_awaitPairs && !LoadingStarted && GamePlayService && !GamePlayService->AllMatchingWords().Empty())
        SetState(true);
    if (_routine != Routine::None) StepRoutine();
}

void BoosterButton::StepRoutine() {
    // The current frame's time counts once: the first step runs in the frame the wait began.
    if (_routine == Routine::WaitForAds) {
        // The limit is tested before the frame's time is added. At 0.5 s a frame the 15th step
        // still polls, since 7.0 <= 7.0, and the 16th, at 7.5, gives up.
        if (_elapsed <= AdsWaitSeconds) {
            _elapsed += FrameSeconds();
            if (AdReady(_select)) {
                // Cleared before the reward step starts, so later frames do not start it a second
                // time.
                _routine = Routine::None;
                OnFillRateTimerCompleted().Forget();
                LoadingStarted = false;
            }
            return;
        }
        _routine = Routine::None;
        if (LoadingStarted) ShowInternetConnectionDialog();
        LoadingStarted = false;
    } else if (_routine == Routine::FillRate) {
        if (_elapsed <= FillRateWaitSeconds) {
            _elapsed += FrameSeconds();
            // Only a rewarded ad ends this wait early; _select plays no part here, unlike in the
            // ad wait.
            if (AdsServiceDecorator && AdsServiceDecorator->RewardedReady()) {
                _routine = Routine::None;
                SetState(true);
                LoadingStarted = false;
            }
            return;
        }
        _routine = Routine::None;
        SetState(true);
        LoadingStarted = false;
    }
}

void BoosterButton::ShowInternetConnectionDialog() {
    // Set before the screen is asked for, so its closing signal is recognised however soon it
    // comes.
    _checkInternetConnection = true;
    if (_uiService) _uiService->ShowScreen<keys::CheckInternetConnectionDialog>();
}

// ---- hint ----------------------------------------------------------------------------------------------

void HintBoosterButton::OnEnabled() {
    // Has no LoadingStarted test, so a changed count is drawn at once even during an ad wait.
    Subscribe(SignalBus->Subscribe<BoosterSignal::BoosterAmountChanged>([this] { SetState(true); }));
}

void HintBoosterButton::OnBoosterClick() {
    // This method does not lower the count itself. It is read again after the signal, because a
    // listener may have spent a hint by then: 2 falling to 1 shows the disabled look, 1 falling to
    // 0 does not.
    if (GetBoosterCount() >= 1) {
        SignalBus->Fire<BoosterSignal::BoosterApplied>();
        if (!LoadingStarted) SetState(false);
        // The last hint spent leaves the video offer alone: the disabled look's badge would show the old count.
        if (GetBoosterCount() >= 1) fields::SetActive(disableState, true);
        fields::SetActive(defaultState, false);
        return;
    }
    // Blocks the main button for the length of the ad flow; OnFillRateTimerCompleted releases it
    // again.
    SetMainInteractable(false);
    Countdown();
}

engine::tasks::Task<void> HintBoosterButton::OnFillRateTimerCompleted() {
    LoadingStarted = false;
    // The grant outlives the button (it runs on locals); the button is reached only through this reference.
    const engine::scene::ObjectPtr<HintBoosterButton> self(this);
    auto ads = AdsServiceDecorator;
    auto user = User;
    const int reward = CountForReward;
    // Without an ads service nothing is granted and no popup is shown.
    const bool granted = ads ? co_await ads->ShowRewardedVideoAsync(HintBoosterDescription, false) : false;
    // The grant does not depend on the button: the screen may be gone by the time the video closes.
    if (granted) {
        if (user) user->ChangeBoosterCount(reward);
    } else if (ads) {
        ads->ShowNoInternetConnectionPopupForRewardCheck();
    }
    if (!self || self->IsDestroyed()) co_return;
    // The count is read anew, so the look follows the outcome: a count still at 0 brings the video
    // offer back.
    SetState(true);
    SetMainInteractable(true);
}

// ---- broom ---------------------------------------------------------------------------------------------

void BroomBoosterButton::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    BoosterButton::Deserialize(f, ctx);
    descriptionViewAnimation =
        fields::ComponentAt<engine::anim::AnimationComponent>(f, "descriptionViewAnimation", ctx);
    fields::Read(f, "descriptionClip", descriptionClip);
}

void BroomBoosterButton::OnEnabled() {
    auto& bus = *SignalBus;
    Subscribe(bus.Subscribe<BroomBoosterSignal::BroomBoosterAmountChanged>([this] { SetState(true); }));
    // After a sweep this signal makes the button clickable again, since OnBoosterClickAsync blocks
    // it and does not release it on that path. The release happens even while an ad is awaited;
    // only the redraw is held back.
    Subscribe(bus.Subscribe<BroomBoosterSignal::SetButtonState>([this] {
        if (!LoadingStarted) SetState(false);
        SetMainInteractable(true);
    }));
    Subscribe(bus.Subscribe<BroomBoosterSignal::SetEnableButtonState>([this] {
        if (!LoadingStarted) DelayedEnable();
    }));
}

// A click has three outcomes: with none owned it starts the ad wait, with no field or a true
// answer from IsCanBroomBoosterUsing it plays the description, and otherwise it starts the sweep.
engine::tasks::Task<void> BroomBoosterButton::OnBoosterClickAsync() {
    SetMainInteractable(false);
    if (GetBoosterCount() <= 0) {
        Countdown();
        co_return;
    }
    // The local copy keeps the field alive through the await below, even if SetBroomField replaces
    // it or the button goes away.
    auto field = _broomField;
    if (!field || field->IsCanBroomBoosterUsing()) {
        OnDescriptionBoosterView();
        co_return;
    }
    SignalBus->Fire<BroomBoosterSignal::BoosterApplied>();
    // Nothing after this await touches the button, so the sweep may outlast it.
    co_await field->OnBroomBoosterUsedAsync();
}

void BroomBoosterButton::OnDescriptionBoosterView() {
    // Stands outside the animation check, because the click has already blocked the button and it
    // must be released even when no animation is set.
    SetMainInteractable(true);
    if (descriptionViewAnimation) {
        descriptionViewAnimation->Stop();
        descriptionViewAnimation->Play(descriptionClip);
    }
}

engine::tasks::Task<void> BroomBoosterButton::OnFillRateTimerCompleted() {
    LoadingStarted = false;
    // The grant outlives the button (it runs on locals); the button is reached only through this reference.
    const engine::scene::ObjectPtr<BroomBoosterButton> self(this);
    auto ads = AdsServiceDecorator;
    auto user = User;
    const bool granted = ads ? co_await ads->ShowRewardedVideoAsync(BroomBoosterDescription, false) : false;
    if (granted) {
        // Takes no amount: for this button CountForReward only feeds the "+N" label.
        if (user) user->SetBroomBoosterValue();
    } else if (ads) {
        ads->ShowNoInternetConnectionPopupForRewardCheck();
    }
    if (!self || self->IsDestroyed()) co_return;
    SetState(true);
    SetMainInteractable(true);
}

}  // namespace tessaline::game::presentation
