/*
 * Runs the content validator over the shipped files and over copies with a single deliberate
 * change, and looks for the message that names the change. BrokenCopy makes a private folder with
 * the files the validator needs, Edit rewrites one JSON file in it, and the validator then reads
 * that folder from disk. The cases are tables of a file, a change and an expected piece of text,
 * so a new rule is usually covered by a new row. Errors make a report fail, while warnings leave
 * it usable.
 */
#include <fstream>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "game/core/levels/level_content_validator.hpp"
#include "level_test_support.hpp"

namespace tessaline::levels {
namespace {

using ojson = nlohmann::ordered_json;
using test::TempFolder;

// Each error or warning becomes a failure of its own, so one run lists them all instead of
// stopping at the first.
TEST(LevelContentValidator, ShippedContentPasses) {
    auto report = ValidateLevelContent(test::ShippedContent());
    for (const auto& e : report.errors) ADD_FAILURE() << e;
    // Warnings looked at and kept: a flat white is a coffee, not a name.
    for (const auto& w : report.warnings)
        if (w.find("'Flat white'") == std::string::npos) ADD_FAILURE() << w;
    // Categories and default levels may grow, so they have lower bounds. The daily and bonus lists
    // have fixed sizes and are compared exactly.
    EXPECT_GE(report.categories, 150);
    EXPECT_GE(report.defaultLevels, 41);
    EXPECT_EQ(report.dailyLevels, 31);
    EXPECT_EQ(report.bonusLevels, 6);
}

// A copy of the shipped content with one file changed.
class BrokenCopy {
public:
    // Copies the levels folder whole, but from the localization and config folders only the listed
    // files. A validator rule that reads a further file there needs that file added here, or the
    // unchanged copy would no longer pass.
    BrokenCopy() {
        namespace fs = std::filesystem;
        fs::copy(test::ShippedContent() / "levels", _dir.Path() / "levels", fs::copy_options::recursive);
        // Copying a single file does not create its parent folders, so they must exist first.
        fs::create_directories(_dir.Path() / "localization" / "en");
        for (const char* file : {"locales.json", "en/WordDatabase.json", "en/Strings.json"})
            fs::copy(test::ShippedContent() / "localization" / file, _dir.Path() / "localization" / file);
        fs::create_directories(_dir.Path() / "config");
        fs::copy(test::ShippedContent() / "config" / "default_remote_configs.json",
                 _dir.Path() / "config" / "default_remote_configs.json");
    }
    // Parses the file, lets the callback change the tree in place and writes it back. The ordered
    // JSON type keeps the keys in their original order, so the callback's change is the only
    // difference in content.
    void Edit(const std::string& relative, const std::function<void(ojson&)>& change) {
        auto path = _dir.Path() / relative;
        ojson j = ojson::parse(std::ifstream(path));
        change(j);
        // Opening the stream truncates the old file, and the temporary closes at the end of the
        // statement, so the validator that runs next sees the complete new text.
        std::ofstream(path) << j.dump(1);
    }
    const std::filesystem::path& Path() const { return _dir.Path(); }

private:
    // Gives each copy a folder of its own, so an edit cannot reach the shipped content or another
    // case.
    TempFolder _dir;
};

TEST(LevelContentValidator, ABrokenCopyFailsWithTheReason) {
    // Each row makes one change and names a part of the message it must cause. A null reason marks
    // the control row, whose callback does nothing.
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
             // Trimming from the end leaves seven words, one below the lower bound of eight.
             auto& w = j["wordDatabaseFromJson"][1]["words"];
             while (w.size() > 7) w.erase(w.size() - 1);
         },
         "has 7 words, not 8 to 16"},
        {"levels/word_database.json", [](ojson& j) { j["wordDatabaseFromJson"][2]["difficulty"] = "hard"; },
         "not 1 to 8"},
        {"levels/levels.json",
         [](ojson& j) {
             // The word is replaced in the seeds as well as in the category, so the two still
             // agree and the expected complaint is about the database alone.
             auto& level = j["defaultLevels"][5];
             auto& word = level["wordsGroup"][0]["categories"][0]["words"][0];
             // "word" is a reference into the tree. The seeds must be renamed while it still holds
             // the old text; were the category changed first, no seed word would match any more.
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
        // Wrong types and numbers past int are reported, never a crash or an overflow.
        {"levels/level_generator.json", [](ojson& j) { j["categoryGroupSettings"][0]["group"] = 5; },
         "categoryGroupSettings[0].group is number, not a text"},
        {"levels/trash_level_generator.json", [](ojson& j) { j["categoryGroupSettings"][1]["trash"] = "no"; },
         "categoryGroupSettings[1].trash is string, not a boolean"},
        {"levels/generator_profiles/p16.json",
         [](ojson& j) {
             // Both values are the largest 32-bit int, so their product does not fit an int. The
             // expected message names the range of the single field.
             j["wordsPlus"] = 2147483647;
             j["wordsPerPlus"] = 2147483647;
         },
         "\"wordsPlus\" is 2147483647, not 0 to 1000"},
        {"levels/generator_profiles/p20.json", [](ojson& j) { j["wordsOnStart"] = 99999999999; },
         "\"wordsOnStart\" is 99999999999"},
        {"levels/bonus_level_generator.json", [](ojson& j) { j["categoryGroupBonusSettings"] = "Q"; },
         "\"categoryGroupBonusSettings\" is string, not an array"},
        {"levels/levels.json",
         [](ojson& j) {
             // The same two extremes in a level record. Here the expected message is the one about
             // revealing the words, so the arithmetic behind it has to cope with a product far
             // beyond int.
             j["defaultLevels"][3]["wordsPlus"] = 2147483647;
             j["defaultLevels"][3]["wordsPerPlus"] = 2147483647;
         },
         "does not reveal all"},
        {"levels/levels.json", [](ojson& j) { j["defaultLevels"][4]["columnGrid"] = "4"; },
         "levels.json: defaultLevels[4].columnGrid: expected an integer, found string"},
        {"levels/word_database.json", [](ojson& j) { j["wordDatabaseFromJson"][3]["words"][0] = 12; },
         "word_database.json: wordDatabaseFromJson[3].words[0]: expected a text, found number"},
        {"levels/default_level_sequence.json", [](ojson& j) { j["sequence"] = "[1, 2"; },
         "default_level_sequence.json: \"sequence\" is not a JSON array"},
        {"levels/default_level_sequence.json", [](ojson& j) { j["sequence"] = R"(["no-such-level"])"; },
         "sequence[0] no-such-level is not a default level"},
        {"levels/levels.json", [](ojson&) {}, nullptr},
    };
    for (const auto& c : cases) {
        // A new copy for every case keeps the edits from piling up, so a message can only come
        // from this row's change.
        BrokenCopy copy;
        copy.Edit(c.file, c.change);
        auto report = ValidateLevelContent(copy.Path());
        // The control row shows that copying and rewriting a file cause no errors by themselves.
        // Without it, the other rows could fail for the wrong reason.
        if (!c.reason) {
            EXPECT_TRUE(report.Ok()) << "an unchanged copy passes";
            continue;
        }
        EXPECT_FALSE(report.Ok()) << c.reason;
        bool found = false;
        // One change may break several rules, so the reason may stand in any of the errors, and
        // extra errors are accepted.
        for (const auto& e : report.errors) found |= e.find(c.reason) != std::string::npos;
        EXPECT_TRUE(found) << "expected a reason with '" << c.reason
                           << "', got: " << (report.errors.empty() ? std::string("nothing") : report.errors.front());
    }
}

// A name written in lower case after its first word, where another word text capitalises that word, is warned
// about; the content stays usable.
TEST(LevelContentValidator, ALowerCaseWordOfANameIsWarnedAbout) {
    // Each row adds one entry to the English word texts. "Age" is capitalised by another word, so
    // "Bronze age" is suspicious, whereas the small "and" in "Hansel and Gretel" is not.
    struct Case {
        const char* key;
        const char* text;
        const char* warning;  // nullptr: none
    } cases[] = {
        {"bronze age", "Bronze age", "'Bronze age' writes 'age' in lower case; another word writes 'Age'"},
        {"space age", "Space age", "'Space age' writes 'age'"},
        {"hansel and gretel", "Hansel and Gretel", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        BrokenCopy copy;
        copy.Edit("localization/en/WordDatabase.json", [&](ojson& j) { j[c.key] = c.text; });
        auto report = ValidateLevelContent(copy.Path());
        EXPECT_TRUE(report.Ok());
        // Counts the warnings that mention the added text, so warnings about other words do not
        // disturb the result.
        int named = 0;
        for (const auto& w : report.warnings) named += w.find(c.text) != std::string::npos;
        if (!c.warning) {
            EXPECT_EQ(named, 0);
            continue;
        }
        // Exactly one warning per name: a second one for the same text would fail here, before the
        // wording is compared.
        ASSERT_EQ(named, 1);
        bool found = false;
        for (const auto& w : report.warnings) found |= w.find(c.warning) != std::string::npos;
        EXPECT_TRUE(found);
    }
}

TEST(LevelContentValidator, UnreadableFilesAreReported) {
    for (const char* file : {"levels.json", "default_level_sequence.json", "level_generator.json"}) {
        SCOPED_TRACE(file);
        BrokenCopy copy;
        // Replaces the whole file with text that does not parse, while the other files stay
        // intact.
        std::ofstream(copy.Path() / "levels" / file) << "{ not json";
        auto report = ValidateLevelContent(copy.Path());
        ASSERT_FALSE(report.Ok());
        // The first error must name the unreadable file, so that a follow-up error does not hide
        // the cause.
        EXPECT_NE(report.errors.front().find(file), std::string::npos) << report.errors.front();
    }
}

// The first default level with a trash category, and that category's group.
ojson& TrashLevel(ojson& levels) {
    // Returns a reference into the caller's tree, so changes made through it end up in the file
    // that Edit writes. A copy would lose them.
    for (auto& l : levels["defaultLevels"])
        for (auto& g : l["wordsGroup"])
            if (g["categories"][0]["category"] == "trashCategory") return l;
    // Without a trash level the cases below would have nothing to change, so the search stops with
    // an exception instead of returning some other level.
    throw std::runtime_error("no trash level is shipped");
}
// Also a reference into the tree: assigning to or appending to the result changes the level
// itself.
ojson& TrashWords(ojson& level) {
    for (auto& g : level["wordsGroup"])
        if (g["categories"][0]["category"] == "trashCategory") return g["categories"][0]["words"];
    throw std::runtime_error("no trash category");
}
// Replaces a word everywhere in the level's seeds (the trash can keeps its marker).
void RenameInSeeds(ojson& level, const std::string& from, const std::string& to) {
    for (auto& seed : level["seeds"])
        for (auto& w : seed["words"]) {
            // Whole texts are compared, so the can needs a test of its own: renaming "w2" to
            // "Zebra" turns "w2TrashCan" into "ZebraTrashCan", and a longer word that merely
            // contains "w2" stays.
            if (w == from) w = to;
            if (w == from + "TrashCan") w = to + "TrashCan";
        }
}

TEST(LevelContentValidator, TrashLevelsExclusionsAndTheCurve) {
    // These changes mostly involve several files or several parts of a level, so some callbacks
    // read a second shipped file to find names that really occur.
    struct Case {
        const char* file;
        std::function<void(ojson&)> change;
        const char* reason;
    } cases[] = {
        {"levels/levels.json",
         [](ojson& j) {
             // A trash word that a category of the level holds in the database.
             auto& level = TrashLevel(j);
             auto& words = TrashWords(level);
             std::string category;
             // Collects the words the ordinary groups already show. The replacement must not be
             // one of them, or the level would also hold a duplicate word.
             std::set<std::string> onLevel;
             for (auto& g : level["wordsGroup"]) {
                 const auto& c = g["categories"][0];
                 if (c["category"] == "trashCategory") continue;
                 // The first ordinary category is the one whose unused database words are tried.
                 if (category.empty()) category = c["category"];
                 for (const auto& w : c["words"]) onLevel.insert(w);
             }
             ojson db = ojson::parse(std::ifstream(test::ShippedContent() / "levels" / "word_database.json"));
             for (const auto& c : db["wordDatabaseFromJson"])
                 if (c["category"] == category)
                     for (const auto& w : c["words"])
                         if (!onLevel.count(w)) {
                             // The seeds are renamed while words[0] still holds the old text,
                             // because that text is what the search compares with. Seeds and
                             // category then agree again, and only the link to the level's
                             // category is wrong.
                             RenameInSeeds(level, words[0], w);
                             words[0] = w;
                             // One replacement is enough. Going on would swap the word again for
                             // each further unused word of the category.
                             return;
                         }
         },
         "belongs to the level's category"},
        {"levels/levels.json",
         [](ojson& j) {
             auto& level = TrashLevel(j);
             // Only the first seed is changed, which shows that the cans are counted per seed and
             // not over the level.
             for (auto& w : level["seeds"][0]["words"]) {
                 const auto text = w.get<std::string>();
                 // The marker is eight characters long: "w2TrashCan" has ten, so the first two
                 // remain. The word stays placed, and the seed is left with no can.
                 if (text.ends_with("TrashCan")) w = text.substr(0, text.size() - 8);
             }
         },
         "trash cans, not 1"},
        {"levels/levels.json", [](ojson& j) { TrashWords(TrashLevel(j)).push_back("Brie"); },
         "does not place the trash word 'Brie'"},
        {"levels/levels.json",
         [](ojson& j) {
             for (auto& g : TrashLevel(j)["wordsGroup"])
                 if (g["categories"][0]["category"] == "trashCategory") g["categories"][0]["difficulty"] = "2";
         },
         "not 'trashCategory'/'0'"},
        {"levels/category_exclusions.json",
         [](ojson& j) {
             // Two categories of level 5.
             ojson levels = ojson::parse(std::ifstream(test::ShippedContent() / "levels" / "levels.json"));
             auto& groups = levels["defaultLevels"][5]["wordsGroup"];
             // Two strings in braces become a two-element JSON array, which is the form of a table
             // entry.
             j["categoryExclusions"].push_back(
                 {groups[0]["categories"][0]["category"], groups[1]["categories"][0]["category"]});
         },
         "must not share a level (category exclusions)"},
        {"levels/category_exclusions.json",
         [](ojson& j) {
             j["categoryExclusions"].push_back({"Tools", "Hammers"});
         },
         "'Hammers' is not a category of the word database"},
        {"levels/category_exclusions.json", [](ojson& j) { j["categoryExclusions"] = "Tools"; },
         "category_exclusions.json: not an object with a \"categoryExclusions\" array"},
        {"levels/default_level_sequence.json",
         [](ojson& j) {
             ojson levels = ojson::parse(std::ifstream(test::ShippedContent() / "levels" / "levels.json"));
             ojson ids = ojson::array();
             // Builds a sequence of real ids without any trash level, so the entries themselves
             // stay valid and the clash with the remote settings comes to light.
             for (const auto& l : levels["defaultLevels"]) {
                 bool trash = false;
                 for (const auto& g : l["wordsGroup"])
                     trash = trash || g["categories"][0]["category"] == "trashCategory";
                 if (!trash && l["id"] != "66f7ccb7-73b5-4066-8332-85f7a0f6d88d-66f7ccb7") ids.push_back(l["id"]);
             }
             // The "sequence" field holds a JSON array as text inside a string, so the ids are
             // serialised before they are stored.
             j["sequence"] = ids.dump();
         },
         "no trash level, yet the default remote settings show the broom"},
        {"levels/level_generator.json",
         [](ojson& j) {
             // Replaces the main generator settings with a smaller profile that is valid by
             // itself. Only the comparison with the authored levels, 24 words against 32, makes it
             // wrong.
             j = ojson::parse(std::ifstream(test::ShippedContent() / "levels" / "generator_profiles" / "p24.json"));
         },
         "levels past the sequence hold 24 words, fewer than the 32"},
        {"levels/level_generator.json", [](ojson& j) { j["categoryGroupSettings"][0]["minDifficulty"] = "hard"; },
         "categoryGroupSettings[0].minDifficulty is \"hard\", not a difficulty 0 to 8"},
        {"levels/level_generator.json",
         [](ojson& j) {
             // Equal bounds narrow the row to a single difficulty, for which the database has just
             // two categories.
             j["categoryGroupSettings"][0]["minDifficulty"] = 7;
             j["categoryGroupSettings"][0]["maxDifficulty"] = 7;
         },
         "row 'A' allows difficulties 7 to 7, which 2 categories have"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        BrokenCopy copy;
        copy.Edit(c.file, c.change);
        auto report = ValidateLevelContent(copy.Path());
        bool found = false;
        for (const auto& e : report.errors) found |= e.find(c.reason) != std::string::npos;
        EXPECT_TRUE(found) << "expected a reason with '" << c.reason
                           << "', got: " << (report.errors.empty() ? std::string("nothing") : report.errors.front());
    }
}

}  // namespace
}  // namespace tessaline::levels
