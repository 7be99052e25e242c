#pragma once

namespace tessaline::features::events {

// Schedules built notifications with the device. Least form until notifications exist: schedules nothing.
class NotificationScheduler {};

}  // namespace tessaline::features::events
