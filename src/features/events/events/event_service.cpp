/*
 * Runs the timed events of the game: picks from the calendar and the clock which event record is
 * active, ends records past their date, opens the start and finished popups, and turns resources
 * collected in levels into finished stages. Initialize must come first, since the schedule reads
 * the config copies it takes. A pass goes from CheckEventsWithFinish through the schedule and the
 * start popups to the finished popups and the event screen; CheckEventsState repeats it, so passes
 * can overlap. The shared state is the user's event data, and the popup marks are set there before
 * a pass waits. Level and content signals start new content fetches, schedule checks and progress
 * resets.
 */
#include "features/events/events/event_service.hpp"

#include <algorithm>
#include <exception>
#include <functional>

#include "app/save/user.hpp"
#include "app/signals/feature_signals.hpp"
#include "features/events/event_view_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/core/exceptions.hpp"
#include "engine/tasks/scheduler.hpp"
#include "foundation/logging/log_extensions.hpp"
#include "foundation/logging/log_manager.hpp"

namespace tessaline::features::events {

namespace logging = foundation::logging;
using app::config::RewardType;
using app::save::EventInfoPtr;
using platform::time::DateTime;
using platform::time::DateTimeKind;
using ES = app::signals::EventsSignal;
using EV = EventViewSignals;
using GS = app::signals::GameplaySignal;

namespace {

auto Log() { return logging::LogManager::GetLogger<EventService>(); }

// The calendar fields are read as local wall time, so one entry starts at different instants in
// different time zones.
DateTime LocalDateTime(const app::config::CalendarDateTime& c) {
    return DateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, DateTimeKind::Local);
}

bool HasReward(const app::save::Stage& stage, RewardType type) {
    return std::find(stage.Rewards().begin(), stage.Rewards().end(), type) != stage.Rewards().end();
}

}  // namespace

EventService::EventService(std::shared_ptr<app::save::User> user,
                           std::shared_ptr<app::config::RegularEventsConfigProvider> regularEvents,
                           std::shared_ptr<app::config::EventSystemCalendarConfigProvider> calendar,
                           std::shared_ptr<levels::ILevelLoader> levelLoader,
                           std::shared_ptr<engine::signals::SignalBus> signalBus,
                           std::shared_ptr<app::ports::events::EventResourceLoader> resourceLoader,
                           std::shared_ptr<IEventPopups> popups, std::shared_ptr<platform::time::IClock> clock)
    : _user(std::move(user)),
      _regularEventsProvider(std::move(regularEvents)),
      _calendarProvider(std::move(calendar)),
      _levelLoader(std::move(levelLoader)),
      _signalBus(std::move(signalBus)),
      _resourceLoader(std::move(resourceLoader)),
      _popups(std::move(popups)),
      _clock(std::move(clock)) {}

// Running coroutines hold their own copy of this flag and test it after a wait, before they touch
// a member; setting it false here makes them stop.
EventService::~EventService() { *_alive = false; }

// ---- queries -----------------------------------------------------------------------------------------

bool EventService::Enable() const { return _regularEventsProvider->GetConfigInstance().Enable(); }

// The const covers the service, not the save: callers get a mutable reference to the live event
// data and change it through this.
app::save::EventData& EventService::EventData() const { return _user->EventData(); }

EventInfoPtr EventService::EventInfo() const {
    // If several records are active, the first in the save's order wins. Null entries are skipped,
    // and null comes back when none is active.
    for (const auto& e : EventData().Events())
        if (e && e->Active()) return e;
    return nullptr;
}

bool EventService::HasActiveEvents() const { return EventInfo() != nullptr && Enable(); }

const app::config::DefaultCalendarEvent* EventService::DefaultCalendarEvent() const {
    return _calendar.FirstDefaultEvent();
}

// False also when no event is active, so false alone does not mean that the stages are complete.
bool EventService::AnyStageNotFinished() const {
    const auto info = EventInfo();
    return info && std::any_of(info->Stages().begin(), info->Stages().end(),
                               [](const app::save::Stage& s) { return !s.Finished(); });
}

