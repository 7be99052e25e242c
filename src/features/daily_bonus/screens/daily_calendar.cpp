/*
 * Builds and runs the daily-challenge screens: a month calendar where the player picks a day, a
 * small read-only month that replays a day's result, the skip and win screens after it, and the
 * menu button that opens the calendar. Both calendars share one grid builder and one refresh. The
 * refresh gives the cells their dates and saved states, and the cell matching TargetDateTime
 * reports itself back through CellSelected. In the full calendar that choice sets the date to
 * play; in the small one it starts the replay, which leads to a result screen. Colours must be
 * read before a grid is built, and a grid built before it is refreshed.
 */
#include "features/daily_bonus/screens/daily_calendar.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "app/config/config_providers.hpp"
#include "app/save/user.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/level_play_states.hpp"
#include "app/states/menu_states.hpp"
#include "engine/scene/json_fields.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/scene/until_destroyed.hpp"
#include "engine/tasks/scheduler.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "features/daily_bonus/clues/clue_text.hpp"
#include "features/daily_bonus/daily/daily_challenge_manager.hpp"
#include "features/daily_bonus/screens/daily_texts.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"
#include "screens/controls/template_refs.hpp"
#include "screens/controls/ui_build.hpp"

namespace tessaline::features::daily_bonus {

namespace ub = screens::ui_build;
namespace keys = app::content::screen_keys;
using engine::scene::Color;

namespace {
auto Log() { return foundation::logging::LogManager::GetLogger("DailyChallengeCalendar"); }

// Cell edge and gap. Seven columns span 7 * 124 + 6 * 12 = 940 units, and neighbouring cell
// centres lie 136 apart.
constexpr float kCell = 124;
constexpr float kGap = 12;

// Tolerates null, so callers may pass widgets that have not been built yet. A SceneObject pointer
// picks this overload over the template, which expects a component.
void Shown(engine::scene::SceneObject* o, bool on) {
    if (o) o->SetActive(on);
}
template <class C>
void Shown(C* c, bool on) {
    if (c) c->GetSceneObject().SetActive(on);
}

DateTime FirstOfMonth(const DateTime& d) { return DateTime(d.Year(), d.Month(), 1); }
// Drops the time of day, so dates from different sources can be compared with == and < as whole
// days.
DateTime Day(const DateTime& d) { return DateTime(d.Date().Ticks()); }
}  // namespace

// The keys are the names used in the screen's serialized data; a changed key cuts that colour off
// from its setting.
void CalendarColors::Read(const nlohmann::json& f) {
    using engine::scene::ReadField;
    ReadField(f, "whiteColor", whiteColor);
    ReadField(f, "regularTextColor", regularTextColor);
    ReadField(f, "unavailableTextColor", unavailableTextColor);
    ReadField(f, "skippedTextColor", skippedTextColor);
    ReadField(f, "completedCellColor", completedCellColor);
    ReadField(f, "selectedCellColor", selectedCellColor);
    ReadField(f, "skippedCellColor", skippedCellColor);
    ReadField(f, "skippedOverDueColor", skippedOverDueColor);
    ReadField(f, "checkmarkColor", checkmarkColor);
    ReadField(f, "comingSoonColor", comingSoonColor);
}

// Raises an object above the tutorial overlay by giving it a canvas with its own sorting order, or
// undoes that. takesTaps decides whether the raised object still receives touches. The components
// are created on demand and kept afterwards, so repeated calls do not pile them up.
void HighlightForTutorial(engine::scene::SceneObject& object, bool on, bool takesTaps) {
    // A nested canvas without its own sorting draws with its screen: the component stays, its sorting goes.
    auto* canvas = object.GetComponent<engine::ui::Canvas>();
    // An object that was never raised has nothing to undo and gains no components.
    if (!canvas && !on) return;
    if (!canvas) canvas = &object.AddComponent<engine::ui::Canvas>();
    canvas->overrideSorting = on;
    canvas->sortingOrder = TutorialHighlightOrder;
    auto* group = object.GetComponent<engine::ui::CanvasGroup>();
    // A missing group already lets touches through to the object, so one is added just for the
    // case that must block them: raised and not tappable.
    if (!group && (takesTaps || !on)) return;
    if (!group) group = &object.AddComponent<engine::ui::CanvasGroup>();
    // Switching the highlight off turns raycasts back on whatever takesTaps says. Otherwise a cell
    // raised without taps would stay dead after the tutorial.
    group->blocksRaycasts = !on || takesTaps;
}

// ---- cell

void CalendarCell::HighlightForTutorial(bool on) {
    if (_object) daily_bonus::HighlightForTutorial(*_object, on, false);
}

// Gives a point on the cell's bottom edge for the tutorial to aim at. Left and Right sit a quarter
// of the width in from their side, so on a 124-unit cell 31 units in; other values give the
// middle. An unbuilt cell yields a zero vector.
engine::scene::Vector2 CalendarCell::GetTutorialPoint(TutorialPoint point) const {
    if (!_object) return {};
    const auto& t = _object->GetTransform();
    const auto r = t.GetRect();
    const float x = point == TutorialPoint::Left    ? r.xMin() + r.width * 0.25f
                    : point == TutorialPoint::Right ? r.xMax() - r.width * 0.25f
                                                    : r.center().x;
    return t.TransformPoint({x, r.yMin()});
}

// Keeps pointers to the object and to the colours, so both must outlive the cell. The later state
// changes read the colours through that pointer.
void CalendarCell::Build(engine::scene::SceneObject& object, const CalendarColors& colors) {
    _object = &object;
    _colors = &colors;
    _background = &ub::AddImage(object, colors.whiteColor, 20);
    _button = &object.AddComponent<engine::ui::Button>();
    _button->targetGraphic = _background;
    auto& mark = ub::Placed(object, "Checkmark", {0.5f, 0.5f}, {0, 0}, {58, 58});
    _checkmark = &ub::AddImage(mark, colors.checkmarkColor, 29);
    ub::AddText(ub::Stretched(mark, "Tick"), "OK", 22, Color(1, 1, 1, 1), true);
    // Hides the tick label along with the mark, as the label is its child. Refresh or AnimateWin
    // shows it again.
    mark.SetActive(false);
    _dateText = &ub::AddText(ub::Stretched(object, "Date"), "", 44, colors.regularTextColor, true);
}

// Asks for the object's own active flag rather than its state in the hierarchy, so the count in
// UpdateRewardSprite does not depend on the screen around it being active.
bool CalendarCell::Shown() const { return _object && _object->IsActiveSelf(); }
void CalendarCell::SetShown(bool shown) {
    if (_object) _object->SetActive(shown);
}

// Detaches the click listener and drops the handler, which captures the calendar. Id 0 means no
// listener is attached, so a second call does nothing.
void CalendarCell::Dispose() {
    if (_button && _clickId) _button->onClick.RemoveListener(_clickId);
    _clickId = 0;
    _handler = nullptr;
}

// Rebinds a reused cell to another date. Beyond the last available day the cell turns into an
// inert "coming soon" tile. Otherwise it takes the saved state, or derives one from today. If its
// date is the selected one, it reports itself before returning, so the calendar's CellSelected
// runs inside this call.
void CalendarCell::SetData(const DateTime& date, const DateTime& selectedDate, const DateTime& maxAvailableDate,
                           const DateTime& today, const app::save::DayChallengeData* day, Handler onClick) {
    _dayState = DayChallengeState::Unavailable;
    _selected = false;
    _date = Day(date);
    // Cells are rebound on each refresh; without this the old listener would stay and one tap
    // would report several times.
    Dispose();
    // This early return leaves the handler empty and the state Unavailable. The cell therefore
    // never reports itself as selected, and it keeps the month's trophy from lighting.
    if (_date > Day(maxAvailableDate)) {
        _comingSoon = true;
        _background->color = _colors->comingSoonColor;
        _dateText->SetText("");
        _button->SetInteractable(false);
        _checkmark->GetSceneObject().SetActive(false);
        return;
    }
    _comingSoon = false;
    // Days after today can be inside the window and still not tappable.
    _button->SetInteractable(_cellMode == CellMode::Interactable && _date <= Day(today));
    _handler = std::move(onClick);
    if (_cellMode == CellMode::Interactable) _clickId = _button->onClick.AddListener([this] { OnClick(); });
    // A day without a saved record is Available up to and including today and Unavailable after
    // it. With today on the 10th, an unsaved 10th is Available and an unsaved 11th is not.
    _dayState =
        day ? day->State() : (_date <= Day(today) ? DayChallengeState::Available : DayChallengeState::Unavailable);
    _dateText->SetText(std::to_string(_date.Day()));
    // A replay that was cut short can leave the mark at 0.3 or 0.7 of its size.
    _checkmark->GetSceneObject().GetTransform().SetLocalScale({1, 1, 1});
    Refresh();
    if (_date == Day(selectedDate)) {
        // In the read-only calendar the chosen day is blanked first, so that the replay can reveal
        // its result. In the other calendar the handler is called directly.
        if (_cellMode == CellMode::NotInteractable)
            ResetCell();
        else if (_handler)
            _handler(*this);
    }
}

void CalendarCell::OnClick() {
    if (_handler) _handler(*this);
}

// Repaints from the state and the selection. The tick replaces the day number on completed days.
// Selection overrides the colours but not that choice, so a selected completed day shows a white
// tick on the selection colour.
void CalendarCell::Refresh() {
    // Coming-soon tiles keep the look SetData gave them, and a cell that was never built has no
    // colours to read.
    if (_comingSoon || !_colors) return;
    const bool completed = _dayState == DayChallengeState::Completed;
    _checkmark->GetSceneObject().SetActive(completed);
    _dateText->GetSceneObject().SetActive(!completed);
    if (_selected) {
        _background->color = _colors->selectedCellColor;
        _dateText->color = _colors->whiteColor;
        _checkmark->color = _colors->whiteColor;
        return;
    }
    switch (_dayState) {
        case DayChallengeState::Unavailable:
            _dateText->color = _colors->unavailableTextColor;
            _background->color = _colors->whiteColor;
            break;
        case DayChallengeState::Available:
            _dateText->color = _colors->regularTextColor;
            _background->color = _colors->whiteColor;
            break;
        case DayChallengeState::Skipped:
            _dateText->color = _colors->skippedTextColor;
            _background->color = _colors->skippedCellColor;
            break;
        case DayChallengeState::Completed:
            _checkmark->color = _colors->checkmarkColor;
            _background->color = _colors->completedCellColor;
            break;
    }
}

// Wipes the cell to a plain white tile and then reports it. The handler comes last because in the
// small calendar it sets off the replay that fills the tile again.
void CalendarCell::ResetCell() {
    _checkmark->GetSceneObject().SetActive(false);
    _dateText->GetSceneObject().SetActive(false);
    _background->color = _colors->whiteColor;
    if (_handler) _handler(*this);
}

// Plays the change from the blank tile to its result. A skipped day shows its number on the
// overdue colour, then dims the text, then settles the background, with one SkipAnimationDuration
// between steps. A completed day grows its tick in three steps over WinAnimationDuration.
// Durations are in seconds and Delay is given milliseconds. Other states change nothing on screen.
engine::tasks::Task<void> CalendarCell::AnimateWin(DayChallengeState state, engine::tasks::CancellationToken token) {
    if (state == DayChallengeState::Skipped) {
        _dateText->GetSceneObject().SetActive(true);
        _dateText->color = _colors->regularTextColor;
        _background->color = _colors->skippedOverDueColor;
        co_await engine::tasks::Delay(static_cast<int>(SkipAnimationDuration * 1000), token);
        _dateText->color = _colors->skippedTextColor;
        co_await engine::tasks::Delay(static_cast<int>(SkipAnimationDuration * 1000), token);
        _background->color = _colors->skippedCellColor;
    } else if (state == DayChallengeState::Completed) {
        _checkmark->GetSceneObject().SetActive(true);
        // The tick jumps from 0.3 to 0.7 to full size, half the duration apart. The background
        // turns to the completed colour with the last step.
        _checkmark->GetSceneObject().GetTransform().SetLocalScale({0.3f, 0.3f, 1});
        co_await engine::tasks::Delay(static_cast<int>(WinAnimationDuration * 1000 / 2), token);
        _checkmark->GetSceneObject().GetTransform().SetLocalScale({0.7f, 0.7f, 1});
        co_await engine::tasks::Delay(static_cast<int>(WinAnimationDuration * 1000 / 2), token);
        _checkmark->GetSceneObject().GetTransform().SetLocalScale({1, 1, 1});
        _checkmark->color = _colors->checkmarkColor;
        _background->color = _colors->completedCellColor;
    }
    // Set last, so the cell counts with this state when the caller updates the trophy afterwards.
    _dayState = state;
}

// ---- base calendar

void DailyChallengeBaseCalendar::Inject(Dependencies deps) {
    // The argument is moved from here, so the base class is served from the member.
    _deps = std::move(deps);
    UIScreen::Inject(_deps.Get<foundation::ui_core::IUiService>());
}

// The widgets copy their colours when Awake builds them, so these fields have to be read before
// that.
void DailyChallengeBaseCalendar::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    UIScreen::Deserialize(fields, ctx);
    _colors.Read(fields);
}

