/*
 * Converts between tick counts and fractional units or text. The From functions share one rounding
 * and range check that throws, while Parse reads text through the cursor and reports bad input as
 * nullopt.
 */
#include "platform/time/time_span.hpp"

#include <fmt/format.h>

#include <cmath>
#include <limits>

#include "engine/core/exceptions.hpp"
#include "platform/time/text_cursor.hpp"

namespace tessaline::platform::time {

namespace {
TimeSpan FromUnits(double value, std::int64_t ticksPerUnit) {
    // In the default rounding mode a tie goes to the even tick: 0.03125 ms is 312.5 ticks and
    // gives 312.
    const double ticks = std::nearbyint(value * double(ticksPerUnit));
    // Must come before the cast, because converting NaN, infinity or an out-of-range double to
    // int64 is undefined.
    if (!std::isfinite(ticks) || std::fabs(ticks) >= 9.2e18) {
        throw engine::ArgumentOutOfRangeException("TimeSpan overflowed because the duration is too long.");
    }
    return TimeSpan(static_cast<std::int64_t>(ticks));
}
}  // namespace

TimeSpan TimeSpan::FromDays(double value) { return FromUnits(value, TicksPerDay); }
TimeSpan TimeSpan::FromHours(double value) { return FromUnits(value, TicksPerHour); }
TimeSpan TimeSpan::FromMinutes(double value) { return FromUnits(value, TicksPerMinute); }
TimeSpan TimeSpan::FromSeconds(double value) { return FromUnits(value, TicksPerSecond); }
TimeSpan TimeSpan::FromMilliseconds(double value) { return FromUnits(value, TicksPerMillisecond); }

std::string TimeSpan::ToString() const {
    // Magnitude as unsigned so that the most negative value has no overflow.
    const bool negative = _ticks < 0;
    const std::uint64_t t = negative ? std::uint64_t(0) - std::uint64_t(_ticks) : std::uint64_t(_ticks);
    const std::uint64_t days = t / TicksPerDay;
    std::string out = negative ? "-" : "";
    if (days > 0) out += fmt::format("{}.", days);
    out += fmt::format("{:02}:{:02}:{:02}", t / TicksPerHour % 24, t / TicksPerMinute % 60, t / TicksPerSecond % 60);
    // A zero fraction is left out; -15,000,000 ticks prints as "-00:00:01.5000000".
    if (const std::uint64_t fraction = t % TicksPerSecond; fraction != 0) out += fmt::format(".{:07}", fraction);
    return out;
}

std::optional<TimeSpan> TimeSpan::Parse(std::string_view text) {
    detail::TextCursor c(detail::Trim(text));
    const bool negative = c.Take('-');
    std::int64_t first = 0;
    if (!c.Number(1, 8, first)) return std::nullopt;
    std::int64_t days = 0, hours = 0, minutes = 0, seconds = 0, fraction = 0;
    // What follows the first number decides its unit: "5" is five days, "5:00" is five hours.
    if (c.AtEnd()) {
        days = first;
    } else {
        if (c.Take('.')) {
            days = first;
            if (!c.Number(1, 2, hours)) return std::nullopt;
        } else {
            hours = first;
        }
        if (!c.Take(':') || !c.Number(2, 2, minutes)) return std::nullopt;
        if (c.Take(':')) {
            if (!c.Number(2, 2, seconds)) return std::nullopt;
            if (c.Take('.') && !c.Fraction(fraction)) return std::nullopt;
        }
        // Leftover text fails as well. The hour limit also holds without a day part, so "24:00" is
        // rejected.
        if (!c.AtEnd() || hours > 23 || minutes > 59 || seconds > 59) return std::nullopt;
    }
    const std::int64_t ticks =
        days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond + fraction;
    // The sign covers the whole value: "-1.12:00" is minus 36 hours.
    return TimeSpan(negative ? -ticks : ticks);
}

}  // namespace tessaline::platform::time
