/*
 * Runs the clue panel shown over a daily level: one page for each active clue, then one last page
 * offering an additional clue. The widgets are built once in code, then Initialize subscribes and
 * binds, Show fills the panel, and Dispose undoes both and hides it. Clue signals lead to
 * UpdateClues or to the completion animation, and these, like the arrows, end in SelectClue or
 * ShowGetMoreButton. Those two keep _selectedClueIndex, _selectedClue and _getMoreState in step:
 * an index equal to the clue count means the last page. Initialize has to come before Show,
 * because it caches the label used in the counter.
 */
#include "features/daily_bonus/screens/daily_challenge_ui_module.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "app/save/user.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/menu_states.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/scene/json_fields.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tasks/scheduler.hpp"
#include "features/daily_bonus/clues/clue_text.hpp"
#include "features/daily_bonus/daily/daily_challenge_manager.hpp"
#include "features/daily_bonus/screens/daily_texts.hpp"
#include "game/core/field/game_field.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "screens/controls/ui_build.hpp"

namespace tessaline::features::daily_bonus {

namespace sig = app::signals;
namespace ub = screens::ui_build;
using DS = sig::DailyChallengeSignals;

namespace {
auto Log() { return foundation::logging::LogManager::GetLogger<DailyChallengeUiModule>(); }
void SetActive(engine::scene::SceneObject* object, bool on) {
    if (object) object->SetActive(on);
}
// Components come here and switch their whole scene object; a SceneObject pointer matches the
// plain overload above exactly and goes there. Both accept null, so callers needn't check that a
// widget was built.
template <class C>
void SetActive(C* component, bool on) {
    if (component) component->GetSceneObject().SetActive(on);
}
// The daily field layouts keep their top under the panel (none: back to their own top).
void CoverDailyFields(engine::scene::Scene& scene, engine::scene::SceneObject* panel) {
    for (auto* field : scene.FindObjectsOfType<game::BaseGameField>(true))
        if (field->LevelType() == levels::LevelType::DailyChallenge) field->SetTopCover(panel);
}
}  // namespace

// ---- get-more-clues button

void GetMoreCluesButton::Init(DailyChallengeManager* manager, engine::ui::Button* button,
                              engine::scene::SceneObject* activeState, engine::scene::SceneObject* disabledState,
                              const engine::scene::Component& owner) {
    _manager = manager;
    _button = button;
    _activeState = activeState;
    _disabledState = disabledState;
    _owner = &owner;
    // Starts hidden with the active look, until the panel opens the get-more page and UpdateState
    // picks the real look.
    SetShown(false);
    if (auto* a = _activeState.Get()) a->SetActive(true);
    if (auto* d = _disabledState.Get()) d->SetActive(false);
}

void GetMoreCluesButton::SetShown(bool shown) {
    if (auto* b = _button.Get()) b->GetSceneObject().SetActive(shown);
}

void GetMoreCluesButton::Enable(engine::signals::SignalBus& bus) {
    // Dropping the earlier subscriptions first keeps a second Enable from handling one signal
    // several times.
    _subscriptions.clear();
    _subscriptions.push_back(bus.Subscribe<DS::GameFieldUpdated>([this] { UpdateState(); }));
    _subscriptions.push_back(bus.Subscribe<DS::AvailableWordsUpdated>([this] { UpdateState(); }));
    _subscriptions.push_back(bus.Subscribe<sig::GameplaySignal::SelectionEnded>([this] { UpdateState(); }));
    if (_owner)
        _binding.Bind(_button.Get(), *_owner, [this] {
            // The task is not awaited, so nothing here follows its outcome; the look of the button
            // changes when one of the signals above arrives.
            if (_manager) _manager->GenerateAdditionalClue().Forget();
        });
}

void GetMoreCluesButton::Disable() {
    _subscriptions.clear();
    _binding.Unbind();
}

// Asks the manager afresh and shows exactly one of the two layers. A missing manager counts as no
// clue possible. It runs on the three signals and whenever the get-more page opens.
void GetMoreCluesButton::UpdateState() {
    _possible = _manager && _manager->IsAddCluePossible();
    if (auto* b = _button.Get()) b->SetInteractable(_possible);
    if (auto* a = _activeState.Get()) a->SetActive(_possible);
    if (auto* d = _disabledState.Get()) d->SetActive(!_possible);
}

// ---- panel

void DailyChallengeUiModule::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    // Must run before the first Build: the panel and accent colours are handed to the widgets
    // there and are not applied again, while the clue and number colours are set anew as clues
    // change.
    Component::Deserialize(fields, ctx);
    using engine::scene::ReadField;
    ReadField(fields, "clueFinishedColor", clueFinishedColor);
    ReadField(fields, "clueDefaultColor", clueDefaultColor);
    ReadField(fields, "clueNumberFinishedColor", clueNumberFinishedColor);
    ReadField(fields, "clueNumberDefaultColor", clueNumberDefaultColor);
    ReadField(fields, "panelColor", panelColor);
    ReadField(fields, "accentColor", accentColor);
}