void DailyChallengeBaseCalendar::Awake() {
    UIScreen::Awake();
    _panel = GetSceneObject().Find("Panel");
    // A template without a panel gets a full-size one. The derived Awake methods dereference
    // _panel without checking it.
    if (!_panel) _panel = &ub::Stretched(GetSceneObject(), "Panel");
}

DateTime DailyChallengeBaseCalendar::LocalToday() const {
    return Day(_deps.Get<DailyChallengeManager>()->LocalToday());
}

// Lays out title, trophy, weekday row and cells, all measured from top. With top at -240 the
// trophy sits at -390, the weekdays at -540 and the first row of days at -620. The cells are
// created at the origin; BaseRefresh places them, since their position depends on the month.
void DailyChallengeBaseCalendar::BuildMonth(engine::scene::SceneObject& parent, float top) {
    auto& title = ub::Placed(parent, "Title", {0.5f, 1}, {0, top}, {700, 90});
    _dateText = &ub::AddText(title, "", 64, _colors.regularTextColor, true);

    auto& trophy = ub::Placed(parent, "Trophy", {0.5f, 1}, {0, top - 150}, {150, 150});
    _trophy = &ub::AddImage(trophy, _colors.unavailableTextColor, 75);
    _trophyText = &ub::AddText(ub::Stretched(trophy, "Initial"), "", 64, Color(1, 1, 1, 1), true);

    const float gridWidth = 7 * kCell + 6 * kGap;
    // Centre of the first column: -470 + 62 = -408. The seventh column then lands at +408, so the
    // grid is symmetric about the anchor.
    const float left = -gridWidth / 2 + kCell / 2;
    const float gridTop = top - 300;
    // Sunday comes first, matching the weekday number that BaseRefresh uses as column offset.
    static const char* const weekdays[] = {"weekday_sun", "weekday_mon", "weekday_tue", "weekday_wed",
                                           "weekday_thu", "weekday_fri", "weekday_sat"};
    for (int i = 0; i < 7; ++i) {
        auto& w = ub::Placed(parent, std::string("Weekday") + std::to_string(i), {0.5f, 1},
                             {left + i * (kCell + kGap), gridTop}, {kCell, 50});
        ub::AddText(w, clue_text::Lookup(weekdays[i]), 30, _colors.unavailableTextColor, true);
    }
    _placeholders.clear();
    // Six are enough, as a month can have at most six empty columns before its first day, when it
    // starts on a Saturday. The first one also fixes the height of the top row for BaseRefresh.
    for (int i = 0; i < 6; ++i) {
        auto& p = ub::Placed(parent, "Placeholder" + std::to_string(i), {0.5f, 1},
                             {left + i * (kCell + kGap), gridTop - 80}, {kCell, kCell});
        _placeholders.push_back(&p);
    }
    for (int i = 0; i < CellCount; ++i) {
        auto& object = ub::Placed(parent, "Cell" + std::to_string(i + 1), {0.5f, 1}, {0, 0}, {kCell, kCell});
        _cells[static_cast<std::size_t>(i)].Build(object, _colors);
    }
}

