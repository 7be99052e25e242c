#pragma once

// Range rules of the player document. The member rules of the record reader check types; these check the values
// of the stored numbers that index or count something (level indexes, counts, lives, booster stocks, enum values),
// on the parsed document before the record is filled. A number outside its range is replaced by the nearest bound
// (an enum value by its default; an unknown enum value in a list is left out), each with a warning naming the
// member and both values. Members of another type are left to the member rules.

#include <string>
#include <vector>

#include "app/save/json_record.hpp"

namespace tessaline::app::save {

// Bounds of the stored numbers; far beyond play, low enough that adding to them cannot overflow an int.
inline constexpr int kMaxStoredIndex = 10'000'000;
inline constexpr int kMaxStoredCount = 1'000'000;
inline constexpr int kMaxStoredLives = 100;
inline constexpr int kMaxStoredScore = 1'000'000'000;

// Applies the rules to a parsed "user" document in place; the answer lists one line per value changed.
std::vector<std::string> ClampSaveRanges(Json& document);

}  // namespace tessaline::app::save