std::string EventService::GetEventName() const {
    const auto info = EventInfo();
    return info ? info->EventId() : std::string();
}

// The win screen's record goes first, active or not, so stage queries stay with the event the
// level was played for even if it has ended since.
EventInfoPtr EventService::StageEvent() const {
    const auto& win = EventData().WinScreenEvent();
    if (win && win->GetEventInfo()) return win->GetEventInfo();
    return EventInfo();
}

// Gives the level's resources with the multiplier applied: 7 collected with a multiplier of 3 give
// 21. This matches what TryCollectResourcesForStage banks over its plain and its multiplied call,
// 7 and then 14. Zero without a win-screen event.
int EventService::GetMultiplierValue() const {
    const auto& win = EventData().WinScreenEvent();
    if (!win || !win->GetEventInfo()) return 0;
    // A multiplier below 1 would take banked resources away: it counts as 1.
    return win->CollectedResourcesOnLevel() * std::max(win->GetEventInfo()->ResourceMultiplier(), 1);
}

// What is left for a stage once the costs of the stages before it are paid. With costs 10, 20, 30
// and a total of 35, the stages at index 0, 1 and 2 get 35, 25 and 5. The result can be negative:
// a total of 5 gives -5 at index 1.
int EventService::CollectedResourceForStage(const std::string& eventId, int stageIndex) const {
    const auto& win = EventData().WinScreenEvent();
    EventInfoPtr record;
    int total = 0;
    // Record and total must come from the same source. The win screen's own total is used with its
    // record, as the live total may already belong to another event.
    if (win && win->GetEventInfo()) {
        record = win->GetEventInfo();
        total = win->CollectedResources();
    } else {
        record = EventInfo();
        total = win ? win->CollectedResources() : EventData().CollectedResources();
    }
    // An id other than the chosen record's yields 0, not an error.
    if (!record || record->EventId() != eventId) return 0;
    const auto& stages = record->Stages();
    for (int i = 0; i < stageIndex && i < static_cast<int>(stages.size()); ++i)
        total -= stages[static_cast<std::size_t>(i)].ResourceCount();
    return total;
}

bool EventService::HasFinishedStages() const {
    // Needs an active event even though StageEvent may return the win screen's record: once no
    // event is active the answer is false, whatever that record still holds.
    if (!HasActiveEvents()) return false;
    const auto record = StageEvent();
    return record && std::any_of(record->Stages().begin(), record->Stages().end(),
                                 [](const app::save::Stage& s) { return s.Finished() && !s.RewardsReceived(); });
}

// Resources not yet spent on claimed stages nor counted when the event screen last stored its
// number. With 50 collected, claimed stages of 10 and 20, and a stored count of 5, the result is
// 15.
int EventService::UnusedResources() const {
    const auto info = EventInfo();
    if (!info) return 0;
    int received = 0;
    for (const auto& stage : info->Stages()) {
        // Stops at the first unclaimed stage, so a claimed stage behind it is not subtracted.
        if (!stage.RewardsReceived()) break;
        received += stage.ResourceCount();
    }
    return EventData().CollectedResources() - received - EventData().EventScreenLastResourceCount();
}

// The current stage is the first unfinished one. When all are finished it is the last one, so the
// index stays valid for the stage list; without a record or stages a default value is returned.
app::ports::events::StageIndexInfo EventService::GetCurrentStageIndexInfo() const {
    const auto info = EventInfo();
    if (!info || info->Stages().empty()) return {};
    const auto& stages = info->Stages();
    for (std::size_t i = 0; i < stages.size(); ++i)
        if (!stages[i].Finished()) return {static_cast<int>(i), stages[i]};
    return {static_cast<int>(stages.size()) - 1, stages.back()};
}

