/*
 * Turns chain signals into meter animation. A new chain length goes through ShowChainAsync, which
 * waits out the delay and then starts tweens toward values looked up in the combo settings; the
 * ending signals run the meter down through Empty. The paths share the cancellation source of the
 * waiting display and the list of running tweens, and each new display or emptying kills the
 * tweens before it. Initialize and OnEnable may come in either order, since whichever runs second
 * does the subscribing.
 */
#include "game/presentation/fill_combo_view.hpp"

#include <fmt/format.h>

#include "app/signals/gameplay_signals.hpp"
#include "engine/anim/animation_component.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tasks/scheduler.hpp"
#include "engine/tween/tween_manager.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "game/presentation/combo_triangle_view.hpp"
#include "game/presentation/template_fields.hpp"

namespace tessaline::game::presentation {

namespace {
using app::signals::GameplaySignal;
using app::signals::ScoreComboSignals;
using engine::scene::Color;

auto Log() { return foundation::logging::LogManager::GetLogger("FillComboView"); }
}  // namespace

void FillComboView::Initialize(std::shared_ptr<app::content::ComboSettings> comboSettings,
                               std::shared_ptr<engine::signals::SignalBus> signalBus, levels::LevelType levelType) {
    // A repeated call replaces the settings and level kind but keeps existing subscriptions, so
    // the handlers are not doubled.
    _comboSettings = std::move(comboSettings);
    _signalBus = std::move(signalBus);
    _levelType = levelType;
    // Initialised while already enabled (the screen shows its meters before it knows the level): listen now.
    if (IsActiveAndEnabled() && _subscriptions.empty()) OnEnable();
}

void FillComboView::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    fillImage = fields::ComponentsAt<engine::ui::Image>(f, "fillImage", ctx);
    comboX1Triangle = fields::ComponentAt<ComboTriangleView>(f, "comboX1Triangle", ctx);
    comboX2Triangle = fields::ComponentAt<ComboTriangleView>(f, "comboX2Triangle", ctx);
    comboX3Triangle = fields::ComponentAt<ComboTriangleView>(f, "comboX3Triangle", ctx);
    comboX4Triangle = fields::ComponentAt<ComboTriangleView>(f, "comboX4Triangle", ctx);
    comboX5Triangle = fields::ComponentAt<ComboTriangleView>(f, "comboX5Triangle", ctx);
    generalSmallTriangle = fields::ComponentAt<engine::ui::Image>(f, "generalSmallTriangle", ctx);
    generalBigTriangle = fields::ComponentAt<engine::ui::Image>(f, "generalBigTriangle", ctx);
    comboText = fields::ComponentAt<engine::ui::Text>(f, "comboText", ctx);
    fields::Read(f, "cancellationTokenDelay", cancellationTokenDelay);
    fillGlare = fields::ObjectAt(f, "fillGlare", ctx);
    fxBigTriangle = fields::ObjectAt(f, "fxBigTriangle", ctx);
    fxBigTrianglePS = fields::ComponentsAt<engine::anim::AnimationComponent>(f, "fxBigTrianglePS", ctx);
    fields::Read(f, "particleClip", particleClip);
}

void FillComboView::OnEnable() {
    // Without a bus there is nothing to listen to yet. Existing subscriptions also end the call,
    // since a second set of handlers would start every display twice.
    if (!_signalBus || !_subscriptions.empty()) return;
    _subscriptions.push_back(_signalBus->Subscribe<ScoreComboSignals::AllSelectedWords>(
        [this](const ScoreComboSignals::AllSelectedWords& s) {
            // The task is detached; its wait ends early through _comboCts or the view's
            // destruction.
            ShowChainAsync(static_cast<int>(s.SelectedWordPresenters.size())).Forget();
        }));
    _subscriptions.push_back(_signalBus->Subscribe<GameplaySignal::AllCorrectWordsSelected>([this] { ResetView(); }));
    _subscriptions.push_back(
        _signalBus->Subscribe<GameplaySignal::IncorrectWordSelected>([this] { OnIncorrectWordSelected(); }));
    _subscriptions.push_back(_signalBus->Subscribe<GameplaySignal::SelectionEnded>([this] { OnSelectionEnded(); }));
    _subscriptions.push_back(_signalBus->Subscribe<GameplaySignal::UnselectedWords>([this] { OnSelectionEnded(); }));
}

