#pragma once
// EventService: the one owner of the seasonal events. From the remote calendar, the player's level index and
// the local clock it decides which event runs, creates its save record when it starts, finishes it when its
// time is over and puts the event-started and event-finished popups on screen. Its other half counts the
// event resources of the field, banks them at a win and answers the stage queries of the screens.
//
// Times are local wall-clock times; a calendar event's last moment is the local midnight after its end_date.
// The default event's end is its start plus `duration` seconds on the UTC instant. Main loop only.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/config/config_providers.hpp"
#include "app/ports/events/event_resource_loader.hpp"
#include "app/ports/events/i_event_service.hpp"
#include "app/ports/levels/i_level_loader.hpp"
#include "app/save/user_fwd.hpp"
#include "engine/di/container.hpp"
#include "engine/di/deps.hpp"
#include "engine/signals/signal_bus.hpp"
#include "features/events/events/event_popups.hpp"
#include "platform/time/i_clock.hpp"

namespace tessaline::features::events {

class EventService final : public app::ports::events::IEventService, public engine::di::IDisposable {
public:
    static constexpr double TimePercentForEventStart = 0.5;
    static constexpr int CheckEventsStateDelay = 1000;
    static constexpr int Delay = 100;

    using Dependencies = engine::di::Deps<app::save::User, app::config::RegularEventsConfigProvider,
                                          app::config::EventSystemCalendarConfigProvider, levels::ILevelLoader,
                                          engine::signals::SignalBus, app::ports::events::EventResourceLoader,
                                          IEventPopups, platform::time::IClock>;
    EventService(std::shared_ptr<app::save::User> user,
                 std::shared_ptr<app::config::RegularEventsConfigProvider> regularEvents,
                 std::shared_ptr<app::config::EventSystemCalendarConfigProvider> calendar,
                 std::shared_ptr<levels::ILevelLoader> levelLoader,
                 std::shared_ptr<engine::signals::SignalBus> signalBus,
                 std::shared_ptr<app::ports::events::EventResourceLoader> resourceLoader,
                 std::shared_ptr<IEventPopups> popups, std::shared_ptr<platform::time::IClock> clock);
    ~EventService() override;

    bool HasActiveEvents() const override;
    bool Enable() const override;
    const app::config::DefaultCalendarEvent* DefaultCalendarEvent() const override;
    bool AnyStageNotFinished() const override;
    app::save::EventInfoPtr EventInfo() const override;
    app::save::EventData& EventData() const override;
    int GetMultiplierValue() const override;
    void Initialize() override;
    void TryToCollectResources(const app::ports::events::EventWords& words) override;
    void TryToShowGameplayTutorial(const app::ports::events::EventWords& words) override;
    void TryCollectResourcesForStage(bool multiplied) override;
    app::ports::events::StageIndexInfo GetCurrentStageIndexInfo() const override;
    std::string GetEventName() const override;
    int CollectedResourceForStage(const std::string& eventId, int stageIndex) const override;
    int UnusedResources() const override;
    engine::tasks::Task<void> CheckEventsState(engine::tasks::CancellationToken cancellation) override;
    engine::tasks::Task<void> CheckEvents() override;
    bool HasFinishedStages() const override;
    engine::tasks::Task<void> CheckEventsWithFinish() override;
    void Dispose() override;

    // The in-level tutorial was asked for and is not completed yet (a gameplay screen made later opens it).
    bool GameplayTutorialPending() const { return _tutorialPending; }

    // The schedule pass: starts and finishes events. Public for tests.
    void CheckAndSetCurrentEvent();
    // Whether the calendar event may start, with the default event's end as reference when they overlap.
    bool EventCanStartByTime(const platform::time::DateTime& defaultEnd,
                             const app::config::CalendarEvent& calendarEvent) const;

private:
    app::save::EventInfoPtr MakeRecord(const app::config::Events& definition, platform::time::DateTime start,
                                       platform::time::DateTime end) const;
    void StoreNewRecord(const app::save::EventInfoPtr& record);
    void TryStartDefaultEvent();
    void TrySetCurrentEvent(const app::config::CalendarEvent& calendarEvent);
    void FinishEvent(const app::save::EventInfoPtr& record);
    void ResetLevelProgressForEvent(const std::string& eventId);
    engine::tasks::Task<void> CheckStartedCurrentEvents();
    engine::tasks::Task<void> CheckFinishEvent();
    engine::tasks::Task<void> ShowFinishedScreen(std::string banner, int rewardCount, app::save::EventInfoPtr record,
                                                 bool eventFailed);
    engine::tasks::Task<void> WaitWhileShown(EventPopupScreen screen);
    const app::config::Events* FindDefinition(const std::string& id) const;
    bool ContentLoaded(const std::string& eventId) const;
    bool GameTutorialGate() const;
    bool DefaultLevelLoaded() const;
    // The win-screen record's event, else the active record.
    app::save::EventInfoPtr StageEvent() const;
    platform::time::DateTime Now() const { return _clock->LocalNow(); }

    void OnLevelLoaded(const levels::LevelInfoPtr& level);
    void OnLevelUnloaded();
    void OnContentDownloaded(bool contentAvailable, const std::string& eventId);
    void OnCompleteGameplayTutorial();

    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<app::config::RegularEventsConfigProvider> _regularEventsProvider;
    std::shared_ptr<app::config::EventSystemCalendarConfigProvider> _calendarProvider;
    std::shared_ptr<levels::ILevelLoader> _levelLoader;
    std::shared_ptr<engine::signals::SignalBus> _signalBus;
    std::shared_ptr<app::ports::events::EventResourceLoader> _resourceLoader;
    std::shared_ptr<IEventPopups> _popups;
    std::shared_ptr<platform::time::IClock> _clock;

    std::vector<app::config::Events> _regularEvents;
    app::config::EventSystemCalendarConfig _calendar;
    bool _isRegularAfterDefault = false;
    app::ports::events::EventWords _tutorialWords;
    bool _tutorialPending = false;
    std::vector<engine::signals::Subscription> _subscriptions;
    bool _initialized = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace tessaline::features::events
