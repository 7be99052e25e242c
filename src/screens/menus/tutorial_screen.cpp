/*
 * Drives the tutorial's hand from signals. OnShow subscribes and then starts the tutorial, whose
 * position signals become either a looping tween sequence over the tiles (CreateHandAnimation) or
 * a hand resting on the plus button (CreatePlusButtonHandAnimation). The sequence only moves and
 * fades the hand; Update looks up the tile under it each frame and collects it in _wordPresenters,
 * from which the outlines and chain lines are made. Selection signals freeze the sequence held in
 * _currentSequence and later start it again. OnHide drops the subscriptions, and OnDestroy kills
 * the sequence.
 */
#include "screens/menus/tutorial_screen.hpp"

#include <algorithm>

#include "app/config/config_providers.hpp"
#include "app/device/localization_service.hpp"
#include "app/ports/ads/ads_service_decorator.hpp"
#include "app/ports/ads/i_ads_events_provider.hpp"
#include "app/ports/analytics/i_analytics.hpp"
#include "app/save/user.hpp"
#include "app/states/i_screen_flow.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/signals/signal_bus.hpp"
#include "engine/ui/canvas_group.hpp"
#include "foundation/ui_core/i_ui_service.hpp"
#include "game/core/field/i_game_play_service.hpp"
#include "game/presentation/tutorials/tutorial_services.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/anim/animation_component.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/physics2d/physics_2d.hpp"
#include "engine/scene/json_fields.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tasks/scheduler.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/ui/camera.hpp"
#include "engine/ui/screen_point.hpp"
#include "game/core/words/presenter.hpp"
#include "screens/controls/template_refs.hpp"

namespace tessaline::screens {

using app::config::GeneralSettingsConfigProvider;
using app::device::ILocalizationService;
using app::ports::ads::AdsServiceDecorator;
using app::ports::ads::IAdsEventsProvider;
using app::ports::analytics::IAnalytics;
using app::save::User;
using app::states::IScreenFlow;
using engine::signals::SignalBus;
using game::IGamePlayService;
using game::presentation::TutorialSequenceFactory;
using game::presentation::TutorialVersion3Manager;

namespace sig = app::signals;
namespace tw = engine::tween;
using engine::scene::Vector2;
using engine::scene::Vector3;
using game::presentation::TutorialTweens;

void TutorialScreen::Inject(Dependencies deps) {
    // The pack is moved into _deps first, so the base class has to take its service from there and
    // not from deps.
    _deps = std::move(deps);
    UIScreen::Inject(_deps.Get<foundation::ui_core::IUiService>());
}

// The hand, the colour and the clip name keep their defaults when their field is absent; a
// plusAnimationClip that is not a string also leaves the clip at "Tap".
void TutorialScreen::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    UIScreen::Deserialize(fields, ctx);
    if (auto* o = RefObject(fields, "hand", ctx)) hand = &o->GetTransform();
    canvas = RefComponent<engine::ui::CanvasGroup>(fields, "canvas", ctx);
    if (auto it = fields.find("outlineColor"); it != fields.end()) engine::scene::ParseColor(*it, outlineColor);
    plusAnimation = RefComponent<engine::anim::AnimationComponent>(fields, "plusAnimation", ctx);
    if (auto it = fields.find("plusAnimationClip"); it != fields.end() && it->is_string())
        plusAnimationClip = it->get<std::string>();
    circle = RefObject(fields, "circle", ctx);
}

// Decides whether the hand may return after the player lets go. A player who has finished still
// counts as active during a replay from the settings, until OnHide or OnSequenceEnded clears that
// flag. Without a User the answer is false.
bool TutorialScreen::TutorialActive() const {
    return _deps.Get<User>() &&
           (!_deps.Get<User>()->IsTutorialFinished() || _deps.Get<User>()->IsTutorialFromSettings());
}

// No sequence counts as shown, because the hand can also stand still on a single tile. A pass
// paused by RemovedSequence gives false unless the hand belongs to the plus button.
bool TutorialScreen::IsHandShown() const {
    return hand && hand->GetSceneObject().IsActiveSelf() &&
           (!_currentSequence || _currentSequence->IsPlaying() || _isPlusButton);
}

