#pragma once
// The real clock. The zone is fixed at construction (TimeZone::System() by default). Safe on any thread.
#include "platform/time/i_clock.hpp"

namespace tessaline::platform::time {

class SystemClock final : public IClock {
public:
    SystemClock();
    explicit SystemClock(TimeZone zone) : _zone(std::move(zone)) {}

    DateTime UtcNow() const override;
    const TimeZone& LocalZone() const override { return _zone; }

private:
    TimeZone _zone;
};

}  // namespace tessaline::platform::time