void DailyChallengeUiModule::Awake() {
    Component::Awake();
    Build();
}

void DailyChallengeUiModule::Build() {
    // Awake and Initialize both call Build, so whichever comes first creates the widgets and the
    // other does nothing; without the guard the children would be added twice.
    if (_built) return;
    _built = true;
    auto& root = GetSceneObject();
    auto& back = ub::Stretched(root, "Background");
    ub::AddImage(back, panelColor, 32);

    auto& header = ub::Placed(root, "Header", {0.5f, 1}, {0, -42}, {760, 56});
    levelInfoText = &ub::AddText(header, "", 34, accentColor, true);

    auto& close = ub::Placed(root, "CloseButton", {1, 1}, {-52, -46}, {72, 72});
    closeButton = &ub::AddButton(close, "X", ub::Hex("#E8EDF3"), ub::Hex("#5B6675"), 36);

    auto& clues = ub::Placed(root, "CluesView", {0.5f, 0.5f}, {0, -4}, {760, 130});
    cluesView = &clues;
    clueText = &ub::AddText(ub::Stretched(clues, "ClueText"), "", 38, clueDefaultColor);
    clueText->SetWrap(true);
    clueText->SetRichText(true);

    auto& tick = ub::Placed(root, "DoneTick", {1, 0.5f}, {-138, 44}, {48, 48});
    ub::AddImage(tick, clueFinishedColor, 24);
    ub::AddText(ub::Stretched(tick, "Mark"), "OK", 20, ub::Hex("#FFFFFF"), true);
    doneTick = &tick;
    tick.SetActive(false);

    auto& left = ub::Placed(root, "LeftButton", {0, 0.5f}, {62, -4}, {84, 96});
    leftButton = &ub::AddButton(left, "<", ub::Hex("#E8EDF3"), accentColor, 48);
    auto& right = ub::Placed(root, "RightButton", {1, 0.5f}, {-62, -4}, {84, 96});
    rightButton = &ub::AddButton(right, ">", ub::Hex("#E8EDF3"), accentColor, 48);

    auto& counter = ub::Placed(root, "CluesAmount", {0.5f, 0}, {0, 38}, {360, 44});
    cluesAmountText = &ub::AddText(counter, "", 30, clueNumberDefaultColor, true);

    auto& clear = ub::Placed(root, "ClearTheField", {0, 0}, {190, 38}, {320, 40});
    ub::AddText(clear, clue_text::Lookup("Clear the field"), 24, clueNumberDefaultColor);
    clearTheFieldView = &clear;

    auto& more = ub::Placed(root, "GetMoreCluesButton", {0.5f, 0.5f}, {0, -4}, {560, 104});
    auto& moreButton = ub::AddButton(more, "", accentColor, ub::Hex("#FFFFFF"), 40);
    // The button's own empty label is switched off because the two state layers below carry the
    // texts.
    if (auto* label = more.Find("label")) label->SetActive(false);
    auto& active = ub::Stretched(more, "ActiveState");
    ub::AddText(active, clue_text::Lookup("Watch a video for one more clue"), 34, ub::Hex("#FFFFFF"), true)
        .SetWrap(true);
    auto& disabled = ub::Stretched(more, "DisabledState");
    ub::AddText(disabled, clue_text::Lookup("No more clues for this field"), 34, ub::Hex("#DDE6F0"), true)
        .SetWrap(true);
    // The manager is looked up once, during this single build, so the dependencies must be
    // injected before it. The button and both layers have to exist by now as well.
    getMoreCluesButton.Init(_deps.Get<DailyChallengeManager>().get(), &moreButton, &active, &disabled, *this);
}