void TutorialScreen::ShowHand(bool on) {
    if (hand) hand->GetSceneObject().SetActive(on);
}

// The member is emptied before Kill runs, so anything Kill sets off already finds no current
// sequence.
void TutorialScreen::KillSequence(bool complete) {
    if (auto sequence = std::exchange(_currentSequence, nullptr)) sequence->Kill(complete);
}

// Tile positions arrive as screen points, so the inverse of the hand's world-to-screen transform
// brings them back to world space before the hand is placed.
void TutorialScreen::MoveHand(Vector2 screenPoint) {
    if (!hand) return;
    const auto world = engine::ui::GetWorldToScreen(hand->GetSceneObject()).Inverse().Apply(screenPoint);
    hand->SetPosition({world.x, world.y, 0});
}

// ---- show and hide

void TutorialScreen::OnShow() {
    if (_deps.Get<ILocalizationService>()) _deps.Get<ILocalizationService>()->SetLanguage().Forget();
    ShowHand(true);
    // The hand object is active from here on but transparent, until a pass fades it in or a hand
    // without a pass sets alpha to 1.
    if (canvas) canvas->alpha = 0;
    if (circle) circle->SetActive(false);
    _deps.Get<IScreenFlow>()->ShowScreen<app::content::screen_keys::TutorialDialog>(false);

    // The handlers are in place before the tutorial starts below, so signals fired from within
    // Initialize or Start reach them. They capture this, so they are held only while the screen is
    // shown.
    auto& bus = *_deps.Get<SignalBus>();
    _handIndex = 0;
    _subscriptions.push_back(bus.Subscribe<sig::TutorialSignals::ShowHand>(
        [this](const sig::TutorialSignals::ShowHand& s) { _handIndex = s.AnimationIndex; }));
    _subscriptions.push_back(bus.Subscribe<sig::TutorialSignals::ShowHandVersion3>(
        [this](const sig::TutorialSignals::ShowHandVersion3& s) { _handIndex = s.AnimationIndex; }));
    _subscriptions.push_back(bus.Subscribe<sig::TutorialSignals::SkipTutorialStep>([this] { OnSkip(); }));
    _subscriptions.push_back(bus.Subscribe<sig::TutorialSignals::SkipTutorial>([this] { OnTutorialSkip(); }));
    _subscriptions.push_back(bus.Subscribe<sig::TutorialSignals::SequenceEnded>([this] { OnSequenceEnded(); }));
    _subscriptions.push_back(bus.Subscribe<sig::TutorialSignals::HideHand>([this] { OnHideHand(); }));
    _subscriptions.push_back(bus.Subscribe<sig::TutorialSignals::WordsPositions>(
        [this](const sig::TutorialSignals::WordsPositions& s) { CreateHandAnimation(s); }));
    _subscriptions.push_back(bus.Subscribe<sig::TutorialSignals::PlusButtonPositions>(
        [this](const sig::TutorialSignals::PlusButtonPositions& s) { CreatePlusButtonHandAnimation(s); }));
    _subscriptions.push_back(bus.Subscribe<sig::GameplaySignal::SelectedWords>([this] { RemovedSequence(); }));
    _subscriptions.push_back(bus.Subscribe<sig::GameplaySignal::UnselectedWords>([this] {
        // The coroutine ends at once when the tutorial is not active; only one still waiting out
        // its delay has to be detached.
        auto task = OnUnselectedWordsByUser();
        if (!task.IsCompleted()) task.Forget();
    }));

    // A missing config provider counts as the setting being off. Only the classic branch fills
    // _sequence.
    if (_deps.Get<GeneralSettingsConfigProvider>() &&
        _deps.Get<GeneralSettingsConfigProvider>()->GetConfigInstance().new_tutorial) {
        _deps.Get<TutorialVersion3Manager>()->Initialize();
    } else {
        _sequence = _deps.Get<TutorialSequenceFactory>()
                        ->Create<game::presentation::TutorialSteps, game::presentation::TutorialStep>();
        _sequence->Start();
    }
}