// Returns a reference, so the fallback for a missing label has to be a static string that outlives
// the call.
const std::string& DailyChallengeBaseCalendar::TitleText() const {
    static const std::string none;
    return _dateText ? _dateText->GetText() : none;
}

void DailyChallengeBaseCalendar::Refresh() { BaseRefresh(); }

// Redraws the month of TargetDateTime from the save data. The cells are created once and reused:
// days past the month's end are hidden, the rest are moved and rebound. The selected cell calls
// CellSelected from inside the loop. That may assign TargetDateTime, but to the same day, so the
// remaining cells still compare against the right date.
void DailyChallengeBaseCalendar::BaseRefresh() {
    auto manager = _deps.Get<DailyChallengeManager>();
    auto& data = _deps.Get<app::save::User>()->DailyChallengeData();
    if (_dateText)
        _dateText->SetText(
            fmt::format("{0} {1}", daily_texts::MonthName(TargetDateTime.Month()), TargetDateTime.Year()));
    const DateTime first = FirstOfMonth(TargetDateTime);
    // Number of empty columns before the 1st: 0 for a Sunday, 3 for a Wednesday.
    const int offset = static_cast<int>(first.GetDayOfWeek());
    for (int i = 0; i < static_cast<int>(_placeholders.size()); ++i) Shown(_placeholders[i], i < offset);
    const int days = DateTime::DaysInMonth(first.Year(), first.Month());
    const float gridWidth = 7 * kCell + 6 * kGap;
    const float left = -gridWidth / 2 + kCell / 2;
    // The vertical spacing: wider for the short months, which need fewer rows.
    const float vertical = days < 30 ? 27 : 15;
    // Read back from the first placeholder, so the height chosen in BuildMonth is not needed here.
    const float gridTop = _placeholders.empty() ? 0 : _placeholders.front()->GetTransform().GetAnchoredPosition().y;
    // Without an end date a default DateTime serves as the last available day, and later dates
    // become coming-soon tiles.
    const DateTime end = data.EndDate() ? Day(*data.EndDate()) : DateTime();
    const DateTime today = LocalToday();
    // The cells are about to get other dates, so the old selection no longer means anything. A
    // month with no matching available day leaves this null.
    _selectedCell = nullptr;
    for (int i = 0; i < CellCount; ++i) {
        auto& cell = _cells[static_cast<std::size_t>(i)];
        if (i >= days) {
            cell.SetShown(false);
            continue;
        }
        cell.SetShown(true);
        // Slots count from the top left, including the empty ones. For a month starting on a
        // Wednesday the 1st is slot 3, at x = -408 + 3 * 136 = 0. The 5th is slot 7, so it opens
        // the second row, 124 + 15 = 139 units lower. A 31-day month starting on a Saturday
        // reaches 37 slots and needs a sixth row.
        const int slot = offset + i;
        cell.Object()->GetTransform().SetAnchoredPosition(
            {left + (slot % 7) * (kCell + kGap), gridTop - (slot / 7) * (kCell + vertical)});
        const DateTime date = first.AddDays(i);
        // The mode goes in before the data, because SetData decides by it whether the cell takes
        // taps and how it reports its selection.
        cell.Init(_mode);
        cell.SetData(date, TargetDateTime, end, today, data.TryGetDayData(date),
                     [this](CalendarCell& c) { CellSelected(c); });
    }
    (void)manager;
    // Runs after the loop, since it counts the visible cells and their new states.
    UpdateRewardSprite();
}

