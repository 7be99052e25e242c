#pragma once
// An IANA time zone from the system tzdata (/usr/share/zoneinfo), or UTC. Copyable, cheap; safe on any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace date {
class time_zone;
}

namespace tessaline::platform::time {

class TimeZone {
public:
    TimeZone() = default;  // UTC

    static TimeZone Utc() { return TimeZone(); }
    // nullopt when the name is unknown to the tzdata.
    static std::optional<TimeZone> Find(std::string_view ianaName);
    // An unknown name logs a warning and gives UTC.
    static TimeZone FromName(std::string_view ianaName);
    // The device zone: $TZ (a zone name, optionally with a leading ':'), else /etc/localtime, else UTC (logged).
    static TimeZone System();

    const std::string& Name() const { return _name; }
    bool IsUtc() const { return _zone == nullptr; }

    // Offset from UTC (local minus UTC) in ticks at the given UTC instant.
    std::int64_t OffsetTicksAtUtc(std::int64_t utcTicks) const;
    // Offset in ticks that applies to the given local clock reading. An ambiguous reading (clocks set back)
    // takes the standard-time offset; a skipped one (clocks set forward) takes the offset from before the change.
    std::int64_t OffsetTicksAtLocal(std::int64_t localTicks) const;

    bool operator==(const TimeZone& other) const { return _name == other._name; }

private:
    TimeZone(const date::time_zone* zone, std::string name) : _zone(zone), _name(std::move(name)) {}
    const date::time_zone* _zone = nullptr;
    std::string _name = "UTC";
};

}  // namespace tessaline::platform::time
