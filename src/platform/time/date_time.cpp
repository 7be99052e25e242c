/*
 * Implements a date and time value held as a tick count from 0001-01-01 plus a kind: UTC, local or
 * unspecified. Calendar fields are not stored; DayNumber and CivilOf convert between a day count
 * and year, month and day when needed. Field input and parsed text pass through TryCreate, which
 * returns nullopt for an impossible date, while the constructors and arithmetic throw. Conversions
 * between UTC and local time, the binary form and the text forms take the zone as a parameter, so
 * the value itself holds no zone.
 */
#include "platform/time/date_time.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/exceptions.hpp"
#include "platform/time/text_cursor.hpp"
#include "platform/time/time_zone.hpp"

namespace tessaline::platform::time {

namespace {

constexpr std::int64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFF;
constexpr std::uint64_t kLocalMask = 0x8000'0000'0000'0000ULL;
constexpr std::int64_t kTicksCeiling = 0x4000'0000'0000'0000;
constexpr int kKindShift = 62;

struct Civil {
    int year, month, day;
};

// Days since 0001-01-01 (proleptic Gregorian).
std::int64_t DayNumber(int y, int m, int d) {
    // Counts years from March, so the leap day falls at the end of the year and months have a
    // regular pattern. January and February belong to the year before. For 0001-01-01, y becomes
    // 0, doy is 1532 / 5 = 306, and 306 - 719468 + 719162 gives day 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // (153 * n + 2) / 5 is the number of days before month n counted from March: 0 for March, 31
    // for April, 61 for May.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + 719162;
}

// The inverse of DayNumber, through the same 400-year blocks of 146097 days and years starting in
// March.
Civil CivilOf(std::int64_t dayNumber) {
    std::int64_t z = dayNumber - 719162 + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // The corrections take out leap days, so that the last day of a leap year does not spill into
    // the next. For doe 1460, plain division by 365 gives year 4; (1460 - 1) / 365 gives 3,
    // leaving doy 365, which is 29 February.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Month indexes 10 and 11 are January and February, which is why the year goes up by one when
    // m <= 2.
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

[[noreturn]] void OutOfRange() {
    throw engine::ArgumentOutOfRangeException("The added or subtracted value results in an un-representable DateTime.");
}

// For zone conversions, where an offset can push a time near either end out of range: it stops at
// the limit there, whereas arithmetic throws.
std::int64_t Clamp(std::int64_t ticks) {
    return ticks < DateTime::MinTicks ? DateTime::MinTicks : ticks > DateTime::MaxTicks ? DateTime::MaxTicks : ticks;
}

// Rounds to a whole tick, then checks before the cast, since converting NaN, infinity or a too
// large double to an integer is undefined. NaN needs its own test because it compares false with
// the limit. AddTicks checks the sum.
DateTime AddUnits(const DateTime& value, double amount, std::int64_t ticksPerUnit) {
    const double ticks = std::nearbyint(amount * double(ticksPerUnit));
    if (!std::isfinite(ticks) || std::fabs(ticks) > double(DateTime::MaxTicks)) OutOfRange();
    return value.AddTicks(static_cast<std::int64_t>(ticks));
}

// Rounds toward minus infinity, for a positive b. Plain division would turn one tick before the
// Unix epoch into second 0; here the remainder is negative and the result is -1.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if (a % b < 0) --q;
    return q;
}

// The sign is taken off first, so hours and minutes are split from a positive number: -330 minutes
// gives 5 and 30, written -05:30. Seconds in an offset are dropped, and zero is written +00:00.
std::string Offset(std::int64_t offsetTicks) {
    const char sign = offsetTicks < 0 ? '-' : '+';
    const std::int64_t minutes = (offsetTicks < 0 ? -offsetTicks : offsetTicks) / TimeSpan::TicksPerMinute;
    return fmt::format("{}{:02}:{:02}", sign, minutes / 60, minutes % 60);
}

// A local value gets the offset in force at its own date, not today's. An unspecified one gets no
// suffix, and ParseIso reads it back as unspecified.
std::string Designator(const DateTime& value, const TimeZone& local) {
    switch (value.Kind()) {
        case DateTimeKind::Utc:
            return "Z";
        case DateTimeKind::Local:
            return Offset(local.OffsetTicksAtLocal(value.Ticks()));
        default:
            return "";
    }
}

}  // namespace

DateTime::DateTime(std::int64_t ticks, DateTimeKind kind) : _ticks(ticks), _kind(kind) {
    if (ticks < MinTicks || ticks > MaxTicks) {
        throw engine::ArgumentOutOfRangeException(
            "Ticks must be between DateTime.MinValue.Ticks and "
            "DateTime.MaxValue.Ticks.");
    }
}

DateTime::DateTime(int year, int month, int day, DateTimeKind kind) : DateTime(year, month, day, 0, 0, 0, kind) {}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : DateTime(year, month, day, hour, minute, second, 0, kind) {}

// Milliseconds are checked here because TryCreate sees them only as ticks and a bad one would be
// reported as a bad date.
DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond, DateTimeKind kind) {
    if (millisecond < 0 || millisecond > 999) {
        throw engine::ArgumentOutOfRangeException("Valid values are between 0 and 999, inclusive.");
    }
    auto value = TryCreate(year, month, day, hour, minute, second, millisecond * TimeSpan::TicksPerMillisecond, kind);
    if (!value) {
        throw engine::ArgumentOutOfRangeException(
            "Year, Month, and Day parameters describe an un-representable "
            "DateTime.");
    }
    *this = *value;
}

