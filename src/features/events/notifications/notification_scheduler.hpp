#pragma once
// When the reminders fire: one later today (30 minutes from now, only when that is between 09:00 and 20:59 and no
// same-day reminder has fired yet today) and three at 18:00 on the days 7, 14 and 28 days ahead. Times are local
// wall-clock readings of the clock's zone, kind Local. The chosen same-day time is kept under
// "LastNotificationTime" as ISO 8601 text with its offset. Main thread.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/di/deps.hpp"
#include "platform/storage/i_key_value_store.hpp"
#include "platform/time/date_time.hpp"
#include "platform/time/i_clock.hpp"

namespace tessaline::features::events::notifications {

class NotificationScheduler {
public:
    static constexpr const char* LastTime = "LastNotificationTime";
    static constexpr int MinFireTime = 9;
    static constexpr int MaxFireTime = 21;
    static constexpr int DefaultTimeHours = 18;
    static constexpr std::array<int, 3> _notificationDays = {7, 14, 28};

    using Dependencies = engine::di::Deps<platform::storage::IKeyValueStore, platform::time::IClock>;
    NotificationScheduler(std::shared_ptr<platform::storage::IKeyValueStore> store,
                          std::shared_ptr<platform::time::IClock> clock);

    // Today's reminder time, stored when chosen; DateTime::MinValue() when no reminder fires today.
    platform::time::DateTime GetTodayNotificationTime();
    // One time per entry of _notificationDays, in order: that many calendar days ahead at 18:00, with the
    // seconds and fractions of now.
    std::vector<platform::time::DateTime> GetNotificationSchedule() const;
    // The text reads as a time that has passed, on today's local date. A text that does not read: false.
    bool IsNotificationReceivedToday(const std::string& lastTimeString) const;

private:
    std::shared_ptr<platform::storage::IKeyValueStore> _store;
    std::shared_ptr<platform::time::IClock> _clock;
};

}  // namespace tessaline::features::events::notifications