// Lights the trophy when all visible days are completed: 30 of 30 lights it, 29 of 30 does not.
// Hidden cells are left out, so the cells must already be set for the current month.
void DailyChallengeBaseCalendar::UpdateRewardSprite() {
    int shown = 0, completed = 0;
    for (auto& cell : _cells) {
        if (!cell.Shown()) continue;
        ++shown;
        if (cell.GetDayState() == DayChallengeState::Completed) ++completed;
    }
    // Before a grid is filled both counts may be 0, and equality alone would light the trophy.
    _trophyLit = shown > 0 && shown == completed;
    if (_trophy) _trophy->color = _trophyLit ? Color(0.96f, 0.75f, 0.2f, 1) : _colors.unavailableTextColor;
    if (_trophyText) {
        const std::string month = daily_texts::MonthName(TargetDateTime.Month());
        _trophyText->SetText(month.empty() ? "" : clue_text::UpperCase(month.substr(0, 1)));
    }
}

// ---- full calendar

void DailyChallengeCalendar::Awake() {
    DailyChallengeBaseCalendar::Awake();
    auto& p = *_panel;
    ub::AddImage(ub::Stretched(p, "Background"), Color(0.96f, 0.97f, 0.99f, 1));
    auto& head = ub::Placed(p, "Heading", {0.5f, 1}, {0, -120}, {900, 80});
    ub::AddText(head, clue_text::Lookup("Daily Challenge"), 56, _colors.selectedCellColor, true);
    // The month title and the two arrow buttons share the height -240, so the arrows flank the
    // title; a change to one needs the other.
    BuildMonth(p, -240);
    _prevButton = &ub::AddButton(ub::Placed(p, "PrevButton", {0.5f, 1}, {-420, -240}, {110, 110}), "<",
                                 _colors.whiteColor, _colors.selectedCellColor, 56);
    _nextButton = &ub::AddButton(ub::Placed(p, "NextButton", {0.5f, 1}, {420, -240}, {110, 110}), ">",
                                 _colors.whiteColor, _colors.selectedCellColor, 56);
    _closeButton = &ub::AddButton(ub::Placed(p, "CloseButton", {1, 1}, {-90, -110}, {110, 110}), "X",
                                  _colors.whiteColor, _colors.regularTextColor, 48);
    // Four buttons are stacked on the same spot, and RefreshStartButton shows the one that fits
    // the state. The last two are labels in the shape of buttons and take no taps.
    auto placeStart = [&](const char* name, const std::string& label, Color fill) -> engine::ui::Button& {
        return ub::AddButton(ub::Placed(p, name, {0.5f, 0}, {0, 260}, {760, 170}), label, fill, Color(1, 1, 1, 1), 60);
    };
    _startDailyButton = &placeStart("StartDailyButton", clue_text::Lookup("Play"), _colors.selectedCellColor);
    _startDailyRewardButton =
        &placeStart("StartDailyRewardButton", clue_text::Lookup("Play with a video"), _colors.selectedCellColor);
    _dailyCompletedButton = &placeStart("DailyCompletedButton", clue_text::Lookup("Completed"), _colors.checkmarkColor);
    _comingSoonButton = &placeStart("ComingSoonButton", clue_text::Lookup("Coming soon"), _colors.unavailableTextColor);
    _dailyCompletedButton->SetInteractable(false);
    _comingSoonButton->SetInteractable(false);
}

// Prepares one opening. The reward flag and _dummyDateTime must be set before GetTargetDate and
// Refresh use them, and the loaded signal goes out last so that listeners find a filled month.
void DailyChallengeCalendar::OnShow() {
    _starting = false;
    _prevBinding.Bind(_prevButton, *this, [this] { OnGoToPrevMonth(); });
    _nextBinding.Bind(_nextButton, *this, [this] { OnGoToNextMonth(); });
    _startBinding.Bind(_startDailyButton, *this, [this] { OnStartButtonClicked(); });
    _startRewardBinding.Bind(_startDailyRewardButton, *this, [this] { OnStartButtonClicked(); });
    _closeBinding.Bind(_closeButton, *this, [this] { OnCloseButtonClick(); });
    auto manager = _deps.Get<DailyChallengeManager>();
    // Read once per opening, so the start button shown and the path taken on a tap agree.
    _rewardedStart = manager->IsRewardedStart();
    const auto end = _deps.Get<app::save::User>()->DailyChallengeData().EndDate();
    // First day of the month after the window's end, or after today if there is no end: an end on
    // 20 March gives 1 April. GetTargetDate falls back to it once the window is over.
    _dummyDateTime = FirstOfMonth((end ? Day(*end) : LocalToday()).AddMonths(1));
    TargetDateTime = GetTargetDate();
    Refresh();
    _deps.Get<engine::signals::SignalBus>()->Fire(app::signals::DailyChallengeSignals::CalendarDialogLoaded{
        engine::scene::ObjectPtr<engine::scene::Component>(this)});
    // The calendar tutorial's first step is this opening.
    if (manager->IsDailyTutorialAvailable(app::save::TutorialType::DailyChallengeMenu)) {
        manager->GetDailyChallengeAnalytics().SendTutorialStep(1, 0);
        _deps.Get<app::states::IScreenFlow>()->ShowScreen<keys::DailyChallengeMenuTutorial>(true);
    }
    // Opening and closing are reported only once the menu tutorial has been passed; until then the
    // tutorial step above stands for the opening.
    if (manager->User().DailyChallengeData().IsTutorialPassed(app::save::TutorialType::DailyChallengeMenu))
        manager->GetDailyChallengeAnalytics().SendCalendarShow();
}

