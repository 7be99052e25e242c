#pragma once
// The wall clock service: UTC now, local now and the device time zone. Inject it; never read the system clock
// directly, so tests can set the time and the zone.
#include "platform/time/date_time.hpp"
#include "platform/time/time_zone.hpp"

namespace tessaline::platform::time {

class IClock {
public:
    virtual ~IClock() = default;

    // Kind Utc.
    virtual DateTime UtcNow() const = 0;
    virtual const TimeZone& LocalZone() const = 0;

    // Kind Local: UtcNow() in LocalZone().
    DateTime LocalNow() const { return UtcNow().ToLocalTime(LocalZone()); }
    // Local midnight of today, kind Local.
    DateTime Today() const { return LocalNow().Date(); }
    DateTime ToLocal(DateTime value) const { return value.ToLocalTime(LocalZone()); }
    DateTime ToUtc(DateTime value) const { return value.ToUniversalTime(LocalZone()); }
};

}  // namespace tessaline::platform::time
