/*
 * Checks the table of category pairs that must not meet on one level: the lookup, the parsing from
 * JSON and the loading from a file. Parsing and loading append messages to the caller's vector and
 * still return a table, so bad input shows as a pair count and a problem count, not as an
 * exception. The last test sends the shipped table through the same path and expects no message.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "game/core/levels/category_exclusions.hpp"
#include "level_test_support.hpp"

namespace tessaline::levels {
namespace {

using ojson = nlohmann::ordered_json;

TEST(CategoryExclusions, APairExcludesBothWaysAndNothingElse) {
    std::vector<std::string> problems;
    auto table = CategoryExclusions::FromJson(
        ojson::parse(R"({"categoryExclusions": [["Tools", "Kitchen tools"], ["Birds", "Farm animals"]]})"), problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(table.Excluded("Tools", "Kitchen tools"));
    EXPECT_TRUE(table.Excluded("Kitchen tools", "Tools"));
    EXPECT_FALSE(table.Excluded("Tools", "Birds"));
    EXPECT_FALSE(table.Excluded("Tools", "Tools"));
    EXPECT_TRUE(table.ExcludedWithAny("Farm animals", {"Planets", "Birds"}));
    EXPECT_FALSE(table.ExcludedWithAny("Farm animals", {"Planets", "Tools"}));
}

TEST(CategoryExclusions, AMalformedTableIsReportedAndReadAsFarAsItGoes) {
    // Bad entries are skipped one by one. In the mixed row, A-B and I-J are read, while ["C"],
    // ["D", 5], "E" and the triple give four problems. In the row after it, A-A and the empty name
    // are problems, and B-A repeats A-B in reverse, so it adds neither a pair nor a problem.
    struct Case {
        const char* json;
        std::size_t pairs;     // pairs read
        std::size_t problems;  // problems reported
    } cases[] = {
        {R"([["A", "B"]])", 0, 1},
        {R"({"exclusions": [["A", "B"]]})", 0, 1},
        {R"({"categoryExclusions": "A, B"})", 0, 1},
        {R"({"categoryExclusions": [["A", "B"], ["C"], ["D", 5], "E", ["F", "G", "H"], ["I", "J"]]})", 2, 4},
        {R"({"categoryExclusions": [["A", "A"], ["", "B"], ["A", "B"], ["B", "A"]]})", 1, 2},
        {R"({"categoryExclusions": []})", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<std::string> problems;
        auto table = CategoryExclusions::FromJson(ojson::parse(c.json), problems);
        EXPECT_EQ(table.Pairs().size(), c.pairs);
        EXPECT_EQ(problems.size(), c.problems);
    }
}

TEST(CategoryExclusions, AMissingOrUnparsableFileGivesAnEmptyTableAndAProblem) {
    test::TempFolder dir;
    std::ofstream(dir.Path() / "broken.json") << "{ not json";
    // A file that is absent and one that does not parse must end alike: an empty table and exactly
    // one message.
    for (const char* file : {"missing.json", "broken.json"}) {
        SCOPED_TRACE(file);
        std::vector<std::string> problems;
        auto table = CategoryExclusions::LoadFile(dir.Path() / file, problems);
        EXPECT_TRUE(table.Empty());
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems.front().find("no pairs are excluded"), std::string::npos) << problems.front();
    }
    // This variant takes no problem vector, so the empty table is all the caller gets back.
    EXPECT_TRUE(CategoryExclusions::LoadFileLogged(dir.Path() / "broken.json").Empty());
}

TEST(CategoryExclusions, TheShippedTableReadsWithoutProblems) {
    std::vector<std::string> problems;
    auto table =
        CategoryExclusions::LoadFile(test::ShippedContent() / "levels" / CategoryExclusions::kFileName, problems);
    EXPECT_TRUE(problems.empty());
    EXPECT_TRUE(table.Excluded("Buildings", "Famous landmarks"));
}

}  // namespace
}  // namespace tessaline::levels
