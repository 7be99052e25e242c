#include <fstream>
#include <functional>

#include <gtest/gtest.h>

#include "game/core/levels/level_content_validator.hpp"
#include "level_test_support.hpp"

namespace tessaline::levels {
namespace {

using ojson = nlohmann::ordered_json;
using test::TempFolder;

TEST(LevelContentValidator, ShippedContentPasses) {
    auto report = ValidateLevelContent(test::ShippedContent());
    for (const auto& e : report.errors) ADD_FAILURE() << e;
    EXPECT_GE(report.categories, 150);
    EXPECT_GE(report.defaultLevels, 41);
    EXPECT_EQ(report.dailyLevels, 31);
    EXPECT_EQ(report.bonusLevels, 6);
}

// A copy of the shipped content with one file changed.
class BrokenCopy {
public:
    BrokenCopy() {
        namespace fs = std::filesystem;
        fs::copy(test::ShippedContent() / "levels", _dir.Path() / "levels", fs::copy_options::recursive);
        fs::create_directories(_dir.Path() / "localization" / "en");
        for (const char* file : {"locales.json", "en/WordDatabase.json", "en/Strings.json"})
            fs::copy(test::ShippedContent() / "localization" / file, _dir.Path() / "localization" / file);
    }
    void Edit(const std::string& relative, const std::function<void(ojson&)>& change) {
        auto path = _dir.Path() / relative;
        ojson j = ojson::parse(std::ifstream(path));
        change(j);
        std::ofstream(path) << j.dump(1);
    }
    const std::filesystem::path& Path() const { return _dir.Path(); }

private:
    TempFolder _dir;
};

TEST(LevelContentValidator, ABrokenCopyFailsWithTheReason) {
    struct Case {
        const char* file;
        std::function<void(ojson&)> change;
        const char* reason;
    } cases[] = {
        {"localization/en/WordDatabase.json", [](ojson& j) { j.erase("brie"); }, "no English text for the word 'Brie'"},
        {"localization/en/Strings.json", [](ojson& j) { j.erase("cheeses"); },
         "no chip text for the category 'Cheeses' (key 'cheeses'"},
        {"levels/word_database.json", [](ojson& j) { j["wordDatabaseFromJson"][0]["words"].push_back("Cod"); },
         "the word 'Cod' is in both"},
        {"levels/word_database.json",
         [](ojson& j) {
             auto& w = j["wordDatabaseFromJson"][1]["words"];
             while (w.size() > 7) w.erase(w.size() - 1);
         },
         "has 7 words, not 8 to 16"},
        {"levels/word_database.json", [](ojson& j) { j["wordDatabaseFromJson"][2]["difficulty"] = "hard"; },
         "not 1 to 8"},
        {"levels/levels.json",
         [](ojson& j) {
             auto& level = j["defaultLevels"][5];
             auto& word = level["wordsGroup"][0]["categories"][0]["words"][0];
             for (auto& seed : level["seeds"])
                 for (auto& w : seed["words"])
                     if (w == word) w = "Zebra";
             word = "Zebra";
         },
         "the word 'Zebra' is not in the database category"},
        {"levels/levels.json", [](ojson& j) { j["defaultLevels"][6]["wordsOnStart"] = 20; }, "does not reveal all"},
        {"levels/levels.json", [](ojson& j) { j["defaultLevels"][7]["seeds"][0]["words"].erase(0); },
         "not a multiple of columnGrid"},
        {"levels/levels.json", [](ojson& j) { j["dailyChallengeLevels"].erase(0); }, "31 are needed"},
        {"levels/levels.json", [](ojson& j) { j["bonusLevels"][0]["levelType"] = 0; }, "levelType 0 in the wrong list"},
        {"levels/pattern_database.json", [](ojson& j) { j["patternDatabaseFromJson"][0]["words_list"].erase(0); },
         "cell names for a"},
        {"levels/quotes_database.json", [](ojson& j) { j["quoteDatabaseFromXML"][0]["quote"] = "Changed"; },
         "is not a quote of the database"},
        {"levels/level_generator.json", [](ojson& j) { j["patterns"].push_back(101); }, "sizes its groups unlike"},
        {"levels/levels.json", [](ojson&) {}, nullptr},
    };
    for (const auto& c : cases) {
        BrokenCopy copy;
        copy.Edit(c.file, c.change);
        auto report = ValidateLevelContent(copy.Path());
        if (!c.reason) {
            EXPECT_TRUE(report.Ok()) << "an unchanged copy passes";
            continue;
        }
        EXPECT_FALSE(report.Ok()) << c.reason;
        bool found = false;
        for (const auto& e : report.errors) found |= e.find(c.reason) != std::string::npos;
        EXPECT_TRUE(found) << "expected a reason with '" << c.reason << "', got: "
                           << (report.errors.empty() ? std::string("nothing") : report.errors.front());
    }
}

TEST(LevelContentValidator, UnreadableFilesAreReported) {
    BrokenCopy copy;
    std::ofstream(copy.Path() / "levels" / "levels.json") << "{ not json";
    auto report = ValidateLevelContent(copy.Path());
    ASSERT_FALSE(report.Ok());
    EXPECT_NE(report.errors.front().find("levels.json"), std::string::npos);
}

}  // namespace
}  // namespace tessaline::levels
