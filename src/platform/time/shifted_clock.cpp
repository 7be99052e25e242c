/*
 * Fixes the distance from the system clock once, then adds it to every reading.
 */
#include "platform/time/shifted_clock.hpp"

#include "platform/time/system_clock.hpp"

namespace tessaline::platform::time {

ShiftedClock::ShiftedClock(DateTime start, TimeZone zone) : _zone(std::move(zone)) {
    const DateTime utcStart = start.Kind() == DateTimeKind::Utc ? start : start.ToUniversalTime(_zone);
    // Negative when start lies before the current time.
    _offset = utcStart - SystemClock(_zone).UtcNow();
}

DateTime ShiftedClock::UtcNow() const { return SystemClock(_zone).UtcNow().Add(_offset); }

}  // namespace tessaline::platform::time