void FillComboView::OnDisable() {
    _subscriptions.clear();
    CancelPending();
}

void FillComboView::OnDestroy() {
    CancelPending();
    KillTweens();
}

// Cancelling makes the awaited Delay throw, which ends the older ShowChainAsync at its catch.
// Emptying the optional leaves room for the next display's own source.
void FillComboView::CancelPending() {
    if (_comboCts) {
        _comboCts->Cancel();
        _comboCts.reset();
    }
}

engine::tasks::Task<void> FillComboView::ShowChainAsync(int n) {
    // Each call supersedes the one still waiting. With the default 150 ms, lengths 3 and 4
    // arriving 60 ms apart show only 4, 150 ms after the second signal.
    CancelPending();
    _comboCts.emplace();
    const auto token = _comboCts->Token();
    try {
        co_await engine::scene::UntilDestroyed(*this, engine::tasks::Delay(cancellationTokenDelay, token));
    } catch (const engine::OperationCanceledException&) {
        co_return;  // a newer chain change or a wrong chain took over, or the view is going
    }
    // A zero or negative length, or missing settings, leaves the meter as it stands.
    if (IsDestroyed() || n <= 0 || !_comboSettings) co_return;

    SetTrianglesActive(false);
    SetGeneralTriangles(false, false);
    const Color color = _comboSettings->GetComboColors(n);
    const float fill = _levelType == levels::LevelType::DailyChallenge ? _comboSettings->GetDailyFillValue(n)
                                                                       : _comboSettings->GetFillValue(n);
    if (comboText) {
        // The text turns orange at the length where the effects start: n = 5 is white without
        // glare, n = 6 orange with it.
        comboText->color = n < 6 ? Color::White() : OrangeText;
        comboText->SetText(fmt::format("{0}{1}", "x", _comboSettings->GetComboMultiplayer(n)));
    }
    if (n > 5) {
        // An active glare means an earlier long chain already started the effects, so growing from
        // 6 to 7 does not replay the clips. With no glare object to check, the clips play for each
        // long chain.
        if (!fillGlare || !fillGlare->IsActiveSelf()) {
            SetEffects(true);
            for (auto* ps : fxBigTrianglePS)
                if (ps) ps->Play(particleClip);
        }
    } else {
        SetEffects(false);
    }
    if (generalSmallTriangle) generalSmallTriangle->color = color;
    if (generalBigTriangle) generalBigTriangle->color = color;
    // Chains of one or two tiles get the small triangle, three and up the big one.
    SetGeneralTriangles(n<3, n> 2);

    // The old tweens write the same fill and colour as the new ones and would fight them if left
    // running.
    KillTweens();
    // Shared by all fill images of this display, so the first to pass half its target shows the
    // mark and the rest skip it. It is on the heap because the tween callbacks outlive this
    // coroutine.
    auto shown = std::make_shared<bool>(false);
    auto& tweens = engine::tween::TweenManager::Current();
    for (auto* image : fillImage) {
        if (!image) continue;
        auto fillTween = tweens.To([image] { return image->fillAmount; },
                                   [image](const float& v) { image->fillAmount = v; }, fill, FillDuration);
        fillTween->OnUpdate([this, image, fill, shown, n] {
            // With a target of 0.6 the mark appears above 0.3. A meter falling from 0.9 to 0.6 is
            // already past that, so its first update shows the mark.
            if (!*shown && image->fillAmount > fill * 0.5f) {
                *shown = true;
                ShowTriangleFor(n);
            }
        });
        Track(fillTween);
        auto colorTween =
            tweens.To([image] { return image->color; }, [image](const Color& c) { image->color = c; }, color, Duration);
        Track(colorTween);
    }
}

// Marks and label reset at once, while fill and alpha run to zero over separate durations. Only
// alpha is faded; the next display's colour tween writes the whole colour and so sets alpha again.
void FillComboView::Empty(float fillDuration, float fadeDuration) {
    SetTrianglesActive(false);
    SetGeneralTriangles(false, false);
    // The label goes back to the resting multiplier with the meter: an ended chain keeps no "x3".
    if (comboText) {
        comboText->color = Color::White();
        comboText->SetText(fmt::format("x{0}", _comboSettings ? _comboSettings->GetComboMultiplayer(1) : 1));
    }
    KillTweens();
    auto& tweens = engine::tween::TweenManager::Current();
    for (auto* image : fillImage) {
        if (!image) continue;
        auto fillTween = tweens.To([image] { return image->fillAmount; },
                                   [image](const float& v) { image->fillAmount = v; }, 0.0f, fillDuration);
        Track(fillTween);
        auto fade = tweens.To([image] { return image->color.a; }, [image](const float& a) { image->color.a = a; }, 0.0f,
                              fadeDuration);
        Track(fade);
    }
}