// The pointer leads into _regularEvents and holds as long as that vector is not assigned again.
// Null for an unknown id, which callers must check.
const app::config::Events* EventService::FindDefinition(const std::string& id) const {
    for (const auto& d : _regularEvents)
        if (d.Id() == id) return &d;
    return nullptr;
}

// Looks at content loaded in memory now, keyed by event id, and starts no fetch.
bool EventService::ContentLoaded(const std::string& eventId) const {
    return _resourceLoader->CurrentEventsResources().count(eventId) > 0;
}

bool EventService::GameTutorialGate() const { return _user->IsTutorialFinished() && !_user->IsTutorialFromSettings(); }

// False as well while no level is loaded.
bool EventService::DefaultLevelLoaded() const {
    const auto level = _levelLoader->LevelInfo();
    return level && level->GetLevelType() == levels::LevelType::Default;
}

// ---- lifecycle ---------------------------------------------------------------------------------------

void EventService::Initialize() {
    // While events are switched off the flag stays unset, so a later call can still start the
    // service. Once it is set, further calls do nothing and cannot subscribe the handlers twice.
    if (_initialized || !Enable()) return;
    _initialized = true;
    _subscriptions.push_back(
        _signalBus->Subscribe<GS::LevelLoaded>([this](const GS::LevelLoaded& s) { OnLevelLoaded(s.LevelInfo); }));
    _subscriptions.push_back(_signalBus->Subscribe<GS::LevelUnloaded>([this] { OnLevelUnloaded(); }));
    _subscriptions.push_back(_signalBus->Subscribe<ES::ContentDownloaded>(
        [this](const ES::ContentDownloaded& s) { OnContentDownloaded(s.ContentAvailable, s.EventId); }));
    _subscriptions.push_back(
        _signalBus->Subscribe<ES::CompleteGameplayTutorial>([this] { OnCompleteGameplayTutorial(); }));
    // Taken once here, and before the first pass below, which reads both. Later config changes do
    // not reach the schedule.
    _regularEvents = _regularEventsProvider->GetConfigInstance().Events();
    _calendar = _calendarProvider->GetConfigInstance();
    if (!_calendar.FirstDefaultEvent())
        logging::LogWarning(Log(), "The event calendar has no default event: no event starts");
    // Not awaited: Initialize returns without waiting for the popups the pass may open.
    CheckEventsWithFinish().Forget();
    // Carries out a reset that OnContentDownloaded put off and no level unload has done yet. The
    // flag is cleared even when no event is active, so it cannot hit a later event.
    if (_user->LevelShouldBeReset()) {
        if (const auto info = EventInfo()) ResetLevelProgressForEvent(info->EventId());
        _user->SetLevelShouldBeReset(false);
    }
}

// Stops signal handling and drops the held words. The initialized flag stays set, so Initialize
// does not subscribe again afterwards.
void EventService::Dispose() {
    _subscriptions.clear();
    _tutorialWords.clear();
}

// ---- schedule ----------------------------------------------------------------------------------------

EventInfoPtr EventService::MakeRecord(const app::config::Events& definition, DateTime start, DateTime end) const {
    return std::make_shared<app::save::EventInfo>(definition.EventName(), definition.Id(), true,
                                                  definition.ResourceCountOnLevel(), definition.ResourceMultiplier(),
                                                  start, end, definition.ResourcesID(), definition.Stages());
}

// Clearing comes before adding, so it cannot touch the new record. The record is entered both
// among the events and among the active ones, since EventInfo walks the first list and the
// schedule reads the second.
void EventService::StoreNewRecord(const EventInfoPtr& record) {
    _user->ClearEventData();
    _user->ClearLevelProgress();
    _user->AddEventInfo(record);
    _user->AddActiveEvent(record);
    logging::LogInformation(Log(), "Event " + record->EventId() + " started");
}

