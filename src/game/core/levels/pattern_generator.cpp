/*
 * Turns pattern rows from the database into grids and answers questions about their cell names.
 * Rows are used only if their name count matches their grid size. SetPatternsByJson rebuilds
 * levelsPatterns from the rows, ConvertInMatrix adds single grids from a word list, and the other
 * lookups read the rows directly.
 */
#include "game/core/levels/pattern_generator.hpp"

#include <charconv>

#include "app/content/level_log.hpp"

namespace tessaline::levels {

namespace {
const LevelLog& Log() {
    static const LevelLog log("PatternGenerator");
    return log;
}
}  // namespace

PatternGenerator::PatternGenerator(std::shared_ptr<configs::SOPatternDatabase> database)
    : soPatternDatabase(std::move(database)) {}

const std::vector<PatternInfoJson>& PatternGenerator::PatternSettings() const {
    // Static, so that the reference returned without a database stays valid after the call.
    static const std::vector<PatternInfoJson> none;
    if (!soPatternDatabase || soPatternDatabase->patternDatabaseFromJson.empty()) {
        Log().Error("Pattern settings empty after converting from patternDatabase");
        return soPatternDatabase ? soPatternDatabase->patternDatabaseFromJson : none;
    }
    return soPatternDatabase->patternDatabaseFromJson;
}

// The sizes are checked first because a negative one would turn into a huge unsigned number. A 3 x
// 4 row needs exactly 12 names.
bool PatternGenerator::IsUsableRow(const PatternInfoJson& row) {
    return row._x >= 1 && row._y >= 1 &&
           row._wordsList.size() == static_cast<std::size_t>(row._x) * static_cast<std::size_t>(row._y);
}

// Starts from an empty list, so grids added earlier by ConvertInMatrix leave levelsPatterns but
// stay in _patterns.
void PatternGenerator::SetPatternsByJson() {
    levelsPatterns.clear();
    for (const auto& row : PatternSettings()) {
        if (!IsUsableRow(row)) {
            Log().Error("Pattern {} has {} cell names for a {} x {} grid; skipped", row._id, row._wordsList.size(),
                        row._x, row._y);
            continue;
        }
        Pattern p(row._id, {}, row._x, row._y);
        p.SetPatternSize();
        std::size_t next = 0;
        // Names run row by row while Matrix is indexed by column first: in a 3 x 2 grid the fourth
        // name goes to Matrix[0][1].
        for (int i = 0; i < row._y; ++i)
            for (int j = 0; j < row._x; ++j) p.Matrix[j][i] = row._wordsList[next++];
        levelsPatterns.push_back(std::move(p));
    }
}

// The reference points into the database or to _empty, so it must not be kept across a change of
// the rows. An unusable row does not hide a later usable one with the same id.
const std::vector<std::string>& PatternGenerator::GeneratePatternInList(int seedId) {
    // Straight from the database rows (the grids of SetPatternsByJson are not needed for the cell names).
    if (soPatternDatabase)
        for (const auto& row : soPatternDatabase->patternDatabaseFromJson)
            if (row._id == seedId && IsUsableRow(row)) return row._wordsList;
    Log().Error("Patterns not contains pattern with id {}", seedId);
    _empty.clear();
    return _empty;
}

// Zero stands for both an unknown pattern and a group the pattern lacks; the first case logs two
// errors.
int PatternGenerator::GetGroupCount(int seedId, const std::string& groupName) {
    int n = 0;
    for (const auto& cell : GeneratePatternInList(seedId))
        if (cell == groupName) ++n;
    if (n == 0) Log().Error("Pattern not contains groupName - {}", groupName);
    return n;
}

// Takes the words it places out of the caller's list: a 2 x 2 grid given five words leaves one
// behind, and given three leaves Matrix[1][1] unfilled. A rejected name leaves the list untouched.
void PatternGenerator::ConvertInMatrix(int x, int y, std::vector<std::string>& words, const std::string& patternName) {
    std::int16_t id = 0;
    auto [ptr, ec] = std::from_chars(patternName.data(), patternName.data() + patternName.size(), id);
    // The end pointer check refuses names such as "12a", where parsing stops early; "40000" fails
    // as out of range.
    if (ec != std::errc() || ptr != patternName.data() + patternName.size()) {
        Log().Error("Pattern name '{}' is not a 16-bit number", patternName);
        return;
    }
    Pattern p(id, {}, x, y);
    p.SetPatternSize();
    for (int i = 0; i < y; ++i)
        for (int j = 0; j < x && !words.empty(); ++j) {
            p.Matrix[j][i] = words.front();
            words.erase(words.begin());
        }
    // The copy has to be made before the move below empties p.
    _patterns.push_back(p);
    levelsPatterns.push_back(std::move(p));
}

}  // namespace tessaline::levels
