#pragma once
// Checks the authored level content before it ships: the word, pattern and quotes databases, the three level
// lists, the generator settings and the English word texts. Used by the `levels validate` tool and the tests.
#include <filesystem>
#include <string>
#include <vector>

namespace tessaline::levels {

struct LevelContentReport {
    std::vector<std::string> errors;
    // Not wrong, but likely a slip: a word text that writes a later word in lower case where another word text
    // capitalises that word in the same place (a name: "Bronze age" beside "Iron Age").
    std::vector<std::string> warnings;
    int categories = 0;
    int words = 0;
    int patterns = 0;
    int defaultLevels = 0;
    int dailyLevels = 0;
    int bonusLevels = 0;
    bool Ok() const { return errors.empty(); }
};

// contentDir holds levels/ (levels.json, word_database.json, pattern_database.json, quotes_database.json and the
// generator settings) and localization/ (locales.json, en/WordDatabase.json with the word texts, and the English
// default table with the category chip names).
LevelContentReport ValidateLevelContent(const std::filesystem::path& contentDir);

}  // namespace tessaline::levels