void EventService::TryStartDefaultEvent() {
    const auto* defaultEvent = _calendar.FirstDefaultEvent();
    if (!defaultEvent) return;
    // The level must be strictly past the limit: with a limit of 10, level index 10 does not start
    // the event and 11 does.
    if (_user->LevelIndex() <= defaultEvent->StartAfterLevel()) return;
    const auto active = EventData().GetActiveEvents();
    if (std::any_of(active.begin(), active.end(),
                    [&](const EventInfoPtr& r) { return r->EventId() == defaultEvent->EventId(); }))
        return;
    for (const auto& definition : _regularEvents) {
        if (definition.Id() != defaultEvent->EventId()) continue;
        // The duration runs on the UTC instant, so a daylight-saving change does not stretch it.
        const DateTime start = Now();
        const DateTime end = _clock->ToLocal(_clock->UtcNow().AddSeconds(defaultEvent->Duration()));
        StoreNewRecord(MakeRecord(definition, start, end));
    }
}

void EventService::TrySetCurrentEvent(const app::config::CalendarEvent& calendarEvent) {
    // Both dates are needed; an entry lacking either one is skipped by the schedule too.
    if (!calendarEvent.StartDate() || !calendarEvent.EndDate()) return;
    for (const auto& definition : _regularEvents) {
        if (definition.Id() != calendarEvent.EventId()) continue;
        // The end date counts as a full day of the event: an end date of 10 March at midnight
        // makes the record end on 11 March at midnight.
        StoreNewRecord(MakeRecord(definition, LocalDateTime(*calendarEvent.StartDate()),
                                  LocalDateTime(*calendarEvent.EndDate()).AddDays(1)));
    }
}

// Tests the window from the start, included, to the day after the end date, excluded. The caller
// must set _isRegularAfterDefault for this entry first, because it selects the moment that is
// tested.
bool EventService::EventCanStartByTime(const DateTime& defaultEnd,
                                       const app::config::CalendarEvent& calendarEvent) const {
    if (!calendarEvent.StartDate() || !calendarEvent.EndDate()) return false;
    const DateTime start = LocalDateTime(*calendarEvent.StartDate());
    const DateTime last = LocalDateTime(*calendarEvent.EndDate()).AddDays(1);
    // An entry that begins during the default event can be played only after it, so its window is
    // judged at the default event's end, not at the present time.
    const DateTime reference = _isRegularAfterDefault ? defaultEnd : Now();
    if (reference < start || !(reference < last)) return false;
    if (!_isRegularAfterDefault) return true;
    // The share of the window still left must reach TimePercentForEventStart. For a window of 10
    // days with 6 left at the default event's end the share is 0.6, with 4 left 0.4. The test for
    // a positive length comes first and keeps the division from a zero window.
    const double whole = (last - start).TotalSeconds();
    return whole > 0 && (last - reference).TotalSeconds() / whole >= TimePercentForEventStart;
}