bool DateTime::IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// The month is checked before it is used as an index. A caller that must not throw has to check it
// first, as TryCreate does.
int DateTime::DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) throw engine::ArgumentOutOfRangeException("Month must be between one and twelve.");
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

std::optional<DateTime> DateTime::TryCreate(int year, int month, int day, int hour, int minute, int second,
                                            std::int64_t fractionTicks, DateTimeKind kind) {
    // The order matters: the month test comes before DaysInMonth, which throws on a bad month.
    // 24:00 and a leap second 60 are refused.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || fractionTicks < 0 ||
        fractionTicks >= TimeSpan::TicksPerSecond) {
        return std::nullopt;
    }
    DateTime value;
    value._ticks = DayNumber(year, month, day) * TimeSpan::TicksPerDay + hour * TimeSpan::TicksPerHour +
                   minute * TimeSpan::TicksPerMinute + second * TimeSpan::TicksPerSecond + fractionTicks;
    value._kind = kind;
    return value;
}

int DateTime::Year() const { return CivilOf(_ticks / TimeSpan::TicksPerDay).year; }
int DateTime::Month() const { return CivilOf(_ticks / TimeSpan::TicksPerDay).month; }
int DateTime::Day() const { return CivilOf(_ticks / TimeSpan::TicksPerDay).day; }

DayOfWeek DateTime::GetDayOfWeek() const {
    // Monday is 1 and Sunday 0. 1970-01-01 is day 719162, and 719163 % 7 = 4, a Thursday.
    return static_cast<DayOfWeek>((_ticks / TimeSpan::TicksPerDay + 1) % 7);  // 0001-01-01 was a Monday
}

int DateTime::DayOfYear() const {
    const std::int64_t day = _ticks / TimeSpan::TicksPerDay;
    return static_cast<int>(day - DayNumber(CivilOf(day).year, 1, 1)) + 1;
}

DateTime DateTime::AddTicks(std::int64_t ticks) const {
    // Compares against the room left on either side instead of adding first, so an extreme
    // argument cannot overflow.
    if (ticks > MaxTicks - _ticks || ticks < -_ticks) OutOfRange();
    return DateTime(_ticks + ticks, _kind);
}

DateTime DateTime::AddMilliseconds(double value) const { return AddUnits(*this, value, TimeSpan::TicksPerMillisecond); }
DateTime DateTime::AddSeconds(double value) const { return AddUnits(*this, value, TimeSpan::TicksPerSecond); }
DateTime DateTime::AddMinutes(double value) const { return AddUnits(*this, value, TimeSpan::TicksPerMinute); }
DateTime DateTime::AddHours(double value) const { return AddUnits(*this, value, TimeSpan::TicksPerHour); }
DateTime DateTime::AddDays(double value) const { return AddUnits(*this, value, TimeSpan::TicksPerDay); }

