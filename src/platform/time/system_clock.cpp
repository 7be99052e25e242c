/*
 * Reads the system clock as UTC ticks counted from year 1.
 */
#include "platform/time/system_clock.hpp"

#include <chrono>

namespace tessaline::platform::time {

SystemClock::SystemClock() : _zone(TimeZone::System()) {}

DateTime SystemClock::UtcNow() const {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
    // One tick is 100 ns, so 1,500 ns past the epoch adds 15.
    return DateTime(DateTime::UnixEpochTicks + sinceEpoch / 100, DateTimeKind::Utc);
}

}  // namespace tessaline::platform::time
