#pragma once
// A clock for tests: the time only moves when set or advanced; the zone is an explicit IANA name. Main thread.
#include <string_view>

#include "platform/time/i_clock.hpp"

namespace tessaline::platform::time {

class ManualClock final : public IClock {
public:
    // utcNow may be of any kind: a Local or Unspecified value is read in the given zone.
    explicit ManualClock(DateTime utcNow = DateTime(2026, 1, 1, 12, 0, 0, DateTimeKind::Utc),
                         std::string_view zoneName = "UTC");

    DateTime UtcNow() const override { return _utcNow; }
    const TimeZone& LocalZone() const override { return _zone; }

    // A Local or Unspecified value is taken as a local clock reading.
    void SetNow(DateTime value) { _utcNow = value.ToUniversalTime(_zone); }
    void Advance(TimeSpan span) { _utcNow = _utcNow.Add(span); }
    // An unknown name logs a warning and gives UTC. The current instant stays.
    void SetTimeZone(std::string_view zoneName) { _zone = TimeZone::FromName(zoneName); }

private:
    TimeZone _zone;
    DateTime _utcNow;
};

}  // namespace tessaline::platform::time