// Keeps the time of day and shortens the day to fit the target month. 2024-01-31 plus one month
// has index 2024 * 12 + 0 + 1 = 24289, so year 2024 and month 2, and the day becomes min(31, 29) =
// 29.
DateTime DateTime::AddMonths(int months) const {
    // Wide enough to cross the whole range of years, and small enough that the index below cannot
    // overflow an int.
    if (months < -120000 || months > 120000) OutOfRange();
    const Civil c = CivilOf(_ticks / TimeSpan::TicksPerDay);
    const int index = c.year * 12 + (c.month - 1) + months;
    const int year = index / 12;
    const int month = index % 12 + 1;
    // Must precede DaysInMonth: a negative index leaves a month below 1, but its year is below 1
    // too and is caught here.
    if (year < 1 || year > 9999) OutOfRange();
    const int day = std::min(c.day, DaysInMonth(year, month));
    return DateTime(DayNumber(year, month, day) * TimeSpan::TicksPerDay + _ticks % TimeSpan::TicksPerDay, _kind);
}

// An unspecified value is taken as UTC here, but as local time in ToUniversalTime. The kind
// therefore decides which of the two changes the ticks.
DateTime DateTime::ToLocalTime(const TimeZone& local) const {
    if (_kind == DateTimeKind::Local) return *this;
    return DateTime(Clamp(_ticks + local.OffsetTicksAtUtc(_ticks)), DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime(const TimeZone& local) const {
    if (_kind == DateTimeKind::Utc) return *this;
    return DateTime(Clamp(_ticks - local.OffsetTicksAtLocal(_ticks)), DateTimeKind::Utc);
}

// A local value is stored as its UTC ticks with the top bit set, so it names the same instant when
// read in another zone. Other kinds keep their ticks, with the kind in the top two bits.
std::int64_t DateTime::ToBinary(const TimeZone& local) const {
    if (_kind == DateTimeKind::Local) {
        std::int64_t stored = _ticks - local.OffsetTicksAtLocal(_ticks);
        // Early local times east of UTC fall before tick 0. Midnight of 0001-01-01 at +02:00 is
        // stored as 2^62 less two hours, which fits in the 62 tick bits and is undone in
        // TryFromBinary.
        if (stored < 0) stored += kTicksCeiling;
        return static_cast<std::int64_t>(static_cast<std::uint64_t>(stored) | kLocalMask);
    }
    return _ticks | (static_cast<std::int64_t>(_kind) << kKindShift);
}

std::optional<DateTime> DateTime::TryFromBinary(std::int64_t data, const TimeZone& local) {
    std::int64_t ticks = data & kTicksMask;
    // Tests only the top bit, so both kind patterns that have it set are read as local.
    if (static_cast<std::uint64_t>(data) & kLocalMask) {
        // Values within a day of 2^62 are the wrapped negatives from ToBinary. The offset is
        // looked up with the clamped ticks, since these lie outside the valid range, and is then
        // added to the true ones.
        if (ticks > kTicksCeiling - TimeSpan::TicksPerDay) ticks -= kTicksCeiling;
        const std::int64_t offset = local.OffsetTicksAtUtc(Clamp(ticks));
        ticks += offset;
        if (ticks < 0) ticks += TimeSpan::TicksPerDay;  // small times wrap, as .NET does
        if (ticks < MinTicks || ticks > MaxTicks) return std::nullopt;
        return DateTime(ticks, DateTimeKind::Local);
    }
    // 62 bits can hold more than MaxTicks, so this is checked here rather than left to the
    // constructor, which would throw. The top bit is clear by now, so the shift below gives 0 or
    // 1.
    if (ticks > MaxTicks) return std::nullopt;
    return DateTime(ticks, (data >> kKindShift) == 1 ? DateTimeKind::Utc : DateTimeKind::Unspecified);
}

DateTime DateTime::FromBinary(std::int64_t data, const TimeZone& local) {
    if (auto value = TryFromBinary(data, local)) return *value;
    throw engine::ArgumentException(
        "The binary data must result in a DateTime value between DateTime.MinValue "
        "and DateTime.MaxValue.");
}

DateTime DateTime::FromUnixSeconds(std::int64_t seconds) {
    // The first and last whole seconds of years 1 to 9999. Checking before the multiplication
    // keeps it from overflowing.
    constexpr std::int64_t kMin = -62'135'596'800, kMax = 253'402'300'799;
    if (seconds < kMin || seconds > kMax) OutOfRange();
    return DateTime(UnixEpochTicks + seconds * TimeSpan::TicksPerSecond, DateTimeKind::Utc);
}

DateTime DateTime::FromUnixMilliseconds(std::int64_t milliseconds) {
    constexpr std::int64_t kMin = -62'135'596'800'000, kMax = 253'402'300'799'999;
    if (milliseconds < kMin || milliseconds > kMax) OutOfRange();
    return DateTime(UnixEpochTicks + milliseconds * TimeSpan::TicksPerMillisecond, DateTimeKind::Utc);
}

// Goes through ToUniversalTime, so an unspecified value is read as local time in the given zone.
// FloorDiv keeps times before 1970 in the second they belong to.
std::int64_t DateTime::ToUnixSeconds(const TimeZone& local) const {
    return FloorDiv(ToUniversalTime(local)._ticks - UnixEpochTicks, TimeSpan::TicksPerSecond);
}

std::int64_t DateTime::ToUnixMilliseconds(const TimeZone& local) const {
    return FloorDiv(ToUniversalTime(local)._ticks - UnixEpochTicks, TimeSpan::TicksPerMillisecond);
}

// Writes seven fraction digits, one per tick position, so no precision is lost: 5 ticks appear as
// .0000005.
std::string DateTime::ToRoundTripString(const TimeZone& local) const {
    const Civil c = CivilOf(_ticks / TimeSpan::TicksPerDay);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:07}{}", c.year, c.month, c.day, Hour(), Minute(),
                       Second(), _ticks % TimeSpan::TicksPerSecond, Designator(*this, local));
}

