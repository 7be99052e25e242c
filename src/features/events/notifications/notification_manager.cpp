/*
 * Keeps the app's local notifications up to date by rebuilding the set on game signals and on
 * moves to the background. Each request raises one shared generation counter and hands a coroutine
 * to Start, which runs it detached behind an error log. Rebuild clears the service's list, starts
 * the event notices, then fills and sends the reminders one by one, giving up after a wait if a
 * newer generation exists. The coroutines call shared_from_this, so the object has to be owned by
 * a shared_ptr before anything is sent.
 */
#include "features/events/notifications/notification_manager.hpp"

#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/tasks/scheduler.hpp"
#include "engine/core/exceptions.hpp"
#include "foundation/logging/log_extensions.hpp"

namespace tessaline::features::events::notifications {

using app::ports::events::NotificationData;
using engine::tasks::Task;
using foundation::app_events::ListenerPriorityLevel;
using platform::time::DateTime;

namespace {

// Nobody awaits a detached rebuild, so its exceptions have to end here. Cancellation is a normal
// end and stays silent, while anything else is logged.
Task<void> Logged(Task<void> rebuild) {
    try {
        co_await rebuild;
    } catch (const engine::OperationCanceledException&) {
    } catch (...) {
        foundation::logging::LogError(foundation::logging::LogManager::GetLogger("NotificationManager"),
                                      "Notification rebuild failed: {0}",
                                      engine::DescribeException(std::current_exception()));
    }
}

}  // namespace

NotificationManager::NotificationManager(
    std::shared_ptr<app::ports::events::INotificationService> service, std::shared_ptr<NotificationBuilder> builder,
    std::shared_ptr<engine::signals::SignalBus> bus, std::shared_ptr<NotificationScheduler> scheduler,
    std::shared_ptr<CheckNotifications> checkNotifications,
    std::shared_ptr<foundation::app_events::IApplicationEventsListenerCollector> listeners,
    std::shared_ptr<NotificationEventBuilder> eventBuilder, std::shared_ptr<NotificationsLogger> logger)
    : _notificationService(std::move(service)),
      _notificationBuilder(std::move(builder)),
      _signalBus(std::move(bus)),
      _notificationScheduler(std::move(scheduler)),
      _checkNotifications(std::move(checkNotifications)),
      _listeners(std::move(listeners)),
      _notificationEventBuilder(std::move(eventBuilder)),
      _logger(std::move(logger)) {}

NotificationManager::~NotificationManager() { Dispose(); }

void NotificationManager::Initialize() {
    using G = app::signals::GameplaySignal;
    using E = app::signals::EventsSignal;
    // The callback holds a bare this, so the handles in _subscriptions must be dropped before the
    // object goes. Dispose does that, and the destructor calls it.
    auto rebuild = [this] { SendNotifications(); };
    _subscriptions.push_back(_signalBus->Subscribe<G::LevelLoaded>(rebuild));
    _subscriptions.push_back(_signalBus->Subscribe<G::SaveLevelProgress>(rebuild));
    _subscriptions.push_back(_signalBus->Subscribe<G::SendNotifications>(rebuild));
    _subscriptions.push_back(_signalBus->Subscribe<G::LanguageToggleChanged>(rebuild));
    _subscriptions.push_back(_signalBus->Subscribe<E::FinishEvent>(rebuild));
    _subscriptions.push_back(_signalBus->Subscribe<E::StartEvent>(rebuild));
    if (_listeners && !_registered) {
        _listeners->AddListener(_checkNotifications.get(), ListenerPriorityLevel::Normal);
        _listeners->AddListener(this, ListenerPriorityLevel::Normal);
        _registered = true;
    }
}

// May run twice, once by hand and once from the destructor: the second pass finds no subscriptions
// and _registered false, so it only raises the generation.
void NotificationManager::Dispose() {
    _subscriptions.clear();
    if (_registered && _listeners) {
        _listeners->RemoveListener(_checkNotifications.get());
        _listeners->RemoveListener(this);
    }
    _registered = false;
    // Makes a rebuild that is still waiting see itself as superseded, so it stops at its next
    // check.
    ++_generation;
}

void NotificationManager::Start(Task<void> rebuild) { Logged(std::move(rebuild)).Forget(); }

void NotificationManager::SendNotifications() { Start(SendNotificationsAsync(false)); }

Task<void> NotificationManager::SendNotificationsAsync(bool startGame) {
    // Two signals in one frame take, say, generations 5 and 6. After the frame the first compares
    // 5 with 6 and returns, so only the second rebuilds.
    const std::uint64_t generation = ++_generation;
    auto keepAlive = shared_from_this();
    co_await engine::tasks::NextFrame();
    if (generation != _generation) co_return;
    co_await Rebuild(startGame, generation);
}

Task<void> NotificationManager::OnPause(bool isPause, engine::tasks::CancellationToken) {
    // Skips the frame wait but still takes a new generation, which also retires a rebuild waiting
    // for its frame.
    if (isPause) Start(Rebuild(false, ++_generation));
    return engine::tasks::CompletedTask();
}

Task<void> NotificationManager::OnFocus(bool isFocus, engine::tasks::CancellationToken) {
    if (!isFocus) SendNotifications();
    return engine::tasks::CompletedTask();
}

Task<void> NotificationManager::Rebuild(bool startGame, std::uint64_t generation) {
    auto keepAlive = shared_from_this();
    auto current = [this, generation] { return generation == _generation; };
    // The list has to be cleared before the event notices start on the next line, or it would wipe
    // them as well.
    _notificationService->ClearNotificationsList();
    // Not awaited: the reminders do not wait for the event notices, and a failure there is logged
    // on its own.
    Start(_notificationEventBuilder->CreateNotifications(current));
    if (startGame) co_return;

    std::vector<NotificationData> reminders;
    const DateTime today = _notificationScheduler->GetTodayNotificationTime();
    // MinValue is the scheduler's answer for "no reminder today", not a time to schedule.
    if (today != DateTime::MinValue()) reminders.emplace_back("", "", "", today);
    for (const DateTime& time : _notificationScheduler->GetNotificationSchedule())
        reminders.emplace_back("", "", "", time);
    for (auto& data : reminders) {
        co_await _notificationBuilder->FillNotificationData(data);
        // Filling may have waited, and a newer rebuild may have cleared the list meanwhile.
        // Sending now would add a stale reminder to the new set.
        if (!current()) co_return;
        // No title means there is no text to show. Only this reminder is dropped and the loop goes
        // on.
        if (data.Title.empty()) continue;
        _notificationService->SendNotification(data);
        if (_logger)
            foundation::logging::LogInformation(_logger, "Reminder \"{0}\" at {1}", data.Title,
                                                data.FireTime.ToInvariantString());
    }
}

}  // namespace tessaline::features::events::notifications
