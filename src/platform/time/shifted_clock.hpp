#pragma once
// The testers' clock: the real clock moved so that it read `start` when it was made (it runs on from there in
// real time), in a zone of the tester's choice. Safe on any thread.
#include "platform/time/i_clock.hpp"

namespace tessaline::platform::time {

class ShiftedClock final : public IClock {
public:
    // start: a Utc value, or a Local or Unspecified reading in the zone.
    ShiftedClock(DateTime start, TimeZone zone);
    DateTime UtcNow() const override;
    const TimeZone& LocalZone() const override { return _zone; }

private:
    TimeZone _zone;
    TimeSpan _offset;
};

}  // namespace tessaline::platform::time