void DailyChallengeUiModule::Initialize() {
    Build();
    auto bus = _deps.Get<engine::signals::SignalBus>();
    // Clearing first lets Initialize run again, after Dispose or without it, with no handler left
    // over from the earlier run.
    _subscriptions.clear();
    _subscriptions.push_back(bus->Subscribe<DS::ActiveCluesUpdated>([this] { OnCluesUpdated(); }));
    _subscriptions.push_back(
        bus->Subscribe<DS::ClueCompleted>([this](const DS::ClueCompleted& s) { OnClueCompleted(s.CompletedClue); }));
    _subscriptions.push_back(bus->Subscribe<sig::GameplaySignal::LevelUnloaded>([this] { OnLevelUnloaded(); }));
    _leftBinding.Bind(leftButton, *this, [this] { OnLeftArrowClick(); });
    _rightBinding.Bind(rightButton, *this, [this] { OnRightArrowClick(); });
    _closeBinding.Bind(closeButton, *this, [this] { OnCloseButtonClick(); });
    getMoreCluesButton.Enable(*bus);
    // Looked up once and reused for every counter text, so a change of language shows after the
    // next Initialize.
    _localizedCluesText = clue_text::Lookup(CluesTranslationID);
}

void DailyChallengeUiModule::Show() {
    GetSceneObject().SetActive(true);
    CoverDailyFields(GetSceneObject().GetScene(), &GetSceneObject());
    auto manager = _deps.Get<DailyChallengeManager>();
    manager->SkipChallengeOnDestroy();
    const std::string title = clue_text::UpperCase(clue_text::Lookup(DailyChallengeTitle));
    const auto& date = manager->SelectedChallengeDate();
    if (levelInfoText)
        levelInfoText->SetText(
            fmt::format("{0} | {1} {2} {3}", title, date.Day(), daily_texts::MonthName(date.Month()), date.Year()));
    UpdateClues();
}

// Undoes Initialize and Show. With levelCompleted false the progress in the last save is dropped
// as well; a completed level leaves that save alone.
void DailyChallengeUiModule::Dispose(bool levelCompleted) {
    _subscriptions.clear();
    _leftBinding.Unbind();
    _rightBinding.Unbind();
    _closeBinding.Unbind();
    getMoreCluesButton.Disable();
    // Stops a completion animation still waiting, so it doesn't go on changing pages of a closed
    // panel.
    if (_animation) _animation->Cancel();
    auto manager = _deps.Get<DailyChallengeManager>();
    if (!levelCompleted && manager) {
        if (auto* last = manager->User().DailyChallengeData().GetLastSave()) {
            last->Clear();
            // The cleared save is stored at once; with no last save there is nothing to clear and
            // nothing is written.
            manager->User().SaveDailyChallengeData();
        }
    }
    GetSceneObject().SetActive(false);
    CoverDailyFields(GetSceneObject().GetScene(), nullptr);
    // Sets the flag that OnCloseButtonClick checks before it sends the skip event, ready for the
    // next level.
    if (manager) manager->SetSkipEventState(true);
}