// Undoes what OnShow and the tutorial attached. A tutorial can end with the screen closing, so the
// highlights and extra start listeners are cleared here as well.
void DailyChallengeCalendar::OnHide() {
    for (auto& cell : _cells) {
        cell.Dispose();
        cell.HighlightForTutorial(false);
    }
    for (auto& [button, id] : _soloListeners) {
        button->onClick.RemoveListener(id);
        // takesTaps has no effect when switching off; see HighlightForTutorial.
        daily_bonus::HighlightForTutorial(button->GetSceneObject(), false, true);
    }
    _soloListeners.clear();
    if (_trophy) daily_bonus::HighlightForTutorial(_trophy->GetSceneObject(), false, false);
    _prevBinding.Unbind();
    _nextBinding.Unbind();
    _startBinding.Unbind();
    _startRewardBinding.Unbind();
    _closeBinding.Unbind();
}

bool DailyChallengeCalendar::SkippedOrAvailable(const DateTime& date) const {
    const auto state = _deps.Get<DailyChallengeManager>()->GetChallengeState(date);
    return state == DayChallengeState::Skipped || state == DayChallengeState::Available;
}

// Picks the day to open on: the latest skipped or available day of the month, searching backwards
// from today. If today is the 14th, the 14th and 13th are completed and the 12th was skipped, it
// returns the 12th. If nothing is left to play, it returns the starting day itself.
DateTime DailyChallengeCalendar::GetTargetDate() const {
    auto manager = _deps.Get<DailyChallengeManager>();
    const auto& data = manager->User().DailyChallengeData();
    const auto end = data.EndDate();
    const DateTime today = LocalToday();
    DateTime base = Day(manager->GetToday());
    // The years are compared too, so a window that ended in December is over in January.
    if (data.AllChallengesCompleted() && end &&
        std::make_pair(end->Year(), end->Month()) < std::make_pair(today.Year(), today.Month()))
        base = _dummyDateTime;
    for (DateTime day = base;; day = day.AddDays(-1)) {
        if (day.Month() != base.Month() || day.Year() != base.Year()) return base;
        if (SkippedOrAvailable(day)) return day;
        // The search ends at the 1st and never enters the previous month.
        if (day.Day() == 1) return base;
    }
}

// Steps back one month and compares whole days with the start. With a start of 10 March, a target
// of 15 April becomes 15 March and the arrow shows. Without a start date it stays hidden.
bool DailyChallengeCalendar::PrevShown() const {
    const auto start = _deps.Get<app::save::User>()->DailyChallengeData().StartDate();
    return start && TargetDateTime.AddMonths(-1) >= Day(*start);
}

// Shows the arrow once the next month has begun: from a target in March, as of 1 April local time.
bool DailyChallengeCalendar::NextShown() const { return FirstOfMonth(TargetDateTime).AddMonths(1) <= LocalToday(); }

// The coming-soon state must be set before BaseRefresh. If a day gets selected there, CellSelected
// replaces it with that day's own state, so old days can still be played after the window ends. In
// a month beyond the window no cell reports itself and the coming-soon button remains.
void DailyChallengeCalendar::Refresh() {
    Shown(_prevButton, PrevShown());
    Shown(_nextButton, NextShown());
    const auto end = _deps.Get<app::save::User>()->DailyChallengeData().EndDate();
    // Over from the local midnight after the last day.
    if (end && LocalToday() > Day(*end)) RefreshStartButton(CalendarButtonState::ComingSoon);
    BaseRefresh();
}

// Called for a tap and also from within BaseRefresh for the preselected day. It stores the cell's
// date in TargetDateTime, which is the date StartDailyChallenge plays.
void DailyChallengeCalendar::CellSelected(CalendarCell& cell) {
    if (_selectedCell && _selectedCell != &cell) _selectedCell->Select(false);
    cell.Select(true);
    _selectedCell = &cell;
    TargetDateTime = cell.Date();
    const auto state = cell.GetDayState();
    // Skipped days can be played like available ones.
    RefreshStartButton(state == DayChallengeState::Available || state == DayChallengeState::Skipped
                           ? CalendarButtonState::Enabled
                           : CalendarButtonState::DailyCompleted);
}

// The state is kept as well as shown, because OnStartButtonClicked checks it before starting.
void DailyChallengeCalendar::RefreshStartButton(CalendarButtonState state) {
    _buttonState = state;
    Shown(_startDailyButton, state == CalendarButtonState::Enabled && !_rewardedStart);
    Shown(_startDailyRewardButton, state == CalendarButtonState::Enabled && _rewardedStart);
    Shown(_dailyCompletedButton, state == CalendarButtonState::DailyCompleted);
    Shown(_comingSoonButton, state == CalendarButtonState::ComingSoon);
}

// During the tutorial the trophy is painted gold whether or not it has been earned. Switching off
// recalculates its real colour from the cells. The start and close buttons are locked meanwhile.
void DailyChallengeCalendar::HighlightReward(bool on) {
    if (_trophy) {
        daily_bonus::HighlightForTutorial(_trophy->GetSceneObject(), on, false);
        if (on)
            _trophy->color = Color(0.96f, 0.75f, 0.2f, 1);
        else
            UpdateRewardSprite();
    }
    for (auto* b : {_startDailyButton, _startDailyRewardButton, _closeButton})
        if (b) b->SetInteractable(!on);
}

