/*
 * Stateless arithmetic for chain prices and period bounds. Prices and sums are worked out in 64
 * bits and then clamped, so an oversized score stops at the int limit instead of wrapping. Both
 * date ranges drop the time of day first.
 */
#include "game/core/score/score_rules.hpp"

#include <algorithm>
#include <limits>

namespace tessaline::game::score {

using platform::time::DateTime;
using platform::time::DayOfWeek;

namespace {
int Saturate(std::int64_t v) {
    constexpr std::int64_t lo = std::numeric_limits<int>::min();
    constexpr std::int64_t hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(v, lo, hi));
}
}  // namespace

int ChainPrice(int wordCount, int basePoints) {
    const std::int64_t w = wordCount;
    // At 10 base points, 2 words give 2 x 1 x 10 = 20 and 4 words give 4 x 3 x 10 = 120.
    const std::int64_t factor = wordCount < MinWordsForCombo ? 1 : w - 1;
    // Three factors of int range fit in 96 bits only; clamp the first product before the last one.
    const std::int64_t partial = std::clamp<std::int64_t>(w * factor, -(std::int64_t(1) << 31), std::int64_t(1) << 31);
    // Neither factor exceeds 2^31 in size, so the product stays within 2^62.
    return Saturate(partial * basePoints);
}

int SaturatingAdd(int a, int b) { return Saturate(std::int64_t(a) + std::int64_t(b)); }

StartFinisDateTime GetWeekRange(const DateTime& today) {
    const DateTime date = today.Date();
    const auto dow = date.GetDayOfWeek();
    // Sunday closes the week, so it goes back 6 days to Monday; Wednesday goes back 2.
    const int back = dow == DayOfWeek::Sunday ? 6 : static_cast<int>(dow) - 1;
    const DateTime start = date.AddDays(-back);
    return {start, start.AddDays(6)};
}

StartFinisDateTime GetMonthRange(const DateTime& today) {
    const DateTime date = today.Date();
    const DateTime start(date.Year(), date.Month(), 1, date.Kind());
    const DateTime finish(date.Year(), date.Month(), DateTime::DaysInMonth(date.Year(), date.Month()), date.Kind());
    return {start, finish};
}

}  // namespace tessaline::game::score
