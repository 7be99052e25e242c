#include "features/events/notifications/notification_scheduler.hpp"

#include "foundation/utils/prefs/prefs_string.hpp"

namespace tessaline::features::events::notifications {

using platform::time::DateTime;
using platform::time::DateTimeKind;
using platform::time::TimeSpan;

NotificationScheduler::NotificationScheduler(std::shared_ptr<platform::storage::IKeyValueStore> store,
                                             std::shared_ptr<platform::time::IClock> clock)
    : _store(std::move(store)), _clock(std::move(clock)) {}

DateTime NotificationScheduler::GetTodayNotificationTime() {
    // 30 minutes on the instant, then read on the local clock.
    const DateTime candidate = _clock->ToLocal(_clock->UtcNow().Add(TimeSpan(0, 30, 0)));
    if (candidate.Hour() > MaxFireTime - 1 || candidate.Hour() < MinFireTime) return DateTime::MinValue();
    foundation::utils::PrefsString last(_store, LastTime, "");
    if (IsNotificationReceivedToday(last.Value())) return DateTime::MinValue();
    last.SetValue(candidate.ToIsoString(_clock->LocalZone()));
    return candidate;
}

std::vector<DateTime> NotificationScheduler::GetNotificationSchedule() const {
    const DateTime now = _clock->LocalNow();
    const TimeSpan keep(now.TimeOfDay().Ticks() % TimeSpan::TicksPerMinute);
    std::vector<DateTime> schedule;
    for (int days : _notificationDays) {
        // Calendar days on the local clock, so a change to or from summer time keeps 18:00.
        const DateTime day = DateTime::SpecifyKind(now.Date().AddDays(days), DateTimeKind::Local);
        schedule.push_back(day.Add(TimeSpan(DefaultTimeHours, 0, 0)).Add(keep));
    }
    return schedule;
}

bool NotificationScheduler::IsNotificationReceivedToday(const std::string& lastTimeString) const {
    const auto& zone = _clock->LocalZone();
    auto parsed = DateTime::ParseIso(lastTimeString, zone);
    if (!parsed) return false;
    // A text with an offset names an instant: read it on today's clock; one without is a local reading.
    DateTime last = parsed->Kind() == DateTimeKind::Utc ? _clock->ToLocal(*parsed) : *parsed;
    const DateTime now = _clock->LocalNow();
    return now > last && now.Date() == last.Date();
}

}  // namespace tessaline::features::events::notifications
