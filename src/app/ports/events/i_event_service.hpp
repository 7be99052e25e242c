#pragma once
// The live events: schedule and lifecycle (start, finish, their popups) and the resource and stage half
// (collecting on the field, banking at a win, the stage queries of the screens). Served by the events module
// (features/events). Main loop only.
#include <memory>
#include <string>
#include <vector>

#include "app/config/remote_configs.hpp"
#include "app/save/event_data.hpp"
#include "engine/tasks/cancellation.hpp"
#include "engine/tasks/task.hpp"

namespace tessaline::app::ports::events {

// One word tile as the event sees it (the field adapts its tiles to this).
class IEventWord {
public:
    virtual ~IEventWord() = default;
    // The tile carries the event mark and has an event resource view.
    virtual bool IsEvent() const = 0;
    virtual bool HasEventResource() const = 0;
    // The phase (initial field 0, plus batch k) in which the tile was laid out.
    virtual int Phase() const = 0;
    virtual void DisableResourceView() = 0;
    virtual void ClearEventValue() = 0;
    virtual void PlayIndicatorAnimation(int count) = 0;
    // Lifts the resource icon above the in-level tutorial overlay, or puts it back.
    virtual void SetUpStateForEventTutorial(bool on) = 0;
};
using EventWords = std::vector<std::shared_ptr<IEventWord>>;

// A stage with its 0-based index; Index() is 1-based, as players and reports see it.
struct StageIndexInfo {
    int StageIndex = 0;
    save::Stage Stage;
    int Index() const { return StageIndex + 1; }
};

class IEventService {
public:
    virtual ~IEventService() = default;

    // An active event record exists and the feature is enabled.
    virtual bool HasActiveEvents() const = 0;
    // The live "enable" of the regular events' settings.
    virtual bool Enable() const = 0;
    // The first default event of the calendar kept at Initialize; null when there is none.
    virtual const config::DefaultCalendarEvent* DefaultCalendarEvent() const = 0;
    // The active record has a stage that is not finished.
    virtual bool AnyStageNotFinished() const = 0;
    // The active record (the first active one of the save's events), or null.
    virtual save::EventInfoPtr EventInfo() const = 0;
    virtual save::EventData& EventData() const = 0;
    // The last win's resources times its event's multiplier.
    virtual int GetMultiplierValue() const = 0;
    virtual void Initialize() = 0;
    // The words of an accepted chain: their event resources go to the level's count.
    virtual void TryToCollectResources(const EventWords& words) = 0;
    // A default level's words were laid out: the in-level event tutorial starts when due.
    virtual void TryToShowGameplayTutorial(const EventWords& words) = 0;
    // Banks the last win's resources (the rest up to the multiplied amount when multiplied).
    virtual void TryCollectResourcesForStage(bool multiplied) = 0;
    virtual StageIndexInfo GetCurrentStageIndexInfo() const = 0;
    // The active record's event id, or "" without one.
    virtual std::string GetEventName() const = 0;
    // The progress inside that stage of the event (may be negative or above the stage's need).
    virtual int CollectedResourceForStage(const std::string& eventId, int stageIndex) const = 0;
    // Banked resources the event screen has not shown yet.
    virtual int UnusedResources() const = 0;
    // The main menu's check loop: a pass every second until cancelled.
    virtual engine::tasks::Task<void> CheckEventsState(engine::tasks::CancellationToken cancellation) = 0;
    // One schedule pass and the start popups.
    virtual engine::tasks::Task<void> CheckEvents() = 0;
    virtual bool HasFinishedStages() const = 0;
    // A schedule pass, start and finish popups, then the event screen when the start popup asked for it.
    virtual engine::tasks::Task<void> CheckEventsWithFinish() = 0;
};

}  // namespace tessaline::app::ports::events
