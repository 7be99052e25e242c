#pragma once

namespace tessaline::features::events {

// Builds the reminder notifications. Least form until notifications exist: builds nothing.
class NotificationBuilder {};

}  // namespace tessaline::features::events
