#pragma once

namespace tessaline::features::events {

// Builds the live-event notifications. Least form until notifications exist: builds nothing.
class NotificationEventBuilder {};

}  // namespace tessaline::features::events