std::string DateTime::ToIsoString(const TimeZone& local) const {
    const Civil c = CivilOf(_ticks / TimeSpan::TicksPerDay);
    std::string out =
        fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", c.year, c.month, c.day, Hour(), Minute(), Second());
    // The fraction is left out when zero and otherwise loses its trailing zeros: 1200000 ticks
    // become .12. Since it is not zero here, the trimming loop stops at a digit.
    if (const std::int64_t fraction = _ticks % TimeSpan::TicksPerSecond; fraction != 0) {
        std::string digits = fmt::format("{:07}", fraction);
        while (digits.back() == '0') digits.pop_back();
        out += '.' + digits;
    }
    return out + Designator(*this, local);
}

// Accepts a date alone, or with a time after T or a blank; seconds and fraction are optional. Z
// gives a UTC value and no suffix an unspecified one. With a numeric offset the result is local
// time in the given zone, so the offset from the text is not kept.
std::optional<DateTime> DateTime::ParseIso(std::string_view text, const TimeZone& local) {
    detail::TextCursor c(detail::Trim(text));
    std::int64_t year, month, day, hour = 0, minute = 0, second = 0, fraction = 0;
    if (!c.Number(4, 4, year) || !c.Take('-') || !c.Number(2, 2, month) || !c.Take('-') || !c.Number(2, 2, day)) {
        return std::nullopt;
    }
    DateTimeKind kind = DateTimeKind::Unspecified;
    std::int64_t offset = 0;
    bool hasOffset = false;
    if (!c.AtEnd()) {
        if (!c.Take('T') && !c.Take(' ')) return std::nullopt;
        if (!c.Number(2, 2, hour) || !c.Take(':') || !c.Number(2, 2, minute)) return std::nullopt;
        if (c.Take(':')) {
            if (!c.Number(2, 2, second)) return std::nullopt;
            if ((c.Take('.') || c.Take(',')) && !c.Fraction(fraction)) return std::nullopt;
        }
        if (c.Take('Z')) {
            kind = DateTimeKind::Utc;
        } else if (c.Peek() == '+' || c.Peek() == '-') {
            const bool negative = c.Take('-');
            if (!negative) c.Take('+');
            std::int64_t oh, om = 0;
            if (!c.Number(2, 2, oh)) return std::nullopt;
            // Minutes may follow a colon, follow directly or be absent: +02:30, +0230 and +02 are
            // all read.
            if (c.Take(':')) {
                if (!c.Number(2, 2, om)) return std::nullopt;
            } else if (!c.AtEnd() && !c.Number(2, 2, om)) {
                return std::nullopt;
            }
            if (oh > 14 || om > 59) return std::nullopt;
            offset = (oh * 60 + om) * TimeSpan::TicksPerMinute * (negative ? -1 : 1);
            hasOffset = true;
        }
        if (!c.AtEnd()) return std::nullopt;
    }
    auto value = TryCreate(int(year), int(month), int(day), int(hour), int(minute), int(second), fraction, kind);
    if (!value) return std::nullopt;
    if (hasOffset) {
        // The offset is subtracted to reach UTC: 12:00+02:00 is 10:00 UTC. The range is tested
        // first because the constructor throws, and parsing reports failure as nullopt.
        const std::int64_t utc = value->_ticks - offset;
        if (utc < MinTicks || utc > MaxTicks) return std::nullopt;
        return DateTime(utc, DateTimeKind::Utc).ToLocalTime(local);
    }
    return value;
}

