/*
 * Holds the behaviour of the settings sections: it turns their raw texts into lists, phase numbers
 * and times of day, and derives the win and loss percentages. The helpers in the unnamed namespace
 * do the parsing and drawing, and the section methods apply them to their own fields. Bad input is
 * treated by section: a bad phase is skipped with a warning, while a bad interval throws.
 */
#include "app/config/remote_configs.hpp"

#include <cctype>
#include <charconv>
#include <cstdint>

#include "app/save/data_log.hpp"
#include "engine/core/exceptions.hpp"

namespace tessaline::app::config {

namespace {
// The cast matters because isspace is undefined for negative char values, such as bytes of UTF-8
// text.
bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// SplitMix64: a small generator that gives the same sequence in every build.
std::uint64_t SplitMix64(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Uniform draw in [lo, hi) without modulo bias.
int DrawInRange(std::uint64_t seed, int lo, int hi) {
    // Needs hi > lo, since a span of 0 would divide by zero. Draws at or above the largest
    // multiple of span are thrown away, so each remainder is equally likely. With lo 10 and hi 15,
    // span is 5 and the result lies in 10 to 14.
    std::uint64_t state = seed;
    const std::uint64_t span = static_cast<std::uint64_t>(hi - lo);
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t x = SplitMix64(state);
    while (x >= limit) x = SplitMix64(state);
    return lo + static_cast<int>(x % span);
}

// Takes hours and minutes with optional seconds, one or two characters each: "9:30" gives 34200
// seconds, while "9", "9:30:" and "24:00" are refused. Outer blanks are dropped, inner ones
// refused. out is written only on success.
bool ParseTimeOfDay(const std::string& text, TimeOfDay& out) {
    int parts[3] = {0, 0, 0};
    int count = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && IsBlank(*p)) ++p;
    while (end > p && IsBlank(*(end - 1))) --end;
    while (p < end) {
        if (count == 3) return false;
        const char* start = p;
        auto res = std::from_chars(p, end, parts[count]);
        if (res.ec != std::errc() || res.ptr == start || res.ptr - start > 2) return false;
        ++count;
        p = res.ptr;
        if (p < end) {
            if (*p != ':') return false;
            ++p;
            if (p == end) return false;
        }
    }
    if (count < 2) return false;
    // from_chars accepts a minus sign, so "-5" passes the length check and is refused here.
    if (parts[0] < 0 || parts[0] > 23 || parts[1] < 0 || parts[1] > 59 || parts[2] < 0 || parts[2] > 59) return false;
    out = std::chrono::hours(parts[0]) + std::chrono::minutes(parts[1]) + std::chrono::seconds(parts[2]);
    return true;
}
}  // namespace

// Empty pieces are kept and all blanks removed: "en, de,,fr" gives "en", "de", "" and "fr". An
// empty text gives an empty list.
std::vector<std::string> SplitLanguages(const std::string& text) {
    std::vector<std::string> result;
    if (text.empty()) return result;
    std::string piece;
    for (char c : text) {
        if (c == ',') {
            result.push_back(piece);
            piece.clear();
        } else if (!IsBlank(c)) {
            piece.push_back(c);
        }
    }
    result.push_back(piece);
    return result;
}

std::vector<std::string> DailySettingsConfig::GetLanguages() const { return SplitLanguages(localization); }
std::vector<std::string> BonusLevelsSettingsConfig::GetLanguages() const { return SplitLanguages(localization); }
std::vector<std::string> GeneralSettingsConfig::GetLanguages() const { return SplitLanguages(localization_enable); }

// The first call stores free_shuffle and later calls answer the stored count, even if free_shuffle
// has changed since.
int ShuffleConfig::GetShuffleBoosterCount() const {
    auto it = _boosterCounts.find("shuffleBooster");
    if (it == _boosterCounts.end()) it = _boosterCounts.emplace("shuffleBooster", free_shuffle).first;
    return it->second;
}

// Replaces Phases. Commas and blanks both separate and empty pieces are ignored: "1, 2,x 3" gives
// 1, 2, 3 and a warning for "x". Numbers too large for int are skipped too.
void OpenCategoriesData::GetPhases() {
    std::vector<int> result;
    std::string piece;
    auto flush = [&]() {
        if (piece.empty()) return;
        int value = 0;
        auto res = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        if (res.ec == std::errc() && res.ptr == piece.data() + piece.size()) {
            result.push_back(value);
        } else {
            save::DataLogWarning("OpenCategoriesData",
                                 "Phase \"" + piece + "\" of level \"" + level + "\" is not an integer; skipped");
        }
        piece.clear();
    };
    for (char c : phases) {
        if (c == ',' || IsBlank(c))
            flush();
        else
            piece.push_back(c);
    }
    flush();
    Phases = std::move(result);
}

// The level number is the seed, so a level shows the same figure each time while the bounds stay
// the same. MaxWinValue itself is never drawn.
int PercentStatisticsConfig::GetWinStatisticNumber(int levelNumber) {
    return DrawInRange(static_cast<std::uint64_t>(static_cast<std::int64_t>(levelNumber)), MinWinValue, MaxWinValue);
}

// Repeats the same draw, so both figures of a level add up to MaxValue.
int PercentStatisticsConfig::GetLooseStatisticNumber(int levelNumber) {
    return MaxValue - GetWinStatisticNumber(levelNumber);
}

bool BroomBooster::BoosterEnabledForLevelType(levels::LevelType levelType) const {
    switch (levelType) {
        case levels::LevelType::Default:
            return level_type.regular;
        case levels::LevelType::DailyChallenge:
            return level_type.daily;
        case levels::LevelType::BonusLevel:
            return level_type.bonus;
    }
    // Reached only for a value outside the listed level types.
    return false;
}

// Both texts are parsed before either field is set, so a throw leaves the earlier interval whole.
// The order of start and end is not checked.
void InterTimeouts::SetAdaptedData() {
    TimeOfDay start{}, end{};
    if (!ParseTimeOfDay(interval_start, start))
        throw engine::FormatException("\"" + interval_start + "\" is not a time of day");
    if (!ParseTimeOfDay(interval_end, end))
        throw engine::FormatException("\"" + interval_end + "\" is not a time of day");
    intervalStart = start;
    intervalEnd = end;
}

}  // namespace tessaline::app::config