void TutorialScreen::OnHide() {
    // Hiding the screen ends a replay, so a hand return still waiting in OnUnselectedWordsByUser
    // finds the tutorial inactive if the player had finished it before.
    if (_deps.Get<User>()) _deps.Get<User>()->SetIsTutorialFromSettings(false);
    _subscriptions.clear();
}

void TutorialScreen::OnDestroy() {
    ShowHand(false);
    KillSequence(false);
    UIScreen::OnDestroy();
}

// ---- the hand over the tiles

void TutorialScreen::Update() {
    if (!hand) return;
    // The hand's layer stays out of sight while the intro popup covers the field.
    // Once it is gone the hand's path starts again from its first tile, so the first pass the player sees is whole.
    if (auto* layer = hand->GetSceneObject().GetParent(); layer && _deps.Get<IScreenFlow>()) {
        // This block comes before the active check below: a hidden layer makes the hand inactive
        // in the hierarchy, and returning first would leave nobody to show the layer again.
        const bool covering = _deps.Get<IScreenFlow>()->IsScreenShown<app::content::screen_keys::TutorialDialog>();
        layer->SetActive(!covering);
        // True only in the frame where the popup goes away. The tiles collected so far are dropped
        // before the restart, so the chain is drawn again from its first tile.
        if (_introCovering && !covering && _currentSequence && _currentSequence->IsActive()) {
            ClearOutline();
            _currentSequence->Restart();
        }
        _introCovering = covering;
    }
    if (!hand->GetSceneObject().IsActiveInHierarchy()) return;
    auto& scene = GetSceneObject().GetScene();
    auto* camera = engine::ui::Camera::GetMain(scene);
    if (!camera) return;
    // The hand is a UI element while the tiles are found through physics shapes, so its screen
    // centre is converted to the main camera's world space for the overlap test.
    const auto screen = engine::ui::GetScreenCenter(hand->GetSceneObject());
    const auto world = camera->ScreenToWorldPoint({screen.x, screen.y, 0});
    auto* shape = engine::physics2d::Physics2D::OverlapPoint(scene, {world.x, world.y});
    if (!shape) return;
    auto* tile = shape->GetSceneObject().GetComponentInParent<game::Presenter>();
    if (!tile) return;
    // Each tile enters the list once, in the order the hand reaches it, and the lines are redrawn
    // only then. For a path A, B, C nothing is drawn at A, the chain A-B at B, and A-B-C at C.
    if (std::find(_wordPresenters.begin(), _wordPresenters.end(), tile) == _wordPresenters.end()) {
        _wordPresenters.push_back(tile);
        if (_wordPresenters.size() > 1 && _deps.Get<IGamePlayService>()) {
            if (_deps.Get<GeneralSettingsConfigProvider>() &&
                _deps.Get<GeneralSettingsConfigProvider>()->GetConfigInstance().new_control_logic)
                _deps.Get<IGamePlayService>()->DrawLinesBetweenSelectedWordsNewMechanic(_wordPresenters, outlineColor,
                                                                                        MaxElements, true, false);
            else
                _deps.Get<IGamePlayService>()->DrawLinesBetweenSelectedWords(_wordPresenters, outlineColor);
        }
    }
    if (!_isPlusButton) tile->SetOutlineState(true);
}

// Wipes the traces of a pass. The list must be emptied too: Update draws only on meeting a tile
// not yet listed, so with old entries left the next pass would draw no lines.
void TutorialScreen::ClearOutline() {
    for (auto* tile : _wordPresenters)
        if (tile) tile->SetOutlineState(false);
    _wordPresenters.clear();
    if (_deps.Get<SignalBus>()) _deps.Get<SignalBus>()->Fire(sig::LineRendererSignal::Clear{});
}

