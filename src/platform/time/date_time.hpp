#pragma once
// A .NET-compatible date-time value: 100 ns ticks since 0001-01-01 00:00:00 and a kind.
//
// - Comparisons and differences use the ticks only, never the kind or a zone (as .NET does).
// - Conversions between UTC and local time take the local zone explicitly (normally IClock::LocalZone()).
//   An Unspecified value is taken as UTC by ToLocalTime and as local by ToUniversalTime (as .NET does).
// - Text forms never use the process locale.
// - Out-of-range construction or arithmetic throws engine::ArgumentOutOfRangeException.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/time/time_span.hpp"

namespace tessaline::platform::time {

class TimeZone;

enum class DateTimeKind : std::uint8_t { Unspecified = 0, Utc = 1, Local = 2 };
enum class DayOfWeek { Sunday = 0, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

class DateTime {
public:
    static constexpr std::int64_t MinTicks = 0;
    static constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999
    static constexpr std::int64_t UnixEpochTicks = 621'355'968'000'000'000;

    constexpr DateTime() = default;  // 0001-01-01 00:00:00, Unspecified
    explicit DateTime(std::int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second,
             DateTimeKind kind = DateTimeKind::Unspecified);
    DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind);

    static DateTime MinValue() { return DateTime(); }
    static DateTime MaxValue() { return DateTime(MaxTicks); }
    static DateTime UnixEpoch() { return DateTime(UnixEpochTicks, DateTimeKind::Utc); }
    // nullopt instead of throwing for an invalid date or time; fractionTicks in [0, 10^7).
    static std::optional<DateTime> TryCreate(int year, int month, int day, int hour, int minute, int second,
                                             std::int64_t fractionTicks, DateTimeKind kind);
    static DateTime SpecifyKind(DateTime value, DateTimeKind kind) { return DateTime(value._ticks, kind); }
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    std::int64_t Ticks() const { return _ticks; }
    DateTimeKind Kind() const { return _kind; }
    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return static_cast<int>(_ticks / TimeSpan::TicksPerHour % 24); }
    int Minute() const { return static_cast<int>(_ticks / TimeSpan::TicksPerMinute % 60); }
    int Second() const { return static_cast<int>(_ticks / TimeSpan::TicksPerSecond % 60); }
    int Millisecond() const { return static_cast<int>(_ticks / TimeSpan::TicksPerMillisecond % 1000); }
    DayOfWeek GetDayOfWeek() const;
    int DayOfYear() const;
    TimeSpan TimeOfDay() const { return TimeSpan(_ticks % TimeSpan::TicksPerDay); }
    // Midnight of the same day, same kind.
    DateTime Date() const { return DateTime(_ticks - _ticks % TimeSpan::TicksPerDay, _kind); }

    DateTime Add(TimeSpan span) const { return AddTicks(span.Ticks()); }
    DateTime Subtract(TimeSpan span) const { return AddTicks(-span.Ticks()); }
    DateTime AddTicks(std::int64_t ticks) const;
    // Fractional amounts are rounded to the nearest tick.
    DateTime AddMilliseconds(double value) const;
    DateTime AddSeconds(double value) const;
    DateTime AddMinutes(double value) const;
    DateTime AddHours(double value) const;
    DateTime AddDays(double value) const;
    // The day is clamped to the length of the target month (Jan 31 + 1 month = Feb 28/29).
    DateTime AddMonths(int months) const;
    DateTime AddYears(int years) const { return AddMonths(years * 12); }

    DateTime operator+(TimeSpan span) const { return Add(span); }
    DateTime operator-(TimeSpan span) const { return Subtract(span); }
    TimeSpan operator-(DateTime other) const { return TimeSpan(_ticks - other._ticks); }
    bool operator==(const DateTime& other) const { return _ticks == other._ticks; }
    std::strong_ordering operator<=>(const DateTime& other) const { return _ticks <=> other._ticks; }

    // Zone conversions; results outside the range are clamped to MinValue/MaxValue.
    DateTime ToLocalTime(const TimeZone& local) const;
    DateTime ToUniversalTime(const TimeZone& local) const;

    // The 64-bit binary form: bits 0-61 ticks, bits 62-63 kind. A local value stores the UTC ticks of its
    // instant (plus 2^62 when negative) with bit 63 set; reading it converts that instant into `local`.
    std::int64_t ToBinary(const TimeZone& local) const;
    // Throws engine::ArgumentException for data outside the range.
    static DateTime FromBinary(std::int64_t data, const TimeZone& local);
    static std::optional<DateTime> TryFromBinary(std::int64_t data, const TimeZone& local);

    // Unix time (UTC). From*: a Utc value. To*: a Local or Unspecified value is first taken as local time.
    static DateTime FromUnixSeconds(std::int64_t seconds);
    static DateTime FromUnixMilliseconds(std::int64_t milliseconds);
    std::int64_t ToUnixSeconds(const TimeZone& local) const;       // rounded down
    std::int64_t ToUnixMilliseconds(const TimeZone& local) const;  // rounded down

    // ISO 8601 text, "yyyy-MM-ddTHH:mm:ss.fffffff" then "Z" (Utc), the offset such as "+01:00" (Local, the
    // offset of `local` at that time) or nothing (Unspecified). ToRoundTripString always writes seven
    // fraction digits
    // ("2026-12-27T10:00:00.0000000Z"); ToIsoString drops trailing zeros and a zero fraction
    // ("2026-12-27T10:00:00Z").
    std::string ToRoundTripString(const TimeZone& local) const;
    std::string ToIsoString(const TimeZone& local) const;
    // Reads "yyyy-MM-dd" or "yyyy-MM-dd[T| ]HH:mm[:ss[.f…]]" (up to 7 fraction digits) with an optional "Z"
    // or offset ("+hh:mm", "+hhmm", "+hh"). "Z" gives a Utc value; an offset gives the same instant as a
    // Local value in `local`; no designator gives Unspecified. nullopt for anything else.
    static std::optional<DateTime> ParseIso(std::string_view text, const TimeZone& local);

    // The fixed invariant form "MM/dd/yyyy HH:mm:ss" (clock reading only: the kind and sub-seconds are not kept).
    std::string ToInvariantString() const;
    // Reads that form (also with one-digit month, day or hour, no seconds, a 12-hour clock with AM/PM, or a
    // date alone) as an Unspecified value, and otherwise ISO 8601 as ParseIso does. nullopt when neither fits.
    static std::optional<DateTime> ParseInvariant(std::string_view text, const TimeZone& local);

private:
    std::int64_t _ticks = 0;
    DateTimeKind _kind = DateTimeKind::Unspecified;
};

}  // namespace tessaline::platform::time