void FillComboView::ResetView() {
    Empty(Duration, Duration1);
    SetEffects(false);
}

void FillComboView::OnSelectionEnded() {
    CancelPending();
    // The view is passed as a parameter, not captured: parameters are copied into the coroutine
    // frame, while captures would be gone with the temporary lambda after the first suspension. A
    // chain begun during the 110 ms does not stop this reset, but with the default 150 ms wait its
    // display comes after it.
    [](FillComboView* self) -> engine::tasks::Task<void> {
        co_await engine::scene::UntilDestroyed(*self, engine::tasks::Delay(SelectionEndDelayMs, self->DestroyToken()));
        if (!self->IsDestroyed()) self->ResetView();
    }(this)
                                   .Forget();
}

void FillComboView::OnIncorrectWordSelected() {
    CancelPending();
    SetEffects(false);
    for (auto* t : Triangles())
        if (t) t->SetState(false);
    const Color incorrect = _comboSettings ? _comboSettings->IncorrectColor() : Color{1, 0, 0, 1};
    if (generalSmallTriangle) generalSmallTriangle->color = incorrect;
    if (generalBigTriangle) generalBigTriangle->color = incorrect;
    // Must precede the painting, or a running colour tween would overwrite the incorrect colour.
    // Empty then fades from that colour.
    KillTweens();
    for (auto* image : fillImage)
        if (image) image->color = incorrect;
    Empty(Duration2, Duration3);
}

// Entries may be null, so callers check each one or ask TrianglesReady first.
std::vector<ComboTriangleView*> FillComboView::Triangles() const {
    return {comboX1Triangle, comboX2Triangle, comboX3Triangle, comboX4Triangle, comboX5Triangle};
}

// All or nothing: one missing or detached mark makes the callers skip the whole set. A true result
// is what lets them dereference the marks unchecked.
bool FillComboView::TrianglesReady() const {
    for (auto* t : Triangles())
        if (!t || !t->TryGetSceneObject()) {
            foundation::logging::LogWarning(Log(), "Один или несколько ComboTriangleView не проинициализированы.");
            return false;
        }
    return true;
}

void FillComboView::SetTrianglesActive(bool on) {
    if (!TrianglesReady()) return;
    for (auto* t : Triangles()) t->GetSceneObject().SetActive(on);
}

void FillComboView::ShowTriangleFor(int n) {
    if (!TrianglesReady()) return;
    // The mark's number runs one behind the length: three tiles light comboX2Triangle, six or more
    // comboX5Triangle, and one or two share comboX1Triangle. Activating a mark also puts it back
    // in its correct look.
    ComboTriangleView* t = n <= 2   ? comboX1Triangle
                           : n == 3 ? comboX2Triangle
                           : n == 4 ? comboX3Triangle
                           : n == 5 ? comboX4Triangle
                                    : comboX5Triangle;
    t->GetSceneObject().SetActive(true);
}

void FillComboView::SetGeneralTriangles(bool small, bool big) {
    // With only one of the pair assigned, neither is switched.
    if (!generalSmallTriangle || !generalBigTriangle) return;
    generalSmallTriangle->GetSceneObject().SetActive(small);
    generalBigTriangle->GetSceneObject().SetActive(big);
}

void FillComboView::SetEffects(bool on) {
    fields::SetActive(fillGlare, on);
    fields::SetActive(fxBigTriangle, on);
}

// The link ends the tween with the view; the list lets KillTweens stop it sooner.
void FillComboView::Track(engine::tween::TweenPtr tween) {
    tween->SetLink(GetLifeToken());
    _tweens.push_back(std::move(tween));
}

void FillComboView::KillTweens() {
    // The list is moved out first, so a callback that adds or kills tweens during Kill does not
    // change the vector being iterated.
    auto tweens = std::move(_tweens);
    _tweens.clear();
    for (auto& t : tweens)
        if (t && t->IsActive()) t->Kill();
}

}  // namespace tessaline::game::presentation
