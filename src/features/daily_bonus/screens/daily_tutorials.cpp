/*
 * Shows the daily popups and walks the player through the calendar in two steps. The greeting and
 * in-level popups share a base that builds a card in Awake, binds its button in OnShow and lets
 * Close run once per showing. The calendar dialog builds its own inactive steps instead; its
 * OnShow must give the chain its services before starting it, because the steps reach the
 * calendar, the ads and the timer through that chain. A step that can't find its target logs this
 * and ends at once. Finished tutorials go into the user's save, and step times go to analytics.
 */
#include "features/daily_bonus/screens/daily_tutorials.hpp"

#include <fmt/format.h>

#include "app/save/user.hpp"
#include "engine/scene/scene_object.hpp"
#include "features/daily_bonus/clues/clue_text.hpp"
#include "features/daily_bonus/daily/daily_challenge_manager.hpp"
#include "features/daily_bonus/screens/daily_calendar.hpp"
#include "features/daily_bonus/screens/daily_texts.hpp"
#include "engine/tween/sequence.hpp"
#include "engine/tween/tween_manager.hpp"
#include "engine/tween/tweener.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "game/core/field/i_game_play_field_handler.hpp"
#include "screens/controls/ui_build.hpp"

namespace tessaline::features::daily_bonus {

namespace ub = screens::ui_build;
using app::save::TutorialType;
using engine::scene::Color;
using engine::scene::Vector2;

void DailyTutorialDialog::Inject(Dependencies deps) {
    _deps = std::move(deps);
    // Reads the service from _deps, since the move above has already emptied the parameter.
    UIDialog::Inject(_deps.Get<foundation::ui_core::IUiService>());
}

void DailyTutorialDialog::Awake() {
    UIQuorvelDialog::Awake();
    auto* panel = GetSceneObject().Find("Panel");
    if (!panel) panel = &ub::Stretched(GetSceneObject(), "Panel");
    auto& card = ub::Placed(*panel, "Card", {0.5f, 0.5f}, {0, 40}, {900, 760});
    ub::AddImage(card, Color(1, 1, 1, 1), 44);
    // Title and body start empty; the derived popups fill them through SetTexts in their OnShow,
    // after this has run.
    _title =
        &ub::AddText(ub::Placed(card, "Title", {0.5f, 1}, {0, -110}, {820, 120}), "", 60, ub::Hex("#3C8DDE"), true);
    _body = &ub::AddText(ub::Placed(card, "Body", {0.5f, 0.5f}, {0, 10}, {800, 320}), "", 42, ub::Hex("#212B3D"));
    _body->SetWrap(true);
    _continueButton = &ub::AddButton(ub::Placed(card, "ContinueButton", {0.5f, 0}, {0, 120}, {600, 150}),
                                     clue_text::Lookup("Continue"), ub::Hex("#3C8DDE"), Color(1, 1, 1, 1), 56);
}

// A reference is returned, so the fallback has to be a static string; a local one would be gone
// when the caller reads it. The calendar dialog takes this path, as it builds no title.
const std::string& DailyTutorialDialog::TitleText() const {
    static const std::string none;
    return _title ? _title->GetText() : none;
}
const std::string& DailyTutorialDialog::BodyText() const {
    static const std::string none;
    return _body ? _body->GetText() : none;
}

void DailyTutorialDialog::SetTexts(const std::string& title, const std::string& body) {
    if (_title) _title->SetText(title);
    if (_body) _body->SetText(body);
}

// Derived popups call this first. Clearing _closing lets a dialog object that was closed before be
// closed again, and the tap goes through the virtual OnContinue.
void DailyTutorialDialog::OnShow() {
    _closing = false;
    _continueBinding.Bind(_continueButton, *this, [this] { OnContinue(); });
}

void DailyTutorialDialog::OnHide() { _continueBinding.Unbind(); }

// The flag is set before the hide starts, so a second call while the dialog is still hiding does
// nothing. The hide is not awaited: callers go on before it has finished.
void DailyTutorialDialog::Close() {
    if (_closing) return;
    _closing = true;
    _continueBinding.Unbind();
    OnHideScreenAsync().Forget();
}

// ---- greeting

void DailyChallengeGreetingTutorial::OnShow() {
    DailyTutorialDialog::OnShow();
    auto manager = _deps.Get<DailyChallengeManager>();
    const auto today = manager->LocalToday();
    SetTexts(fmt::format("{0} {1}", daily_texts::MonthName(today.Month()), today.Year()),
             clue_text::Lookup("daily_greeting_text"));
    // Recorded on show rather than on continue, so the greeting counts as seen even if its button
    // is never tapped.
    _deps.Get<app::save::User>()->CompleteDailyChallengeTutorial(TutorialType::DailyChallengeGreeting);
    manager->GetDailyChallengeAnalytics().SendAnnouncePopupShow();
}

void DailyChallengeGreetingTutorial::OnContinue() {
    // Without this check a second tap during the hide would send the close action twice.
    if (_closing) return;
    _deps.Get<DailyChallengeManager>()->GetDailyChallengeAnalytics().SendAnnouncePopupAction(Action);
    Close();
}

// ---- calendar tutorial

namespace {
constexpr Color kShade(0.05f, 0.07f, 0.11f, 0.66f);
constexpr float kBubbleWidth = 600, kBubbleHeight = 280, kTail = 34;

// Taps pass through an object that only shows.
void NoTaps(engine::scene::SceneObject& o) {
    for (auto* g : o.GetComponentsInChildren<engine::ui::Graphic>(true)) g->raycastTarget = false;
}

// A white bubble with a title and a text, its tail at the pivot (x of `tailAt`, on its top edge).
engine::scene::SceneObject& BuildBubble(engine::scene::SceneObject& parent, const char* name, float tailAt,
                                        const char* title, const char* text) {
    auto& bubble = ub::Placed(parent, name, {0.5f, 0.5f}, {0, 0}, {kBubbleWidth, kBubbleHeight});
    auto& tail = ub::Placed(bubble, "Tail", {tailAt, 1}, {0, 0}, {kTail, kTail});
    ub::AddImage(tail, Color(1, 1, 1, 1), 6);
    // A 34-unit square turned by 45 degrees is about 48 across its diagonal, which makes the
    // pointed tail.
    tail.GetTransform().SetLocalRotationZ(45);
    ub::AddImage(ub::Stretched(bubble, "Body"), Color(1, 1, 1, 1), 36);
    ub::AddText(ub::Placed(bubble, "Title", {0.5f, 1}, {0, -50}, {kBubbleWidth - 60, 64}), clue_text::Lookup(title), 44,
                ub::Hex("#3C8DDE"), true);
    auto& body = ub::AddText(ub::Placed(bubble, "Text", {0.5f, 0.5f}, {0, -36}, {kBubbleWidth - 60, 180}),
                             clue_text::Lookup(text), 34, ub::Hex("#212B3D"));
    body.SetWrap(true);
    // PlaceAt moves the pivot, so the bubble hangs from its tail. With tailAt 0.1 and a width of
    // 600, 60 units lie left of the target and 540 right of it; 0.9 mirrors that.
    bubble.GetTransform().SetPivot({tailAt, 1});
    // Comes after the children are built because it only changes graphics that exist by now. The
    // bubble would otherwise catch taps meant for the full-screen button.
    NoTaps(bubble);
    bubble.SetActive(false);
    return bubble;
}

// The pointing hand of the game's tutorials: a fingertip on the pivot, a tap that loops.
engine::scene::SceneObject& BuildFinger(engine::scene::SceneObject& parent) {
    auto& hand = ub::Placed(parent, "Finger", {0.5f, 0.5f}, {0, 0}, {24, 24});
    auto& circle = ub::Placed(hand, "Circle", {0.5f, 0.5f}, {0, 0}, {200, 200});
    ub::AddImage(circle, ub::Hex("#FFD54A66"), 100);
    auto& pointer = ub::Placed(hand, "Pointer", {0.5f, 0.5f}, {0, 0}, {150, 190});
    // The pivot moves near the fingertip, 35% across and 95% up, and the position is then zeroed
    // against it. The tap animation scales about this point, so the tip stays on the target while
    // the hand shrinks.
    pointer.GetTransform().SetPivot({0.35f, 0.95f});
    pointer.GetTransform().SetAnchoredPosition({0, 0});
    ub::AddImage(ub::Placed(pointer, "Finger", {0.35f, 1}, {0, -63}, {44, 110}), ub::Hex("#F2C9A0"), 22);
    ub::AddImage(ub::Placed(pointer, "Palm", {0.5f, 0}, {8, 52}, {128, 104}), ub::Hex("#F2C9A0"), 40);
    ub::AddImage(ub::Placed(pointer, "Cuff", {0.5f, 0}, {8, -12}, {110, 40}), ub::Hex("#3C8DDE"), 12);
    ub::AddImage(ub::Placed(pointer, "Tip", {0.35f, 0.95f}, {0, 0}, {46, 46}), ub::Hex("#FFFFFFCC"), 23);
    NoTaps(hand);
    // The tween's callback holds a checked pointer and skips the frame if the pointer object has
    // been destroyed.
    engine::scene::ObjectPtr<engine::scene::SceneObject> target = &pointer;
    auto tap = engine::tween::TweenManager::Current().FromTo<float>(
        [target](const float& k) {
            if (auto* o = target.Get()) o->GetTransform().SetLocalScale({k, k, 1});
        },
        1.0f, 0.82f, 0.35f);
    // Goes from full size to 0.82 in 0.35 seconds and back, without end, so the tween is tied to
    // the hand's life token below.
    tap->SetEase(engine::tween::Ease::InOutSine).SetLoops(-1, engine::tween::LoopType::Yoyo);
    tap->SetLink(hand.GetTransform().GetLifeToken());
    return hand;
}

// Places `object`'s pivot on a world point.
void PlaceAt(engine::scene::SceneObject& object, engine::scene::Vector2 world) {
    auto& t = object.GetTransform();
    // The target has only x and y; the object keeps its own depth.
    t.SetPosition({world.x, world.y, t.GetPosition().z});
}
}  // namespace

void DailyChallengeMenuTutorialChain::Init(DailyChallengeManager* manager, app::ports::ads::AdsServiceDecorator* ads,
                                           app::states::TickableManager* tickable) {
    // The chain borrows these pointers and doesn't own them. While the manager is null,
    // SendStepAnalytics does nothing and Calendar returns null.
    _manager = manager;
    _ads = ads;
    _tickable = tickable;
}

void DailyChallengeMenuTutorialChain::SendStepAnalytics(int stepNumber, float seconds) const {
    if (_manager) _manager->GetDailyChallengeAnalytics().SendTutorialStep(stepNumber, seconds);
}

DailyChallengeCalendar* DailyChallengeMenuTutorialChain::Calendar() const {
    if (!_manager) return nullptr;
    // Gives null both when no calendar is open and when the object held is of another type.
    return dynamic_cast<DailyChallengeCalendar*>(_manager->DailyChallengeCalendar().Get());
}

void DailyChallengeTutorialStep::StartStepTimeTracking() {
    if (auto* chain = Chain(); chain && chain->Tickable()) chain->Tickable()->ResetElapsedTime();
}

void DailyChallengeTutorialStep::StopStepTimeTracking() {
    // Adds to the total instead of replacing it. If the third step's two reads give 3 and 2
    // seconds, its first report says 3 and its reward report says 5.
    if (auto* chain = Chain(); chain && chain->Tickable()) StepTimePassed += chain->Tickable()->GetElapsedTime();
}

// ---- third step: the selected day, then the trophy

void DailyChallengeTutorialThirdStep::RunStep() {
    GetSceneObject().SetActive(true);
    // Hidden before the fade is created, so the step doesn't flash at full strength first.
    if (stepAlpha) stepAlpha->alpha = 0;
    auto* chain = Chain();
    _calendar = chain ? chain->Calendar() : nullptr;
    auto* cell = _calendar ? _calendar->SelectedCell() : nullptr;
    // Covers a missing calendar, no selected cell and a cell without an object. The step ends
    // before anything is highlighted or animated, so there is nothing to undo.
    if (!cell || !cell->Object()) {
        TypeErrorLog("DailyChallengeTutorialThirdStep", _calendar ? " No selected cell" : " No calendar");
        EndStep();
        return;
    }
    _selectedCell = cell->Object();
    // Lifts the day over the shade; FirstPartDone has to put it back.
    cell->HighlightForTutorial(true);
    // A repeated run must not leave an earlier fade or pulse working on the same objects.
    KillTweens();
    engine::scene::ObjectPtr<engine::ui::CanvasGroup> group = stepAlpha;
    _fadeSequence = engine::tween::TweenManager::Current().FromTo<float>(
        [group](const float& a) {
            if (auto* g = group.Get()) g->alpha = a;
        },
        0.0f, 1.0f, FadeDuration);
    // The tap handler is attached in OnFaded, so on a first run taps during the fade do nothing.
    _fadeSequence->OnComplete([this] { OnFaded(); }).SetLink(GetLifeToken());
    // The tap text pulses: dimmer while it shrinks, full while it grows.
    if (tapText) {
        engine::scene::ObjectPtr<engine::ui::Text> text = tapText;
        const Color dim = semiTransparentColor, full = visibleColor;
        auto pulse = engine::tween::CreateSequence();
        // Builds one half of the pulse, blending colour and scale by the same k from 0 to 1. With
        // the default colours, halfway through the shrink the scale is 1.1 - 0.2 * 0.5 = 1.0 and
        // the alpha 1 - 0.55 * 0.5 = 0.725.
        auto phase = [text](Color from, Color to, float scaleFrom, float scaleTo) {
            return std::make_shared<engine::tween::Tweener<float>>(
                engine::tween::Tweener<float>::Getter{},
                [text, from, to, scaleFrom, scaleTo](const float& k) {
                    auto* t = text.Get();
                    if (!t) return;
                    t->color = Color(from.r + (to.r - from.r) * k, from.g + (to.g - from.g) * k,
                                     from.b + (to.b - from.b) * k, from.a + (to.a - from.a) * k);
                    const float s = scaleFrom + (scaleTo - scaleFrom) * k;
                    t->GetTransform().SetLocalScale({s, s, 1});
                },
                1.0f, 1.0f);
        };
        auto shrink = phase(full, dim, TapTextMaxScale, TapTextMinScale);
        auto grow = phase(dim, full, TapTextMinScale, TapTextMaxScale);
        // The tweeners have an empty getter, so their start value of 0 is given here.
        shrink->SetFrom(0.0f).SetEase(engine::tween::Ease::InOutQuad);
        grow->SetFrom(0.0f).SetEase(engine::tween::Ease::InOutQuad);
        pulse->Append(shrink);
        pulse->Append(grow);
        // Repeats until KillTweens stops it, at the end of the second part or when the step is
        // destroyed.
        pulse->SetLoops(-1).SetLink(GetLifeToken());
        _pulse = pulse;
    }
}

void DailyChallengeTutorialThirdStep::OnFaded() {
    // The fade is over, so the reference is dropped and KillTweens will have only the pulse to
    // stop.
    _fadeSequence = nullptr;
    auto* cell = _calendar ? _calendar->SelectedCell() : nullptr;
    if (!cell) return;
    // The bubble opens away from the grid's edge: rightwards for Sunday to Tuesday, leftwards for Thursday to
    // Saturday, centred on Wednesday.
    const int weekday = static_cast<int>(cell->Date().GetDayOfWeek());
    // The bubble and the cell's anchor point must be chosen by the same weekday test. Friday is 5,
    // so it gets the left bubble, whose tail is at 0.9, placed on the cell's left point.
    auto* bubble = weekday <= 2 ? rightSideBubble : weekday == 3 ? middleSideBubble : leftSideBubble;
    const auto point = cell->GetTutorialPoint(weekday <= 2   ? CalendarCell::TutorialPoint::Right
                                              : weekday == 3 ? CalendarCell::TutorialPoint::Center
                                                             : CalendarCell::TutorialPoint::Left);
    // Leaves the chosen bubble as the only one active, also switching off a reward bubble left
    // from an earlier run.
    for (auto* b : {leftSideBubble, middleSideBubble, rightSideBubble, rewardBubble})
        if (b) b->SetActive(b == bubble);
    if (bubble) {
        PlaceAt(*bubble, point);
        // Moves the bubble 34 units down from the point, leaving room above its top edge for the
        // tail.
        bubble->GetTransform().SetAnchoredPosition(bubble->GetTransform().GetAnchoredPosition() - Vector2{0, kTail});
    }
    Bind(&DailyChallengeTutorialThirdStep::FirstPartDone);
}

// Swaps the step's single tap listener. If the old one stayed, the second tap would run
// FirstPartDone again together with SecondPartDone. A _tapListener of 0 means that none is
// attached.
void DailyChallengeTutorialThirdStep::Bind(void (DailyChallengeTutorialThirdStep::*part)()) {
    if (!tapToNextButton) return;
    if (_tapListener) tapToNextButton->onClick.RemoveListener(_tapListener);
    _tapListener = tapToNextButton->onClick.AddListener([this, part] { (this->*part)(); });
}

void DailyChallengeTutorialThirdStep::FirstPartDone() {
    // The time must be read before the report, which sends the total as it stands.
    StopStepTimeTracking();
    if (auto* chain = Chain()) chain->SendStepAnalytics(StepNumber, StepTimePassed);
    if (auto* cell = _calendar ? _calendar->SelectedCell() : nullptr) cell->HighlightForTutorial(false);
    for (auto* b : {leftSideBubble, middleSideBubble, rightSideBubble})
        if (b) b->SetActive(false);
    if (rewardBubble) {
        rewardBubble->SetActive(true);
        if (_calendar) {
            PlaceAt(*rewardBubble, _calendar->RewardPoint());
            auto& t = rewardBubble->GetTransform();
            t.SetAnchoredPosition(t.GetAnchoredPosition() - Vector2{0, kTail});
        }
    }
    // From here the same full-screen button finishes the step instead of showing the trophy again.
    Bind(&DailyChallengeTutorialThirdStep::SecondPartDone);
    if (_calendar) _calendar->HighlightReward(true);
}

void DailyChallengeTutorialThirdStep::SecondPartDone() {
    if (_calendar) _calendar->HighlightReward(false);
    if (tapToNextButton && _tapListener) tapToNextButton->onClick.RemoveListener(_tapListener);
    // Cleared so that a later Bind doesn't try to remove a listener that is already gone.
    _tapListener = 0;
    KillTweens();
    auto* chain = Chain();
    EndStep();
    StopStepTimeTracking();
    if (chain) chain->SendStepAnalytics(RewardStepNumber, StepTimePassed);
}

// Null while the step is still fading in on a first run, because OnFaded is what activates a
// bubble.
engine::scene::SceneObject* DailyChallengeTutorialThirdStep::ShownBubble() const {
    for (auto* b : {leftSideBubble, middleSideBubble, rightSideBubble, rewardBubble})
        if (b && b->IsActiveInHierarchy()) return b;
    return nullptr;
}

void DailyChallengeTutorialThirdStep::KillTweens() {
    // The field is emptied before Kill, so code reached from the kill finds no tween there, and
    // calling this again is harmless.
    if (auto t = std::exchange(_fadeSequence, nullptr)) t->Kill();
    if (auto t = std::exchange(_pulse, nullptr)) t->Kill();
}

// The fade's completion calls a method of this step, so the tween must not outlive it.
void DailyChallengeTutorialThirdStep::OnDestroy() { KillTweens(); }

// ---- fourth step: the start button

void DailyChallengeTutorialForthStep::RunStep() {
    GetSceneObject().SetActive(true);
    if (stepAlpha) stepAlpha->alpha = 1;
    // Reset so that a repeated run accepts the start tap again.
    _ended = false;
    auto* chain = Chain();
    auto* calendar = chain ? chain->Calendar() : nullptr;
    const auto point = calendar ? calendar->StartButtonPoint() : std::nullopt;
    if (finger) finger->SetActive(point.has_value());
    // A point can only come from a calendar, so this check also covers the use of calendar below.
    if (!point) {
        TypeErrorLog("DailyChallengeTutorialForthStep", " No start button");
        EndStep();
        return;
    }
    PlaceAt(*finger, *point);
    // Hands the tap to the calendar's own start button; the step stays open until that callback
    // arrives.
    calendar->SoloStartButton([this] { OnStartTapped(); });
}

void DailyChallengeTutorialForthStep::OnStartTapped() {
    // A second tap would otherwise show the banner, end the step and send its analytics again.
    if (_ended) return;
    _ended = true;
    auto* chain = Chain();
    if (chain && chain->Ads()) chain->Ads()->ShowBanner();
    EndStep();
    StopStepTimeTracking();
    if (chain) chain->SendStepAnalytics(TutorialStepNumber, StepTimePassed);
}

// ---- the calendar tutorial's dialog

void DailyChallengeMenuTutorial::Awake() {
    // Not the card of the other daily popups: the steps stand over the calendar itself.
    UIQuorvelDialog::Awake();
    // The base's Awake is skipped, so _title, _body and _continueButton stay null. OnContinue is
    // empty as well: the dialog moves on through the steps' own taps.
    auto* panel = GetSceneObject().Find("Panel");
    if (!panel) panel = &ub::Stretched(GetSceneObject(), "Panel");
    // The panel turns clear and lets taps through, so the calendar stays visible behind it; each
    // step brings its own shade.
    if (auto* image = panel->GetComponent<engine::ui::Image>()) {
        image->color = Color(0, 0, 0, 0);
        image->raycastTarget = false;
    }
    tutorial = &panel->AddComponent<DailyChallengeMenuTutorialChain>();

    auto& third = ub::Stretched(*panel, "SelectedDayStep");
    thirdStep = &third.AddComponent<DailyChallengeTutorialThirdStep>();
    thirdStep->stepAlpha = &third.AddComponent<engine::ui::CanvasGroup>();
    // Built before the bubbles and the tap text. Its image both dims the calendar and receives the
    // tap that moves the step on.
    auto& tap = ub::Stretched(third, "TapToNextButton");
    auto& shade = ub::AddImage(tap, kShade);
    thirdStep->tapToNextButton = &tap.AddComponent<engine::ui::Button>();
    thirdStep->tapToNextButton->targetGraphic = &shade;
    // The three day bubbles share their texts and differ in the tail's place, which must match the
    // side OnFaded picks them for: 0.1 opens rightwards, 0.5 is centred, 0.9 opens leftwards.
    thirdStep->rightSideBubble =
        &BuildBubble(third, "RightSideBubble", 0.1f, "daily_tutorial_day_title", "daily_tutorial_day_text");
    thirdStep->middleSideBubble =
        &BuildBubble(third, "MiddleSideBubble", 0.5f, "daily_tutorial_day_title", "daily_tutorial_day_text");
    thirdStep->leftSideBubble =
        &BuildBubble(third, "LeftSideBubble", 0.9f, "daily_tutorial_day_title", "daily_tutorial_day_text");
    thirdStep->rewardBubble =
        &BuildBubble(third, "RewardBubble", 0.5f, "daily_tutorial_trophy_title", "daily_tutorial_trophy_text");
    auto& tapText = ub::Placed(third, "TapText", {0.5f, 0}, {0, 110}, {800, 70});
    thirdStep->tapText = &ub::AddText(tapText, clue_text::Lookup("Tap to continue"), 44, Color(1, 1, 1, 1), true);
    // The label lies over the tap button, so it has to let taps through.
    NoTaps(tapText);
    // Both steps stay inactive until their RunStep activates them.
    third.SetActive(false);

    auto& forth = ub::Stretched(*panel, "StartButtonStep");
    forthStep = &forth.AddComponent<DailyChallengeTutorialForthStep>();
    forthStep->stepAlpha = &forth.AddComponent<engine::ui::CanvasGroup>();
    ub::AddImage(ub::Stretched(forth, "Shade"), kShade);
    forthStep->finger = &BuildFinger(forth);
    daily_bonus::HighlightForTutorial(*forthStep->finger, true, false);
    // One above the highlight order, so the finger isn't covered by the highlighted start button.
    // This relies on the call above having left a Canvas on the finger.
    forthStep->finger->GetComponent<engine::ui::Canvas>()->sortingOrder = TutorialHighlightOrder + 1;
    forth.SetActive(false);

    tutorial->tutorialSteps = {thirdStep, forthStep};
}

void DailyChallengeMenuTutorial::OnShow() {
    DailyTutorialDialog::OnShow();
    auto tickable = _deps.Get<app::states::TickableManager>();
    // The first step's time counts from the dialog's opening and so includes its fade.
    tickable->ResetElapsedTime();
    // Must come before the Calendar check below, which looks through the manager set here.
    tutorial->Init(_deps.Get<DailyChallengeManager>().get(), _deps.Get<app::ports::ads::AdsServiceDecorator>().get(),
                   tickable.get());
    // Step times only ever grow, so a second showing would otherwise start from the previous
    // totals.
    thirdStep->StepTimePassed = 0;
    forthStep->StepTimePassed = 0;
    // Only the calendar opens it; opened alone it waits to be hidden, nothing recorded.
    if (!tutorial->Calendar()) {
        foundation::logging::LogError(foundation::logging::LogManager::GetLogger("DailyChallengeMenuTutorial"),
                                      "The calendar tutorial opened without a calendar; it is not started");
        return;
    }
    tutorial->StartTutorial([this] {
        // Passing the calendar tutorial records the greeting too when it is missing.
        _deps.Get<app::save::User>()->CompleteDailyChallengeTutorial(TutorialType::DailyChallengeMenu);
        // The chain may end when the dialog is no longer shown, and then there is nothing left to
        // close.
        if (_deps.Get<foundation::ui_core::IUiService>()->IsScreenShown<DailyChallengeMenuTutorial>()) Close();
    });
}

// ---- in-level popup

void DailyChallengeInLevelTutorial::OnShow() {
    DailyTutorialDialog::OnShow();
    SetTexts(clue_text::Lookup("daily_in_level_title"), clue_text::Lookup("daily_in_level_text"));
    // Holds the field while the popup is up; OnContinue releases it. Without a field manager there
    // is nothing to hold and the popup still shows.
    if (auto* field = _deps.Get<DailyChallengeManager>()->GamePlayFieldManager()) field->BlockInteractions(true);
}

void DailyChallengeInLevelTutorial::OnContinue() {
    if (_closing) return;
    // Unlike the greeting, this one is recorded on the tap, so a popup that was shown but never
    // confirmed doesn't count as done.
    _deps.Get<app::save::User>()->CompleteDailyChallengeTutorial(TutorialType::DailyChallengeLevel);
    if (auto* field = _deps.Get<DailyChallengeManager>()->GamePlayFieldManager()) field->BlockInteractions(false);
    Close();
}

}  // namespace tessaline::features::daily_bonus
