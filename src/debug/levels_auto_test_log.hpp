#pragma once
// The level auto-tester's console texts: one seed line per series of tries and the level line with the
// success rate ("patency") over all series. Colour tags are console rich text.
#include <string>

namespace tessaline::debug {

struct LevelsAutoTestLog {
    static constexpr int Trying = 10;  // tries per series
    static constexpr int Percent = 100;

    // "\n Seed id: <id>, success trying: <successTrying / 10 * 100>%"
    static std::string SeedLine(long long seedId, float successTrying);
    // The level line; an empty seed list gives a rate of 0 (not NaN).
    static std::string LevelLine(const std::string& levelId, float tryingForAllSeeds, int seedsCount,
                                 const std::string& seedInfo);
};

}  // namespace tessaline::debug