std::string DailyChallengeUiModule::FormatAmountText(int selectedAmount, int totalAmount) const {
    return fmt::format("{0} {1}/{2}", _localizedCluesText, selectedAmount, totalAmount);
}

void DailyChallengeUiModule::OnCluesUpdated() { UpdateClues(); }

// Brings the pages in line with the manager's list. A missing list is logged and leaves the panel
// as it was, whereas an empty list is a normal state that shows the get-more page.
void DailyChallengeUiModule::UpdateClues() {
    auto manager = _deps.Get<DailyChallengeManager>();
    if (!manager) {
        foundation::logging::LogError(Log(), "Can't update clues! Daily challenge manager can't be null!");
        return;
    }
    if (!manager->ActiveClues()) {
        foundation::logging::LogError(Log(), "Can't update clues! Clues list can't be null!");
        return;
    }
    _activeClues = manager->ActiveClues();
    const int count = ClueCount();
    if (count == 0) {
        // Nothing to show yet: the get-more page stands in.
        ShowGetMoreButton();
        // Zero makes the next filled list count as a first fill, not as growth.
        _cluesCount = 0;
        return;
    }
    // Growth of a list already shown means a clue was added, so the panel jumps to the newest:
    // going from 2 to 3 opens the third. Going from 0 to 3, or staying at 3, passes the first clue
    // without forcing it, so a clue already selected stays.
    if (_cluesCount != 0 && _cluesCount < count)
        SelectClue(_activeClues->back(), false, true);
    else
        SelectClue(_activeClues->front(), false, false);
    _cluesCount = count;
}

// Shows a clue page. Without forceSelect the given clue is taken only when none is selected yet.
// With animate on, the tick, colours and arrows are left to the caller, which is
// CompletionAnimation. _activeClues must be set, as it is read here unchecked.
void DailyChallengeUiModule::SelectClue(const std::shared_ptr<sig::DailyChallengeClue>& clue, bool animate,
                                        bool forceSelect) {
    if (!clue) {
        foundation::logging::LogError(Log(), "Selected clue can't be null!");
        return;
    }
    if (forceSelect || !_selectedClue) _selectedClue = clue;
    const int count = ClueCount();
    // The position is searched again rather than kept, since the list may have changed since the
    // last selection.
    auto it = std::find(_activeClues->begin(), _activeClues->end(), _selectedClue);
    int index = it == _activeClues->end() ? 0 : static_cast<int>(it - _activeClues->begin());
    _selectedClueIndex = std::clamp(index, 0, std::max(0, count - 1));
    HideGetMoreButton();
    SetActive(clearTheFieldView, true);
    if (clueText) clueText->SetText(_selectedClue->ClueText);
    // The total includes the get-more page: with 3 clues the first page reads 1/4 and the third
    // 3/4.
    if (cluesAmountText) cluesAmountText->SetText(FormatAmountText(_selectedClueIndex + 1, count + 1));
    if (!animate) {
        SetActive(doneTick, !_selectedClue->Active());
        // A cancelled animation can leave the tick at any size, so a plain selection restores it
        // to full size.
        if (doneTick) doneTick->GetTransform().SetLocalScale({1, 1, 1});
        SetTextColors();
        RefreshButtons();
    }
}

// Finished colours apply to a clue that is no longer active, and also when no clue is selected.
void DailyChallengeUiModule::SetTextColors() {
    const bool open = _selectedClue && _selectedClue->Active();
    if (clueText) clueText->color = open ? clueDefaultColor : clueFinishedColor;
    if (cluesAmountText) cluesAmountText->color = open ? clueNumberDefaultColor : clueNumberFinishedColor;
}

