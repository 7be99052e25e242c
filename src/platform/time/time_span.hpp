/*
 * Holds a duration as one signed 64-bit tick count, its only state. Constructors and factories
 * scale units into ticks, accessors divide them back out, and arithmetic and comparison work on
 * the count directly.
 */
#pragma once
// A .NET-compatible time interval: signed 100 ns ticks.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tessaline::platform::time {

class TimeSpan {
public:
    static constexpr std::int64_t TicksPerMillisecond = 10'000;
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerMinute = 60 * TicksPerSecond;
    static constexpr std::int64_t TicksPerHour = 60 * TicksPerMinute;
    // The 64-bit constants keep these products in 64 bits; a day is 864,000,000,000 ticks, far
    // beyond a 32-bit int.
    static constexpr std::int64_t TicksPerDay = 24 * TicksPerHour;

    constexpr TimeSpan() = default;
    constexpr explicit TimeSpan(std::int64_t ticks) : _ticks(ticks) {}
    // Parts may be negative or exceed their usual range, as they are simply summed: (0, 90, 0) is
    // an hour and a half.
    constexpr TimeSpan(int hours, int minutes, int seconds)
        : _ticks(hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond) {}
    // A fourth argument moves the first one from hours to days: (1, 0, 0) is one hour, (1, 0, 0,
    // 0) is one day.
    constexpr TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0)
        : _ticks(days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond +
                 milliseconds * TicksPerMillisecond) {}

    static constexpr TimeSpan Zero() { return TimeSpan(); }
    static constexpr TimeSpan FromTicks(std::int64_t ticks) { return TimeSpan(ticks); }
    // Rounded to the nearest tick.
    static TimeSpan FromDays(double value);
    static TimeSpan FromHours(double value);
    static TimeSpan FromMinutes(double value);
    static TimeSpan FromSeconds(double value);
    static TimeSpan FromMilliseconds(double value);

    constexpr std::int64_t Ticks() const { return _ticks; }
    // Components, each with the sign of the whole (as in .NET).
    constexpr int Days() const { return static_cast<int>(_ticks / TicksPerDay); }
    // Division truncates toward zero and the remainder keeps the sign, so minus 90 minutes gives
    // Hours -1 and Minutes -30.
    constexpr int Hours() const { return static_cast<int>(_ticks / TicksPerHour % 24); }
    constexpr int Minutes() const { return static_cast<int>(_ticks / TicksPerMinute % 60); }
    constexpr int Seconds() const { return static_cast<int>(_ticks / TicksPerSecond % 60); }
    constexpr int Milliseconds() const { return static_cast<int>(_ticks / TicksPerMillisecond % 1000); }
    // The Total values express the whole duration in one unit: 90 minutes gives TotalHours 1.5,
    // where Hours gives 1. Counts beyond 2^53 ticks, about 28 years, can lose their last digits as
    // a double.
    double TotalDays() const { return double(_ticks) / double(TicksPerDay); }
    double TotalHours() const { return double(_ticks) / double(TicksPerHour); }
    double TotalMinutes() const { return double(_ticks) / double(TicksPerMinute); }
    double TotalSeconds() const { return double(_ticks) / double(TicksPerSecond); }
    double TotalMilliseconds() const { return double(_ticks) / double(TicksPerMillisecond); }

    // The operators do not check for overflow, so results must fit in int64, roughly 29,000 years
    // either way.
    constexpr TimeSpan operator-() const { return TimeSpan(-_ticks); }
    constexpr TimeSpan operator+(TimeSpan other) const { return TimeSpan(_ticks + other._ticks); }
    constexpr TimeSpan operator-(TimeSpan other) const { return TimeSpan(_ticks - other._ticks); }
    constexpr TimeSpan& operator+=(TimeSpan other) {
        _ticks += other._ticks;
        return *this;
    }
    constexpr TimeSpan& operator-=(TimeSpan other) {
        _ticks -= other._ticks;
        return *this;
    }
    // Defaulting this also supplies ==; both compare the tick count alone.
    constexpr auto operator<=>(const TimeSpan&) const = default;

    // "[-][d.]hh:mm:ss[.fffffff]" (the .NET constant form), e.g. "1.02:03:04.5000000", "00:00:30".
    std::string ToString() const;
    // "[-][d.]h:mm[:ss[.f…]]" or "[-]d" (whole days); no blanks other than around the text. nullopt
    // otherwise, or when hours > 23, minutes or seconds > 59.
    static std::optional<TimeSpan> Parse(std::string_view text);

private:
    std::int64_t _ticks = 0;
};

}  // namespace tessaline::platform::time