// Works in two phases. Until the default event is marked finished, the calendar is not looked at:
// the default event is started, or expired records are ended. After that, calendar entries are
// ended or started one by one. Runs without waiting, so it can be called from a signal handler as
// well as from a pass.
void EventService::CheckAndSetCurrentEvent() {
    if (!_calendar.FirstDefaultEvent()) return;
    auto& data = EventData();
    // A copy, because FinishEvent deactivates records while the loops below walk the list.
    const auto snapshot = data.GetActiveEvents();
    const DateTime now = Now();
    if (!data.DefaultEventFinished()) {
        if (snapshot.empty()) {
            TryStartDefaultEvent();
            return;
        }
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
            if ((*it)->EndDate() < now) {
                // Marking the default event finished lets the same call go on to the calendar
                // below, without waiting for the next pass.
                _user->SetDefaultEventAsFinished();
                FinishEvent(*it);
            }
        }
    }
    if (!data.DefaultEventFinished()) return;

    // Looked up among the stored events, active or not, as its dates decide how the calendar
    // entries are judged. Without it running entries can still be ended, but no new one starts.
    EventInfoPtr defaultRecord;
    for (const auto& e : data.Events())
        if (e && e->EventId() == _calendar.FirstDefaultEvent()->EventId()) {
            defaultRecord = e;
            break;
        }
    const auto& finished = data.FinishedEvents();
    for (const auto& calendarEvent : _calendar.CalendarEvents()) {
        if (!calendarEvent.StartDate() || !calendarEvent.EndDate()) continue;
        const DateTime start = LocalDateTime(*calendarEvent.StartDate());
        const DateTime last = LocalDateTime(*calendarEvent.EndDate()).AddDays(1);
        bool running = false;
        // The snapshot predates this call, so an event ended just now still counts as running and
        // is not started again in the same call.
        for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
            if ((*it)->EventId() != calendarEvent.EventId()) continue;
            running = true;
            // This very record: an id that ran before is listed as finished already and must still end.
            const bool alreadyFinished = std::find(finished.begin(), finished.end(), *it) != finished.end();
            if (now > last && !alreadyFinished) FinishEvent(*it);
        }
        if (running || !defaultRecord) continue;
        // True when the entry starts within the default event's run, both ends included, and is
        // not over yet. For a default event from 1 to 8 March, a start on 5 March overlaps and one
        // on 9 March does not.
        const bool overlaps = start >= defaultRecord->StartDate() && start <= defaultRecord->EndDate() && !(last < now);
        // Must be set before EventCanStartByTime, which reads it.
        _isRegularAfterDefault = overlaps;
        if (EventCanStartByTime(defaultRecord->EndDate(), calendarEvent)) {
            TrySetCurrentEvent(calendarEvent);
        } else if (overlaps) {
            const auto* definition = FindDefinition(calendarEvent.EventId());
            _resourceLoader->FinishEvent(calendarEvent.EventId(), definition ? definition->ResourcesID() : "");
        }
    }
}

// Closes the event screen first, then lists the record as finished, and then deactivates both the
// record and its entry with the user. The active list must be up to date before it is tested
// below.
void EventService::FinishEvent(const EventInfoPtr& record) {
    if (_popups->IsShown(EventPopupScreen::EventScreen)) {
        _popups->HideEventScreen();
        _signalBus->Fire<EV::CloseEventScreen>();
    }
    _user->AddFinishedEvent(record);
    record->DeactivateEvent();
    _user->DeactivateEvent(*record);
    logging::LogInformation(Log(), "Event " + record->EventId() + " finished");
    // With another event still active, the counters and level progress are left alone, since they
    // may serve that event.
    if (!EventData().GetActiveEvents().empty()) return;
    if (!record->IsAllFinishedStages()) {
        // Event-marked words must not survive into the next level.
        _user->UpdateAllResources(0);
        _user->ClearLevelProgress();
    }
}

// Sets the event's counters and level progress back to zero and makes its gameplay tutorial due
// again.
void EventService::ResetLevelProgressForEvent(const std::string& eventId) {
    _user->UpdateEventScreenLastResourceCount(0);
    _user->UpdateAllResources(0);
    _user->ClearLevelProgress();
    // For the active event the tutorial mark is on the record itself and needs a save of its own;
    // for another id the change goes through the user.
    if (const auto info = EventInfo(); info && info->EventId() == eventId) {
        info->GameplayTutorialShowSetState(false);
        _user->Save();
    } else {
        _user->CompleteGameplayTutorial(eventId, false);
    }
}

// ---- popups ------------------------------------------------------------------------------------------

engine::tasks::Task<void> EventService::WaitWhileShown(EventPopupScreen screen) {
    if (!_popups->IsShown(screen)) co_return;
    auto alive = _alive;
    // The flag is read first, so the members are not touched once the service is gone. The wait
    // then ends as well, which is why callers test their own copy after it.
    std::function<bool()> gone = [this, alive, screen] { return !*alive || !_popups->IsShown(screen); };
    co_await engine::tasks::WaitUntil(std::move(gone));
}