void TutorialScreen::CreateHandAnimation(const sig::TutorialSignals::WordsPositions& signal) {
    // A step without tiles (the plus step) keeps the hand on the plus button.
    if (_isPlusButton && signal.WordPresenters.empty()) return;
    _isPlusButton = false;
    // Stored before the return, because OnUnselectedWordsByUser later reads it to decide whether
    // this step's hand comes back.
    _isShowHand = signal.IsShowHand;
    if (!_isShowHand || !hand) return;
    // Entries that do not resolve to a presenter are skipped, so n may be smaller than the number
    // of tiles in the signal.
    std::vector<Vector2> points;
    for (const auto& p : signal.WordPresenters)
        if (auto* tile = game::AsPresenter(p)) points.push_back(engine::ui::GetScreenCenter(tile->GetSceneObject()));
    const std::size_t n = points.size();
    if (n >= 2 && n <= 5) {
        KillSequence(false);
        auto& tweens = tw::TweenManager::Current();
        auto sequence = tweens.CreateSequence();
        // Held still while it is being built; the Restart below sets it going.
        sequence->Pause();
        auto* rect = hand;
        auto* group = canvas;
        auto alpha = [&tweens, group](float from, float to, float duration) {
            auto t = tweens.FromTo<float>(
                [group](const float& a) {
                    if (group) group->alpha = a;
                },
                from, to, duration);
            t->SetEase(tw::Ease::Linear);
            return t;
        };
        auto scale = [&tweens, rect](float from, float to, float duration) {
            auto t = tweens.FromTo<float>(
                [rect](const float& s) {
                    rect->SetLocalScale({s, s, 1});
                },
                from, to, duration);
            t->SetEase(tw::Ease::Linear);
            return t;
        };
        auto move = [this, &tweens](Vector2 from, Vector2 to, float duration) {
            auto t = tweens.FromTo<Vector2>([this](const Vector2& p) { MoveHand(p); }, from, to, duration);
            t->SetEase(tw::Ease::Linear);
            return t;
        };
        const Vector2 first = points.front();
        // Runs at the start of a pass. The previous one ended with the hand shrunk to 0 on the
        // last tile, so both position and scale have to be put back.
        sequence->AppendCallback([this, rect, first] {
            MoveHand(first);
            rect->SetLocalScale({1, 1, 1});
        });
        // With two tiles the slide runs alongside the fade-in, so a pass takes 1.0 + 0.3 + 0.3 +
        // 1.0 = 2.6 s. With more tiles the hand fades in first and then moves.
        if (n == 2) {
            sequence->Append(alpha(0, 1, 0.3f));
            sequence->Join(move(points[0], points[1], 1.0f));
        } else {
            sequence->Append(alpha(0, 1, 0.3f));
            // Four tiles have three moves, the middle one slower: 0.3 + 0.5 + 0.8 + 0.5 + 0.3 +
            // 0.3 + 1.0 = 3.7 s in all. The n == 4 test also keeps the fourth move of a five-tile
            // path from reading past the array.
            const float four[] = {0.5f, 0.8f, 0.5f};
            for (std::size_t i = 1; i < n; ++i)
                sequence->Append(move(points[i - 1], points[i], n == 4 ? four[i - 1] : 0.5f));
        }
        sequence->Append(alpha(1, 0, 0.3f));
        sequence->Append(scale(1, 0, 0.3f));
        sequence->AppendInterval(1.0f);
        // Empties the passed tiles at the end of the pass, so the next loop builds its chain
        // afresh.
        sequence->AppendCallback([this] { ClearOutline(); });
        sequence->SetEase(n == 2 ? tw::Ease::InOutSine : tw::Ease::Linear);
        // The tween callbacks hold raw pointers to the screen, the hand and the canvas group, so
        // the sequence must not outlive the screen.
        sequence->SetLink(std::weak_ptr<const void>(GetLifeToken()));
        TutorialTweens::Own(*sequence);
        _currentSequence = sequence;
    }
    // One tile or more than five: no path; the hand is shown where it stands.
    if (_currentSequence && _currentSequence->IsActive()) {
        _currentSequence->SetLoops(-1);
        _currentSequence->Restart();
    } else if (canvas) {
        // The canvas may still be at alpha 0 from OnShow, and an interrupted pass may have left
        // the hand shrunk, so both are reset here.
        canvas->alpha = 1;
        hand->SetLocalScale({1, 1, 1});
        if (n == 1) MoveHand(points.front());
    }
    ShowHand(true);
}

