/*
 * Resolves the zone first, since converting the start time to UTC reads it.
 */
#include "platform/time/manual_clock.hpp"

namespace tessaline::platform::time {

ManualClock::ManualClock(DateTime utcNow, std::string_view zoneName)
    : _zone(TimeZone::FromName(zoneName)), _utcNow(utcNow.ToUniversalTime(_zone)) {}

}  // namespace tessaline::platform::time