// Leaves the start button as the one thing to tap: cells lose their listeners and closing is
// locked. The normal start binding stays, so a tap both starts the challenge and runs onClick.
void DailyChallengeCalendar::SoloStartButton(std::function<void()> onClick) {
    for (auto& cell : _cells) cell.Dispose();
    if (_closeButton) _closeButton->SetInteractable(false);
    // Both start buttons get the listener, since the reward flag decides which is visible. They
    // share one callback through this pointer.
    auto shared = std::make_shared<std::function<void()>>(std::move(onClick));
    for (auto* b : {_startDailyButton, _startDailyRewardButton}) {
        if (!b) continue;
        daily_bonus::HighlightForTutorial(b->GetSceneObject(), true, true);
        // The id is kept with its button so that OnHide can remove the listener.
        _soloListeners.emplace_back(b, b->onClick.AddListener([shared] {
            if (*shared) (*shared)();
        }));
    }
}

// Checks both start buttons because at most one is visible. Returns nothing when neither is, as on
// a completed day.
std::optional<engine::scene::Vector2> DailyChallengeCalendar::StartButtonPoint() const {
    for (auto* b : {_startDailyButton, _startDailyRewardButton})
        if (b && b->GetSceneObject().IsActiveInHierarchy()) {
            // Right of the label, which the hand would cover.
            const auto& t = b->GetSceneObject().GetTransform();
            const auto r = t.GetRect();
            // On the 760-unit button this is about 593 units from the left edge, at mid height.
            return t.TransformPoint({r.xMin() + r.width * 0.78f, r.center().y});
        }
    return std::nullopt;
}

engine::scene::Vector2 DailyChallengeCalendar::RewardPoint() const {
    if (!_trophy) return {};
    const auto& t = _trophy->GetSceneObject().GetTransform();
    const auto r = t.GetRect();
    return t.TransformPoint({r.center().x, r.yMin()});
}

void DailyChallengeCalendar::OnGoToPrevMonth() {
    TargetDateTime = TargetDateTime.AddMonths(-1);
    Refresh();
}

// Finds the last playable day of a month, searching back from its end and passing over future
// days. If today is 10 April, the 10th and 9th are completed and the 8th is available, it returns
// the 8th. With nothing playable it stops at the 1st.
DateTime DailyChallengeCalendar::GetLastAvailableDateInMonth(const DateTime& date) const {
    const DateTime first = FirstOfMonth(date);
    DateTime day = first.AddDays(DateTime::DaysInMonth(first.Year(), first.Month()) - 1);
    const DateTime today = Day(_deps.Get<DailyChallengeManager>()->GetToday());
    while (day > first && (day > today || !SkippedOrAvailable(day))) day = day.AddDays(-1);
    return day;
}

void DailyChallengeCalendar::OnGoToNextMonth() {
    // The next month may be the current one, where the same day number could still lie in the
    // future, so the day is looked up instead of kept.
    TargetDateTime = GetLastAvailableDateInMonth(TargetDateTime.AddMonths(1));
    Refresh();
}

void DailyChallengeCalendar::OnStartButtonClicked() {
    // The flag stops a second tap from starting a second run while an ad is awaited. It is cleared
    // when the reward is not granted and on the next OnShow.
    if (_starting || _buttonState != CalendarButtonState::Enabled) return;
    _starting = true;
    if (_rewardedStart) {
        // The task uses the screen's members after its wait, so it is bound to the screen's
        // lifetime.
        engine::scene::UntilDestroyed(*this, ShowRewardedAd()).Forget();
        return;
    }
    StartDailyChallenge();
}

// Starts the challenge only if the video was rewarded. The ignore key is written before the ad,
// and the matching signal is fired after it whatever the result.
engine::tasks::Task<void> DailyChallengeCalendar::ShowRewardedAd() {
    _deps.Get<platform::storage::IKeyValueStore>()->SetInt(DailyChallengeManager::IgnoreKey, 1);
    auto ads = _deps.Get<app::ports::ads::AdsServiceDecorator>();
    auto shown = ads->ShowRewardedVideoAsync(RewardedPlacement, false);
    const bool rewarded = co_await std::move(shown);
    _deps.Get<engine::signals::SignalBus>()->Fire<app::signals::GameplaySignal::IgnoreForceMainMenu>();
    if (rewarded) {
        StartDailyChallenge();
    } else {
        // Cleared so the player can press start again after a failed or aborted ad.
        _starting = false;
        ads->ShowNoInternetConnectionPopupForRewardCheck();
    }
}

// Leaves the calendar for the level. The choices that depend on this opening are taken into locals
// first, before the screens are hidden and the state changes.
void DailyChallengeCalendar::StartDailyChallenge() {
    auto manager = _deps.Get<DailyChallengeManager>();
    auto ads = _deps.Get<app::ports::ads::AdsServiceDecorator>();
    const bool rewarded = _rewardedStart;
    const bool tutorialPassed =
        manager->User().DailyChallengeData().IsTutorialPassed(app::save::TutorialType::DailyChallengeMenu);
    // No interstitial follows a rewarded video. Otherwise it is shown once the tutorial has been
    // passed; before that, the config decides.
    const bool interstitial =
        !rewarded &&
        (tutorialPassed ||
         _deps.Get<app::config::DailySettingsConfigProvider>()->GetConfigInstance().FirstDailyInterstitialEnable());
    auto levelAnalytics = _deps.Get<app::ports::analytics::IAnalyticsByLevelTypeService>();
    // Stored before the state is entered. The small calendar and the result screens read the date
    // from the manager later, not from this screen.
    manager->SetSelectedDate(TargetDateTime);
    _deps.Get<app::states::IScreenFlow>()->HideAllScreens(false);
    _deps.Get<app::states::AppStateMachine>()->Enter<app::states::DailyChallengeState>();
    levelAnalytics->StartLevelEvent(app::ports::analytics::StartLevelPlacement::Calendar);
    if (tutorialPassed) manager->GetDailyChallengeAnalytics().SendCalendarAction(PlayAction);
    if (interstitial) {
        // The service is passed as a parameter rather than captured. The lambda object is gone
        // after this statement, and a coroutine's captures live in the lambda, whereas its
        // parameters are kept in its own frame.
        [](std::shared_ptr<app::ports::ads::AdsServiceDecorator> a) -> engine::tasks::Task<void> {
            (void)co_await a->ShowInterstitialAsync(app::ports::ads::InterstitialPlacement::DailyStart, false);
        }(ads)
                                                                           .Forget();
    }
}