// Errors end here and are logged, so CheckEventsWithFinish still goes on to the finished popups. A
// cancellation ends quietly.
engine::tasks::Task<void> EventService::CheckEvents() {
    if (!Enable()) co_return;
    auto alive = _alive;
    try {
        CheckAndSetCurrentEvent();
        co_await CheckStartedCurrentEvents();
    } catch (const engine::OperationCanceledException&) {
    } catch (const std::exception& e) {
        if (*alive) logging::LogError(Log(), std::string("The event check stopped: ") + e.what());
    }
}

engine::tasks::Task<void> EventService::CheckStartedCurrentEvents() {
    auto alive = _alive;
    // Records are gathered before the first wait, as the event list may change while a popup is
    // open; the shared pointers keep them alive.
    std::vector<EventInfoPtr> records;
    for (const auto& e : EventData().Events())
        if (e && e->Active() && !e->StartPopupShowed()) {
            // Marked before any screen opens: an overlapping pass does not open it again.
            e->SetUpStartPopupShowValue();
            records.push_back(e);
        }
    if (records.empty()) co_return;
    _user->Save();
    for (const auto& record : records) {
        std::string banner;
        // Without a banner there is neither a popup nor a StartEvent signal, and the record stays
        // marked as shown.
        if (!_resourceLoader->TryGetBannerImage(record->EventName(), banner)) continue;
        co_await WaitWhileShown(EventPopupScreen::UpdateDialog);
        if (!*alive) co_return;
        co_await _popups->ShowStart(record->EventName(), banner);
        if (!*alive) co_return;
        _signalBus->Fire<ES::StartEvent>();
    }
}

// First settles the rewards of ended events and stores them, then opens the popups. Since nothing
// is awaited in between, a game stopped during a popup has already stored the grant.
engine::tasks::Task<void> EventService::CheckFinishEvent() {
    auto alive = _alive;
    struct Ended {
        EventInfoPtr record;
        int rewardCount = 0;
        bool eventFailed = false;
    };
    std::vector<Ended> ended;
    for (const auto& e : EventData().Events()) {
        if (!e || e->Active() || e->EndedPopupShowed()) continue;
        e->SetUpEndedPopupShowValue();
        Ended item{e};
        auto& stages = e->Stages();
        for (auto& stage : stages) {
            if (stage.RewardsReceived()) continue;
            // The first unfinished stage marks the event as failed and ends the count. Two
            // finished hint stages worth 2 and 3 before an unfinished one give a reward of 5 with
            // eventFailed set.
            if (!stage.Finished()) {
                item.eventFailed = true;
                break;
            }
            if (HasReward(stage, RewardType::Hint)) {
                item.rewardCount += stage.RewardCount();
                // Granted with the popup's mark in one save: a stop before its OK keeps the reward.
                stage.ReceiveReward();
            }
        }
        ended.push_back(item);
    }
    if (ended.empty()) co_return;
    int granted = 0;
    for (const auto& item : ended) granted += item.rewardCount;
    // When no hints are granted, the marks set above still have to be saved.
    if (granted != 0)
        _user->ChangeBoosterCount(granted);
    else
        _user->Save();

    for (const auto& item : ended) {
        std::string banner;
        if (!_resourceLoader->TryGetBannerImage(item.record->EventName(), banner)) continue;
        // An event that ended without a hint reward passes silently while another is active, so
        // its popup does not get in the way of the new event.
        if (item.rewardCount == 0 && !EventData().GetActiveEvents().empty()) continue;
        co_await ShowFinishedScreen(banner, item.rewardCount, item.record, item.eventFailed);
        if (!*alive) co_return;
    }
}

