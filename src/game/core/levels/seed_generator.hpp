#pragma once
// Lays a level's words into field order along a pattern.
#include <string>
#include <vector>

#include "app/content/level_records.hpp"

namespace tessaline::levels {

class SeedGenerator {
public:
    // Each cell takes the next unplaced word of the first category of the first group named like the cell. A
    // cell without such a group, or whose category has run out, adds nothing; a short result is logged.
    static std::vector<std::string> Generate(const std::vector<WordGroup>& groups,
                                             const std::vector<std::string>& pattern);
};

}  // namespace tessaline::levels