void DailyChallengeUiModule::RefreshButtons() {
    const int count = ClueCount();
    const bool first = _selectedClueIndex == 0;
    // On a clue page the right arrow always shows; the left one hides on the first of several clues.
    SetActive(leftButton, _getMoreState || !first || count == 1);
    // The right arrow stays on the last clue too, because the step after it is the get-more page.
    SetActive(rightButton, !_getMoreState);
}

int DailyChallengeUiModule::GetSafeClueIndex(int index) const {
    const int count = ClueCount();
    // Returns early because std::clamp is undefined when the upper bound, here -1, is below the
    // lower one. With 3 clues, -1 gives 0 and 5 gives 2.
    if (count <= 0) return 0;
    return std::clamp(index, 0, count - 1);
}

// From the get-more page the index equals the clue count, so one step back lands on the last clue:
// with 3 clues, 3 becomes 2.
void DailyChallengeUiModule::OnLeftArrowClick() { SelectClue(GetSafeClueIndex(_selectedClueIndex - 1)); }

// Not clamped on purpose of the page order: with 3 clues, stepping on from index 2 gives 3, which
// the overload below turns into the get-more page.
void DailyChallengeUiModule::OnRightArrowClick() { SelectClue(_selectedClueIndex + 1); }

// An index inside the list opens that clue, and any other index, or a missing list, opens the
// get-more page.
void DailyChallengeUiModule::SelectClue(int index) {
    if (_activeClues && index >= 0 && index < ClueCount()) {
        SetActive(clearTheFieldView, true);
        _selectedClueIndex = index;
        SelectClue((*_activeClues)[static_cast<std::size_t>(index)], false, true);
        return;
    }
    _selectedClueIndex = ClueCount();
    ShowGetMoreButton();
}

void DailyChallengeUiModule::ShowGetMoreButton() {
    SetActive(clearTheFieldView, false);
    SetActive(cluesView, false);
    getMoreCluesButton.SetShown(true);
    // The button is refreshed on opening, so its look doesn't depend on a signal having come while
    // another page was shown.
    getMoreCluesButton.UpdateState();
    _getMoreState = true;
    _selectedClueIndex = ClueCount();
    if (clueText) clueText->SetText("");
    SetActive(rightButton, false);
    // With no clues there is no page to go back to, so both arrows are hidden.
    SetActive(leftButton, ClueCount() > 0);
    const int total = ClueCount() + 1;
    if (cluesAmountText) {
        // This page is the last one, so both numbers match: 4/4 with 3 clues, 1/1 with none.
        cluesAmountText->SetText(FormatAmountText(total, total));
        // The clue shown before may have left the counter in its finished colour.
        cluesAmountText->color = clueNumberDefaultColor;
    }
    SetActive(doneTick, false);
}

// Leaves the arrows as they are; the caller sets them afterwards through RefreshButtons or, in the
// animation, by hand.
void DailyChallengeUiModule::HideGetMoreButton() {
    _getMoreState = false;
    SetActive(cluesView, true);
    getMoreCluesButton.SetShown(false);
}

void DailyChallengeUiModule::OnClueCompleted(const std::shared_ptr<sig::DailyChallengeClue>& clue) {
    // Also catches a null clue that isn't in the list, and a clue from a list already cleared by
    // an unload.
    if (!_activeClues || std::find(_activeClues->begin(), _activeClues->end(), clue) == _activeClues->end()) {
        foundation::logging::LogError(Log(), "Selected clue can't be null!");
        return;
    }
    // A completion that arrives during an earlier animation replaces it. A new source is needed
    // because a cancelled one stays cancelled.
    if (_animation) _animation->Cancel();
    _animation.emplace();
    // Tied to this component, as the coroutine uses its members after every wait.
    engine::scene::UntilDestroyed(*this, CompletionAnimation(clue)).Forget();
}