// The arguments are taken by value because they are used after the waits, when the caller's own
// may be gone.
engine::tasks::Task<void> EventService::ShowFinishedScreen(std::string banner, int rewardCount, EventInfoPtr record,
                                                           bool eventFailed) {
    auto alive = _alive;
    if (_popups->IsShown(EventPopupScreen::EventScreen)) _popups->HideEventScreen();
    co_await WaitWhileShown(EventPopupScreen::UpdateDialog);
    if (!*alive) co_return;
    co_await _popups->ShowFinished(banner, rewardCount, eventFailed);
    if (!*alive) co_return;
    // A picture without a finished stage never enters the gallery.
    if (record->GetFinishedStagesCount() == 0) _resourceLoader->FinishEvent(record->EventId(), record->ResourcesId());
    _signalBus->Fire<ES::FinishEvent>();
}

// One full pass. It ends by opening the event screen if the player asked to go to the event, once
// the finished and reward screens are closed.
engine::tasks::Task<void> EventService::CheckEventsWithFinish() {
    auto alive = _alive;
    try {
        co_await CheckEvents();
        if (!*alive) co_return;
        co_await CheckFinishEvent();
        if (!*alive || !EventData().GoToEventClicked()) co_return;
        co_await WaitWhileShown(EventPopupScreen::EventFinishedScreen);
        if (!*alive) co_return;
        // WaitWhileShown returns at once for a screen that is not open yet, so without this pause
        // a reward screen opening just after the finished one would be missed.
        co_await engine::tasks::Delay(Delay);
        if (!*alive) co_return;
        co_await WaitWhileShown(EventPopupScreen::RewardScreen);
        // Read again, because the request may have been cleared during the waits.
        if (!*alive || !EventData().GoToEventClicked()) co_return;
        co_await _popups->ShowEventScreen();
    } catch (const engine::OperationCanceledException&) {
    } catch (const std::exception& e) {
        if (*alive) logging::LogError(Log(), std::string("The event check stopped: ") + e.what());
    }
}

engine::tasks::Task<void> EventService::CheckEventsState(engine::tasks::CancellationToken cancellation) {
    if (!Enable()) co_return;
    auto alive = _alive;
    try {
        while (*alive && !cancellation.IsCancellationRequested()) {
            // A new pass every second, whether or not the previous one has ended.
            CheckEventsWithFinish().Forget();
            // Cancelling interrupts the delay with an exception, caught below as the normal end of
            // the loop. After the delay the loop condition reads the flag before any member.
            co_await engine::tasks::Delay(CheckEventsStateDelay, cancellation);
        }
    } catch (const engine::OperationCanceledException&) {
    }
}

// ---- level signals -----------------------------------------------------------------------------------

void EventService::OnLevelLoaded(const levels::LevelInfoPtr& level) {
    // Runs for every level type, before the checks below: fetches wanted event content and drops
    // what is no longer needed.
    _resourceLoader->Initialize(true);
    if (!level || level->GetLevelType() != levels::LevelType::Default) return;
    bool resumed = false;
    if (_user->HasLevelProgress()) {
        const auto progress = _user->LevelProgress();
        // Saved progress counts as a resumed level only if it holds words; with empty progress the
        // count starts from zero.
        resumed = progress && progress->WordsData() && !progress->WordsData()->empty();
    }
    // A resumed level keeps its count.
    if (!resumed) _user->ClearCollectedResourcesOnLevel();
}

void EventService::OnLevelUnloaded() {
    _tutorialPending = false;
    _tutorialWords.clear();
    _resourceLoader->Initialize(false);
    // The schedule goes before the reset below, which therefore applies to the event that is
    // active after the change.
    CheckAndSetCurrentEvent();
    if (_user->LevelShouldBeReset()) {
        if (const auto info = EventInfo()) ResetLevelProgressForEvent(info->EventId());
        _user->SetLevelShouldBeReset(false);
    }
}