// The flag is set even without a hand. While it holds, Update outlines no tiles and
// CreateHandAnimation ignores steps without tiles. The running pass is killed before the hand is
// placed, as it would keep moving and fading it; a null target leaves the hand where it is.
void TutorialScreen::CreatePlusButtonHandAnimation(const sig::TutorialSignals::PlusButtonPositions& signal) {
    _isPlusButton = true;
    auto* target = signal.Transform.Get();
    if (!hand) return;
    KillSequence(false);
    if (target) MoveHand(engine::ui::GetScreenCenter(target->GetSceneObject()));
    if (canvas) canvas->alpha = 1;
    hand->SetLocalScale({1, 1, 1});
    ShowHand(true);
    if (circle) circle->SetActive(true);
    if (plusAnimation) plusAnimation->Play(plusAnimationClip);
}

void TutorialScreen::OnHideHand() {
    ClearOutline();
    ShowHand(false);
    if (plusAnimation) plusAnimation->Stop();
    if (circle) circle->SetActive(false);
    KillSequence(false);
}

// The player has taken hold of the tiles, so the hand's own chain and outlines go. The sequence is
// kept for OnUnselectedWordsByUser: Restart rewinds it and Pause then freezes it there, an order
// that matters because Restart alone would leave it running.
void TutorialScreen::RemovedSequence() {
    if (!_wordPresenters.empty()) {
        _deps.Get<SignalBus>()->Fire(sig::LineRendererSignal::Clear{});
        for (auto* tile : _wordPresenters)
            if (tile) tile->SetOutlineState(false);
        _wordPresenters.clear();
    }
    ShowHand(false);
    if (_currentSequence && _currentSequence->IsActive()) {
        _currentSequence->Restart();
        _currentSequence->Pause();
    }
}

engine::tasks::Task<void> TutorialScreen::OnUnselectedWordsByUser() {
    if (!TutorialActive()) co_return;
    co_await engine::scene::UntilDestroyed(*this, engine::tasks::Delay(Delay, DestroyToken()));
    // Checked again because the tutorial may have ended, or the screen been hidden, during the
    // wait.
    if (!TutorialActive()) co_return;
    ShowHand(_isShowHand || _isPlusButton);
    if (_currentSequence && _currentSequence->IsActive()) {
        _currentSequence->SetLoops(-1);
        _currentSequence->Restart();
    }
}

// ---- skip and end

void TutorialScreen::OnSequenceEnded() {
    if (_deps.Get<User>()) _deps.Get<User>()->SetIsTutorialFromSettings(false);
    if (_deps.Get<AdsServiceDecorator>()) _deps.Get<AdsServiceDecorator>()->ShowBanner();
}

void TutorialScreen::OnTutorialSkip() {
    _deps.Get<SignalBus>()->Fire(sig::LineRendererSignal::Clear{});
    _deps.Get<SignalBus>()->Fire(sig::LineRendererSignal::ClearTutorialLines{});
    KillSequence(true);
    ShowHand(false);
    if (_deps.Get<AdsServiceDecorator>()) _deps.Get<AdsServiceDecorator>()->ShowBanner();
}

// Reports the skipped step before clearing the lines and the hand. The announced index counts from
// 0 and the reported step from 1, so index 2 is sent as step 3. User, IAnalytics and SignalBus
// must be present; a missing ads provider is reported as ads not removed. Unlike OnTutorialSkip,
// it does not bring up the banner.
void TutorialScreen::OnSkip() {
    app::ports::analytics::TutorialStepParams params;
    params.placement = _deps.Get<User>()->IsTutorialFromSettings()
                           ? app::ports::analytics::TutorialStepParams::TutorialStepPlacement::Settings
                           : app::ports::analytics::TutorialStepParams::TutorialStepPlacement::Install;
    params.stepOrder = _handIndex + 1;
    params.secCount = _deps.Get<User>()->LastPlayedLevelTimeSpentTutorial();
    params.adsRemoved = _deps.Get<IAdsEventsProvider>() && _deps.Get<IAdsEventsProvider>()->IsAdsRemoved();
    _deps.Get<IAnalytics>()->g_tutorial_skipped(params);
    _deps.Get<SignalBus>()->Fire(sig::LineRendererSignal::Clear{});
    _deps.Get<SignalBus>()->Fire(sig::LineRendererSignal::ClearTutorialLines{});
    KillSequence(true);
    ShowHand(false);
}

}  // namespace tessaline::screens
