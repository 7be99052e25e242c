#pragma once
// Pattern layouts of the pattern database, and the group sizes they imply.
#include <memory>
#include <string>
#include <vector>

#include "app/content/pattern_database.hpp"

namespace tessaline::levels {

class Pattern {
public:
    Pattern() = default;
    Pattern(int id, std::vector<std::vector<std::string>> matrix, int x, int y)
        : Id(id), Matrix(std::move(matrix)), X(x), Y(y) {}
    int Id = 0;
    std::vector<std::vector<std::string>> Matrix;  // Matrix[column][row]
    int X = 0;
    int Y = 0;
    void SetPatternSize() { Matrix.assign(X, std::vector<std::string>(Y)); }
    const std::string& Cell(int column, int row) const { return Matrix[column][row]; }
};

class PatternGenerator {
public:
    explicit PatternGenerator(std::shared_ptr<configs::SOPatternDatabase> database);

    // The database rows; logs an error when there are none.
    const std::vector<PatternInfoJson>& PatternSettings() const;
    const std::vector<PatternInfoJson>& GetDefaultPatternSettings() const { return PatternSettings(); }
    // Rebuilds levelsPatterns from the database. A row whose words_list is not x * y names is skipped with an error.
    void SetPatternsByJson();
    // The cell names of pattern seedId, row by row, straight from the database row; empty (and an error) when
    // no usable row has that id.
    const std::vector<std::string>& GeneratePatternInList(int seedId);
    // Cells of pattern seedId named groupName; 0 (and an error) when none.
    int GetGroupCount(int seedId, const std::string& groupName);
    // Authoring: a pattern from a word list (consumed), with the name parsed as a 16-bit id.
    void ConvertInMatrix(int x, int y, std::vector<std::string>& words, const std::string& patternName);

    const std::vector<Pattern>& LevelsPatterns() const { return levelsPatterns; }
    // True when the row can be used: x, y >= 1 and x * y names.
    static bool IsUsableRow(const PatternInfoJson& row);

    std::shared_ptr<configs::SOPatternDatabase> soPatternDatabase;
    std::vector<Pattern> levelsPatterns;

private:
    std::vector<Pattern> _patterns;
    std::vector<std::string> _empty;
};

}  // namespace tessaline::levels
