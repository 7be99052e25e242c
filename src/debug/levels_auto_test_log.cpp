/*
 * Builds the tester's log texts from counts and sums that the caller has gathered; it keeps no
 * state.
 */
#include "debug/levels_auto_test_log.hpp"

#include <fmt/format.h>

namespace tessaline::debug {

// Takes the number of successful tries, not a share: 7 of 10 prints 70.
std::string LevelsAutoTestLog::SeedLine(long long seedId, float successTrying) {
    return fmt::format("\n Seed id: {}, success trying: {}%", seedId,
                       successTrying / static_cast<float>(Trying) * static_cast<float>(Percent));
}

std::string LevelsAutoTestLog::LevelLine(const std::string& levelId, float tryingForAllSeeds, int seedsCount,
                                         const std::string& seedInfo) {
    // Here the input is a sum of shares, one per seed: 1.5 over 2 seeds gives 75.
    const float patency =
        seedsCount > 0 ? tryingForAllSeeds / static_cast<float>(seedsCount) * static_cast<float>(Percent) : 0.0f;
    std::string line = fmt::format("Trying count <color=#00FFFF>\"{}\"</color> ", Trying);
    line += "Level id: <color=#00FFFF>\"";
    line += levelId;
    line += "\"</color>  ";
    line += fmt::format("Patency: <color=#00FFFF>\"{}\" %</color>", patency);
    line += "\n";
    line += seedInfo;
    line += " \n";
    return line;
}

}  // namespace tessaline::debug