void EventService::OnContentDownloaded(bool contentAvailable, const std::string& eventId) {
    if (!contentAvailable) return;
    const auto active = EventData().GetActiveEvents();
    // The very id: "aquarium_1" is no part of "aquarium_10".
    if (std::none_of(active.begin(), active.end(), [&](const EventInfoPtr& r) { return r->EventId() == eventId; }))
        return;
    // While the gameplay screen is shown the reset is put off to OnLevelUnloaded, so that the
    // progress is not cleared under the running level.
    if (_popups->IsShown(EventPopupScreen::GameplayUi))
        _user->SetLevelShouldBeReset(true);
    else
        ResetLevelProgressForEvent(eventId);
}

// ---- resources and stages ----------------------------------------------------------------------------

void EventService::TryToCollectResources(const app::ports::events::EventWords& words) {
    if (!GameTutorialGate() || !HasActiveEvents() || !DefaultLevelLoaded()) return;
    int count = 0;
    for (const auto& word : words) {
        if (!word || !word->IsEvent() || !word->HasEventResource()) continue;
        ++count;
        word->DisableResourceView();
        // A word counts for one resource, noted with its phase. The phase is read before the
        // word's event value is cleared.
        _user->EventData().UpdateResourcesOnLevel(1, word->Phase());
        word->ClearEventValue();
    }
    if (count <= 0) return;
    if (!words.empty() && words.back() && words.back()->HasEventResource()) words.back()->PlayIndicatorAnimation(count);
    _user->CollectResources(count);
}

// Banks the win screen's resources and finishes the stages they pay for. With 20 banked, 7
// collected and a multiplier of 3, the plain call gives 27 and a multiplied call after it adds 14
// for 41, which is 20 plus 7 times 3. With a multiplier of 1 the multiplied call adds nothing.
void EventService::TryCollectResourcesForStage(bool multiplied) {
    const auto win = EventData().WinScreenEvent();
    if (!win || !win->GetEventInfo()) return;
    const auto record = win->GetEventInfo();
    const int n = win->CollectedResourcesOnLevel();
    const int m = std::max(record->ResourceMultiplier(), 1);
    const int amount = multiplied ? n * (m - 1) : n;
    const int total = amount + win->CollectedResources();
    // The live total changes only while the same event is active; otherwise the resources would be
    // credited to its successor.
    if (const auto active = EventInfo(); active && active->EventId() == record->EventId())
        EventData().UpdateAllResources(total);
    // Must come before the loop, since CollectedResourceForStage reads this total.
    win->UpdateCollectedResources(total);
    auto& stages = record->Stages();
    for (std::size_t i = 0; i < stages.size(); ++i) {
        if (stages[i].Finished() || stages[i].RewardsReceived()) continue;
        // Costs of 10, 20 and 30 with a total of 35 finish the first two stages, as 35 covers 10
        // and 25 covers 20, while the 5 left do not cover 30.
        if (CollectedResourceForStage(record->EventId(), static_cast<int>(i)) >= stages[i].ResourceCount())
            stages[i].Finish();
    }
    _user->Save();
}

void EventService::TryToShowGameplayTutorial(const app::ports::events::EventWords& words) {
    const auto info = EventInfo();
    if (!HasActiveEvents() || !info || !GameTutorialGate() || info->GameplayTutorialShowed() ||
        !ContentLoaded(info->EventId()))
        return;
    // The state and the words are stored before the signal, so a listener that completes the
    // tutorial during Fire finds them. The loop below then runs over an empty list and switches
    // nothing back on.
    _tutorialPending = true;
    _tutorialWords = words;
    _signalBus->Fire<EV::ShowGameplayTutorial>();
    for (const auto& word : _tutorialWords)
        if (word && word->IsEvent() && word->HasEventResource()) word->SetUpStateForEventTutorial(true);
}

// Undoes the tutorial state on the words it was set for, then lets go of them.
void EventService::OnCompleteGameplayTutorial() {
    _tutorialPending = false;
    for (const auto& word : _tutorialWords)
        if (word && word->IsEvent() && word->HasEventResource()) word->SetUpStateForEventTutorial(false);
    _tutorialWords.clear();
}

}  // namespace tessaline::features::events