// Shows the completed clue, waits FinishedClueDuration, grows the tick over the same time, waits
// FinishedClueInterval and then changes page. Cancelling the token can end it at each of these
// waits.
engine::tasks::Task<void> DailyChallengeUiModule::CompletionAnimation(std::shared_ptr<sig::DailyChallengeClue> clue) {
    // Kept as a local copy, since a later completion replaces _animation while this run may still
    // hold its own token.
    const auto token = _animation->Token();
    SelectClue(clue, true, true);
    getMoreCluesButton.SetShown(false);
    // Both arrows go away so that a tap can't change the page during the animation; the selection
    // at the end brings back those that apply.
    SetActive(leftButton, false);
    SetActive(rightButton, false);
    SetActive(doneTick, true);
    // The tick is active but has no size, so it stays unseen until the growth below starts.
    if (doneTick) doneTick->GetTransform().SetLocalScale({0, 0, 1});
    if (clueText) clueText->color = clueDefaultColor;
    if (cluesAmountText) cluesAmountText->color = clueNumberDefaultColor;
    SetTextColors();
    co_await engine::tasks::Delay(static_cast<int>(FinishedClueDuration * 1000), token);
    // The tick grows with a little overshoot.
    float t = 0;
    while (t < FinishedClueDuration) {
        co_await engine::tasks::NextFrame(token);
        auto* loop = engine::loop::FrameLoop::Current();
        // Without a frame loop a step of 1/60 second is assumed, so t still advances and the loop
        // ends.
        t += loop ? loop->GetTime().deltaTime() : 1.0f / 60;
        const float x = std::min(1.0f, t / FinishedClueDuration) - 1;
        // x runs from -1 to 0. At -1 the scale is 1 + (-2.70158 + 1.70158) = 0, halfway at -0.5 it
        // is already about 1.09, and at 0 it settles at exactly 1.
        const float s = 1 + x * x * (2.70158f * x + 1.70158f);
        if (doneTick) doneTick->GetTransform().SetLocalScale({s, s, 1});
    }
    if (doneTick) doneTick->GetTransform().SetLocalScale({1, 1, 1});
    if (cluesAmountText) cluesAmountText->SetText(FormatAmountText(_selectedClueIndex + 1, ClueCount() + 1));
    std::shared_ptr<sig::DailyChallengeClue> next;
    // Takes the first clue still active in list order, not the one after the completed clue. It is
    // chosen before the pause; when none is left, the get-more page follows.
    for (const auto& c : *_activeClues)
        if (c && c->Active()) {
            next = c;
            break;
        }
    co_await engine::tasks::Delay(static_cast<int>(FinishedClueInterval * 1000), token);
    if (next)
        SelectClue(next, false, true);
    else
        SelectClue(ClueCount());
}

// Forgetting the selected clue matters for the next level: UpdateClues doesn't force its first
// clue, so an old selection would stay. The zero count keeps that first fill from looking like
// growth.
void DailyChallengeUiModule::OnLevelUnloaded() {
    if (_activeClues) _activeClues->clear();
    _selectedClue = nullptr;
    _cluesCount = 0;
}

void DailyChallengeUiModule::OnCloseButtonClick() {
    auto manager = _deps.Get<DailyChallengeManager>();
    // The play time is handed to the manager before the skip event is sent and before the level is
    // unloaded.
    manager->SetupPlayTime(_deps.Get<app::states::TickableManager>()->GetElapsedTime());
    if (manager->SkipEventState()) manager->SendSkipEvent();
    auto loader = _deps.Get<levels::ILevelLoader>();
    auto flow = _deps.Get<app::states::IScreenFlow>();
    auto machine = _deps.Get<app::states::AppStateMachine>();
    loader->UnloadLevel();
    flow->HideAllScreens(true);
    // The skip state is entered last, after the calls that unload the level and hide the screens,
    // so that hiding can't take away a screen the new state opens.
    machine->Enter<app::states::DailyChallengeSkipState>();
}

}  // namespace tessaline::features::daily_bonus