void DailyChallengeCalendar::OnCloseButtonClick() {
    auto manager = _deps.Get<DailyChallengeManager>();
    if (manager->User().DailyChallengeData().IsTutorialPassed(app::save::TutorialType::DailyChallengeMenu))
        manager->GetDailyChallengeAnalytics().SendCalendarAction(CloseAction);
    Hide(true);
}

// ---- mini calendar

void DailyChallengeCalendarMini::Awake() {
    DailyChallengeBaseCalendar::Awake();
    // Set before the first refresh, which hands the mode to the cells. It turns off taps and makes
    // the chosen day start out blank.
    _mode = CalendarCell::CellMode::NotInteractable;
    auto& p = *_panel;
    ub::AddImage(ub::Stretched(p, "Background"), Color(0.96f, 0.97f, 0.99f, 1));
    BuildMonth(p, -260);
}

// Setting the played date and refreshing is enough to start the replay: the matching cell blanks
// itself and calls CellSelected.
void DailyChallengeCalendarMini::OnShow() {
    TargetDateTime = Day(_deps.Get<DailyChallengeManager>()->SelectedChallengeDate());
    Refresh();
}

// Cancelling the flow keeps a replay in progress from opening a result screen after this one has
// closed.
void DailyChallengeCalendarMini::OnHide() {
    for (auto& cell : _cells) cell.Dispose();
    if (_flow) _flow->Cancel();
}

// Starts the replay for the day just played. The result is taken from the manager for that date,
// and a running replay is cancelled before its token source is replaced.
void DailyChallengeCalendarMini::CellSelected(CalendarCell& cell) {
    _selectedCell = &cell;
    if (cell.Date() != Day(TargetDateTime)) {
        foundation::logging::LogError(Log(), "Date times of won level in cell and manager aren't equal!");
        return;
    }
    _dayChallengeState = _deps.Get<DailyChallengeManager>()->GetChallengeState(TargetDateTime);
    if (_flow) _flow->Cancel();
    _flow.emplace();
    engine::scene::UntilDestroyed(*this, Replay(_dayChallengeState)).Forget();
}

// Runs animation, signal, trophy, pause and result screen in that order. A skipped day leads to
// the skip screen and a completed one to the win screen; other states open nothing.
engine::tasks::Task<void> DailyChallengeCalendarMini::Replay(DayChallengeState state) {
    // Taken at the start, since a later selection replaces _flow while this task may still be
    // waiting.
    const auto token = _flow->Token();
    // CellSelected is reached from inside BaseRefresh's loop. Waiting a frame lets the remaining
    // cells and the trophy be set before the animation begins.
    co_await engine::tasks::NextFrame(token);
    if (_selectedCell) co_await _selectedCell->AnimateWin(state, token);
    _deps.Get<engine::signals::SignalBus>()->Fire<app::signals::DailyChallengeSignals::CompleteAnimation>();
    // AnimateWin has stored the final state by now, so a day that completes the month lights the
    // trophy here.
    UpdateRewardSprite();
    co_await engine::tasks::Delay(static_cast<int>(EndFlowDuration * 1000), token);
    auto flow = _deps.Get<app::states::IScreenFlow>();
    if (state == DayChallengeState::Skipped) flow->ShowScreen<keys::DailyChallengeSkipScreen>(true);
    if (state == DayChallengeState::Completed) flow->ShowScreen<keys::DailyChallengeWinScreen>(true);
}

// ---- result screens

void DailyChallengeResultScreen::Inject(Dependencies deps) {
    _deps = std::move(deps);
    UIScreen::Inject(_deps.Get<foundation::ui_core::IUiService>());
}

// Builds the card shared by the result screens that derive from this one; they supply the accent
// colour and the text. The description stays empty until OnShow, when the played date is read.
void DailyChallengeResultScreen::Awake() {
    UIScreen::Awake();
    auto* panel = GetSceneObject().Find("Panel");
    if (!panel) panel = &ub::Stretched(GetSceneObject(), "Panel");
    auto& card = ub::Placed(*panel, "Card", {0.5f, 0.36f}, {0, 0}, {900, 420});
    ub::AddImage(card, Color(1, 1, 1, 1), 40);
    _description =
        &ub::AddText(ub::Placed(card, "Description", {0.5f, 0.5f}, {0, 60}, {820, 260}), "", 60, Accent(), true);
    _description->SetWrap(true);
    _continueButton = &ub::AddButton(ub::Placed(*panel, "ContinueButton", {0.5f, 0}, {0, 220}, {760, 170}),
                                     clue_text::Lookup("Continue"), Accent(), Color(1, 1, 1, 1), 60);
}

std::string DailyChallengeResultScreen::Description() const { return _description ? _description->GetText() : ""; }

void DailyChallengeResultScreen::OnShow() {
    _leaving = false;
    if (_description) _description->SetText(DescriptionText());
    _continueBinding.Bind(_continueButton, *this, [this] {
        // Leaving waits for an ad, so further taps in the meantime must not start a second exit.
        if (_leaving) return;
        _leaving = true;
        GoToMainMenu().Forget();
    });
}

void DailyChallengeResultScreen::OnHide() { _continueBinding.Unbind(); }

engine::tasks::Task<void> DailyChallengeResultScreen::GoToMainMenu() {
    // Runs on the services alone: the screen goes while it waits.
    auto manager = _deps.Get<DailyChallengeManager>();
    auto ads = _deps.Get<app::ports::ads::AdsServiceDecorator>();
    auto flow = _deps.Get<app::states::IScreenFlow>();
    auto machine = _deps.Get<app::states::AppStateMachine>();
    auto loader = _deps.Get<levels::ILevelLoader>();
    // A member call, so it is made before the wait, after which the screen may no longer exist.
    const bool unload = UnloadsLevel();
    {
        // The level index is sent one higher, so index 0 goes out as 1. The ad's result is
        // ignored: the way to the menu is the same with or without it.
        auto shown = ads->ShowInterstitialAsync(app::ports::ads::InterstitialPlacement::ResultMainDaily,
                                                manager->ActualLevelId(), manager->ActualLevelIndex() + 1);
        (void)co_await std::move(shown);
    }
    flow->HideAllScreens(false);
    // The level is unloaded after the screens are hidden and before the menu state is entered.
    if (unload) loader->UnloadLevel();
    machine->Enter<app::states::MainMenuState>();
}