// Month first, on a 24-hour clock. Fraction and kind are not written, so ParseInvariant returns
// whole seconds and an unspecified kind.
std::string DateTime::ToInvariantString() const {
    const Civil c = CivilOf(_ticks / TimeSpan::TicksPerDay);
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", c.month, c.day, c.year, Hour(), Minute(), Second());
}

std::optional<DateTime> DateTime::ParseInvariant(std::string_view text, const TimeZone& local) {
    const std::string_view trimmed = detail::Trim(text);
    detail::TextCursor c(trimmed);
    std::int64_t month, day, year, hour = 0, minute = 0, second = 0, fraction = 0;
    // Text that does not begin with a month and a slash is tried as ISO from its start. Once the
    // slash has matched, a later mismatch is final.
    if (!c.Number(1, 2, month) || !c.Take('/')) return ParseIso(trimmed, local);
    if (!c.Number(1, 2, day) || !c.Take('/') || !c.Number(4, 4, year)) return std::nullopt;
    if (c.SkipBlanks() && !c.AtEnd()) {
        if (!c.Number(1, 2, hour) || !c.Take(':') || !c.Number(2, 2, minute)) return std::nullopt;
        if (c.Take(':')) {
            if (!c.Number(2, 2, second)) return std::nullopt;
            if (c.Take('.') && !c.Fraction(fraction)) return std::nullopt;
        }
        if (c.SkipBlanks() && !c.AtEnd()) {
            const std::string_view rest = c.Rest();
            if (rest.size() != 2 || (rest[1] != 'M' && rest[1] != 'm')) return std::nullopt;
            const bool pm = rest[0] == 'P' || rest[0] == 'p';
            if (!pm && rest[0] != 'A' && rest[0] != 'a') return std::nullopt;
            // Checked before the conversion, which would otherwise turn 13 PM into 13 and let it
            // pass.
            if (hour < 1 || hour > 12) return std::nullopt;
            // 12 % 12 is 0, so 12 AM becomes 0 and 12 PM becomes 12, while 1 PM becomes 13.
            hour = hour % 12 + (pm ? 12 : 0);
            return TryCreate(int(year), int(month), int(day), int(hour), int(minute), int(second), fraction,
                             DateTimeKind::Unspecified);
        }
    }
    // Reached without an AM or PM mark, so the hour is taken as 24-hour time. Leftover text is
    // refused.
    if (!c.AtEnd()) return std::nullopt;
    return TryCreate(int(year), int(month), int(day), int(hour), int(minute), int(second), fraction,
                     DateTimeKind::Unspecified);
}

}  // namespace tessaline::platform::time
