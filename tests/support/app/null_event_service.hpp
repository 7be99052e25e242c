/*
 * Answers every query of the event port with a fixed "nothing there" value and ignores every
 * request, apart from counting calls to Initialize. Callers therefore take their no-event paths,
 * and the pointer getters return null, which callers have to handle.
 */
#pragma once
// An event service with no event: for compositions that leave the events module out.
#include "app/ports/events/i_event_service.hpp"

namespace tessaline::testing {

class NullEventService : public app::ports::events::IEventService {
public:
    bool HasActiveEvents() const override { return false; }
    bool Enable() const override { return false; }
    const app::config::DefaultCalendarEvent* DefaultCalendarEvent() const override { return nullptr; }
    bool AnyStageNotFinished() const override { return false; }
    app::save::EventInfoPtr EventInfo() const override { return nullptr; }
    // Returns a reference, so null is not possible here; changes made through it stay in _data and
    // are seen by later calls.
    app::save::EventData& EventData() const override { return _data; }
    int GetMultiplierValue() const override { return 0; }
    void Initialize() override { ++initializeCalls; }
    void TryToCollectResources(const app::ports::events::EventWords&) override {}
    void TryToShowGameplayTutorial(const app::ports::events::EventWords&) override {}
    void TryCollectResourcesForStage(bool) override {}
    app::ports::events::StageIndexInfo GetCurrentStageIndexInfo() const override { return {}; }
    std::string GetEventName() const override { return {}; }
    int CollectedResourceForStage(const std::string&, int) const override { return 0; }
    int UnusedResources() const override { return 0; }
    // The co_return makes this a coroutine with an empty body, so awaiting it waits for no event
    // work; the token is not read.
    engine::tasks::Task<void> CheckEventsState(engine::tasks::CancellationToken) override { co_return; }
    engine::tasks::Task<void> CheckEvents() override { co_return; }
    bool HasFinishedStages() const override { return false; }
    engine::tasks::Task<void> CheckEventsWithFinish() override { co_return; }

    int initializeCalls = 0;

private:
    // Mutable because the const EventData() hands out a non-const reference to it.
    mutable app::save::EventData _data;
};

}  // namespace tessaline::testing