// Puts the day before the month, for example "5 March", with the looked-up message on the next
// line.
std::string DailyChallengeSkipScreen::DescriptionText() const {
    const auto& date = _deps.Get<DailyChallengeManager>()->SelectedChallengeDate();
    return fmt::format("{0} {1} \n{2}", date.Day(), daily_texts::MonthName(date.Month()),
                       clue_text::Lookup(DescriptionKey));
}
Color DailyChallengeSkipScreen::Accent() const { return Color(0.75f, 0.36f, 0.3f, 1); }

// ---- win screen

void DailyChallengeWinScreen::Inject(Dependencies deps) {
    _deps = std::move(deps);
    UIScreen::Inject(_deps.Get<foundation::ui_core::IUiService>());
}

// Resolves the widgets from the template instead of building them. The references can be empty, so
// the code below checks most of them before use. The sound is optional.
void DailyChallengeWinScreen::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) {
    UIScreen::Deserialize(fields, ctx);
    using screens::RefComponent;
    using screens::RefObject;
    continueButton = RefComponent<engine::ui::Button>(fields, "continueButton", ctx);
    levelText = RefComponent<engine::ui::Text>(fields, "levelText", ctx);
    scoreView = RefComponent<game::presentation::ScoreView>(fields, "scoreView", ctx);
    confetti = RefObject(fields, "confetti", ctx);
    animation = RefComponent<engine::anim::AnimationComponent>(fields, "animation", ctx);
    if (auto it = fields.find("winSfx"); it != fields.end()) winSfx = app::device::AudioClipReference::FromJson(*it);
}

// Russian puts the day first, "5 March" in its own words; other languages get the month first,
// "March 5". Both parts are set in bold, with the title on the line below.
std::string DailyChallengeWinScreen::FormatLevelText() const {
    const auto& date = _deps.Get<DailyChallengeManager>()->SelectedChallengeDate();
    const std::string month = daily_texts::MonthName(date.Month());
    std::string text = daily_texts::CurrentLanguageIsRussian()
                           ? fmt::format("<b>{0}</b> <b>{1}</b>", date.Day(), month)
                           : fmt::format("<b>{0}</b> <b>{1}</b>", month, date.Day());
    return text + "\n " + clue_text::Lookup(DailyChallengeTitleTranslationID);
}

void DailyChallengeWinScreen::PlayWinSfx() {
    if (!winSfx.Id().empty()) _deps.Get<app::device::IAudioService>()->PlaySfx(winSfx);
}

void DailyChallengeWinScreen::Awake() {
    UIScreen::Awake();
    // Filled before the fade-in shows them (OnShow runs after the fade).
    FillViews();
}

// Fills the date and the score table and returns whether scoring is enabled, which OnShow needs to
// choose its clip. It runs in Awake and again in OnShow, so it must stay repeatable.
bool DailyChallengeWinScreen::FillViews() {
    screens::SetActive(confetti, true);
    if (auto* label = levelText.Get()) label->SetText(FormatLevelText());
    const bool scoreOn = _deps.Get<app::config::ScoreAndComboConfigProvider>()->GetConfigInstance().Enable();
    if (auto* table = scoreView.Get()) {
        // The table is connected to the score service only when scoring is on; otherwise it is
        // just hidden.
        if (scoreOn) table->Initialize(_deps.Get<app::ports::score::IScoreService>());
        table->GetSceneObject().SetActive(scoreOn);
    }
    return scoreOn;
}

void DailyChallengeWinScreen::OnShow() {
    _leaving = false;
    const bool scoreOn = FillViews();
    PlayWinSfx();
    _continueBinding.Bind(continueButton.Get(), *this, [this] {
        if (_leaving) return;
        _leaving = true;
        GoToMainMenu().Forget();
    });
    // The opening clip has to match the layout: one includes the score table, the other does not.
    _openingClip = scoreOn ? ScoreShowClip : ShowClip;
    if (auto* clips = animation.Get()) clips->Play(_openingClip);
}

void DailyChallengeWinScreen::OnHide() { _continueBinding.Unbind(); }

// Same way out as DailyChallengeResultScreen::GoToMainMenu, but without unloading a level. Nothing
// after the wait may touch a member.
engine::tasks::Task<void> DailyChallengeWinScreen::GoToMainMenu() {
    // Runs on the services alone: the screen goes while it waits.
    auto manager = _deps.Get<DailyChallengeManager>();
    auto ads = _deps.Get<app::ports::ads::AdsServiceDecorator>();
    auto flow = _deps.Get<app::states::IScreenFlow>();
    auto machine = _deps.Get<app::states::AppStateMachine>();
    {
        auto shown = ads->ShowInterstitialAsync(app::ports::ads::InterstitialPlacement::ResultMainDaily,
                                                manager->ActualLevelId(), manager->ActualLevelIndex() + 1);
        (void)co_await std::move(shown);
    }
    flow->HideAllScreens(false);
    machine->Enter<app::states::MainMenuState>();
}

// ---- main-menu button

void DailyChallengeButton::OnEnable() {
    _binding.Bind(GetSceneObject().GetComponent<engine::ui::Button>(), *this, [this] { OnClick(); });
}

void DailyChallengeButton::OnDisable() { _binding.Unbind(); }

void DailyChallengeButton::OnClick() {
    auto flow = _deps.Get<app::states::IScreenFlow>();
    // A second tap while the calendar is already open is ignored rather than showing it again.
    if (!flow || flow->IsScreenShown<keys::DailyChallengeCalendar>()) return;
    flow->ShowScreen<keys::DailyChallengeCalendar>(false);
}

}  // namespace tessaline::features::daily_bonus
