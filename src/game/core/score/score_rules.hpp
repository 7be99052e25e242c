#pragma once
// Values and pure rules of scoring: the price of a chain and the bounds of the score periods.
#include <cstdint>

#include "platform/time/date_time.hpp"

namespace tessaline::game::score {

// Bounds of a week or a month, both dates at 00:00.
struct StartFinisDateTime {
    platform::time::DateTime StartDateTime;
    platform::time::DateTime FinishDateTime;
};

inline constexpr int MinWordsForCombo = 3;

// wordCount x (wordCount < 3 ? 1 : wordCount - 1) x basePoints, saturated to the int range.
int ChainPrice(int wordCount, int basePoints);

// a + b saturated to the int range.
int SaturatingAdd(int a, int b);

// Monday to Sunday around the date of today (time of day dropped).
StartFinisDateTime GetWeekRange(const platform::time::DateTime& today);
// The 1st to the last day of today's month.
StartFinisDateTime GetMonthRange(const platform::time::DateTime& today);

}  // namespace tessaline::game::score
