#pragma once
// The live-event notices: a finish notice some time before an event ends, and for a calendar event that has not
// begun, a start notice on its first day between 12:00 and 15:00 and another the next day. Built from the event
// settings and the saved event records (it needs nothing of the running event service), then handed to the
// notification service in one go. Times are local wall-clock readings, compared with the local clock.
// No default event in the calendar: no notice at all. Main thread.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/config/config_providers.hpp"
#include "app/content/presentation_configs.hpp"
#include "app/ports/events/i_notification_service.hpp"
#include "app/save/event_data.hpp"
#include "app/save/user_fwd.hpp"
#include "engine/di/deps.hpp"
#include "engine/tasks/task.hpp"
#include "features/events/notifications/notifications_logger.hpp"
#include "platform/time/i_clock.hpp"

namespace tessaline::features::events::notifications {

class NotificationEventBuilder {
public:
    static constexpr const char* ReplacedEventName = "{1}";
    static constexpr const char* Aquarium = "Aquarium";
    static constexpr const char* Scenes = "Scenes";
    static constexpr const char* StillLifePainting = "Still life painting";
    static constexpr int OneDay = 1;
    static constexpr int TimeSpanStart = 12;
    static constexpr int TimeSpanEnd = 15;
    static constexpr int MaxFireTime = 21;
    static constexpr int MinFireTime = 9;

    using List = std::vector<app::ports::events::NotificationData>;
    using DateTime = platform::time::DateTime;
    enum class Text { Start, Finish };

    using Dependencies =
        engine::di::Deps<app::content::NotificationEventConfig, app::save::User,
                         app::config::RegularEventsConfigProvider, app::config::NotificationEventSettingsConfigProvider,
                         app::config::EventSystemCalendarConfigProvider, app::ports::events::INotificationService,
                         platform::time::IClock, NotificationsLogger>;
    NotificationEventBuilder(std::shared_ptr<app::content::NotificationEventConfig> config,
                             std::shared_ptr<app::save::User> user,
                             std::shared_ptr<app::config::RegularEventsConfigProvider> regularEvents,
                             std::shared_ptr<app::config::NotificationEventSettingsConfigProvider> settings,
                             std::shared_ptr<app::config::EventSystemCalendarConfigProvider> calendar,
                             std::shared_ptr<app::ports::events::INotificationService> service,
                             std::shared_ptr<platform::time::IClock> clock,
                             std::shared_ptr<NotificationsLogger> logger);

    // The whole build; sends nothing when `stillCurrent` answers false at its end (a later rebuild took over).
    engine::tasks::Task<void> CreateNotifications(std::function<bool()> stillCurrent = {});

    engine::tasks::Task<void> SetupNotificationSettings(List& list, const app::config::Events& event,
                                                        const app::config::CalendarEvent& entry, int seconds,
                                                        const app::save::EventInfo& defaultRecord);
    engine::tasks::Task<void> SetupEndNotificationSettings(List& list, const app::config::Events& event,
                                                           const app::config::CalendarEvent& entry, int seconds);
    engine::tasks::Task<void> AddNotificationAsync(List& list, Text text, std::string eventName, DateTime fireTime,
                                                   std::string eventId, bool repeat);
    engine::tasks::Task<void> BuildStartEventNotification(app::ports::events::NotificationData& data,
                                                          std::string eventName);
    engine::tasks::Task<void> BuildFinishEventNotificationData(app::ports::events::NotificationData& data,
                                                               std::string eventName);

    // date + 12 h + a draw from [0, 3 h], on the local clock.
    DateTime GetRandomStartTime(DateTime date) const;
    // end - time_to_activation seconds (on the instant).
    DateTime GetRandomFinishTime(DateTime end) const;
    // 21:00 or later: 21:00 the same day; 08:59 or earlier: 21:00 the day before; otherwise unchanged.
    static DateTime AdjustNotificationTime(DateTime time);
    static bool IsMoreThanHalfTimeRemaining(DateTime defaultEnd, const app::config::CalendarEvent& entry);
    // Every notice with a title, in order.
    void Send(const List& list);

    // The local midnight starting a calendar day of the settings; MinValue for an invalid date.
    static DateTime Local(const app::config::CalendarDateTime& date);

private:
    std::string RandomEmoji(const std::string& eventName) const;
    DateTime Now() const;

    std::shared_ptr<app::content::NotificationEventConfig> _config;
    std::shared_ptr<app::save::User> _user;
    std::shared_ptr<app::config::RegularEventsConfigProvider> _regularEvents;
    std::shared_ptr<app::config::NotificationEventSettingsConfigProvider> _settings;
    std::shared_ptr<app::config::EventSystemCalendarConfigProvider> _calendar;
    std::shared_ptr<app::ports::events::INotificationService> _service;
    std::shared_ptr<platform::time::IClock> _clock;
    std::shared_ptr<NotificationsLogger> _logger;
    std::vector<std::string> _aquariumEmojiDictionary;
    std::vector<std::string> _scenesEmojiDictionary;
    std::vector<std::string> _stillLifePaintingEmojiDictionary;
};

}  // namespace tessaline::features::events::notifications
