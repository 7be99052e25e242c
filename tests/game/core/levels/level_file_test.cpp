/*
 * Saves level records to a folder and reads them back, covering the normal round trip, damaged
 * files, records that cannot be played and a write that fails. Playable builds the smallest valid
 * record, which each test stores as it is or spoils in one field. Reading also repairs: it moves a
 * damaged file aside and filters the list it returns.
 */
#include <fstream>

#include <gtest/gtest.h>

#include "game/core/levels/level_file.hpp"
#include "level_test_support.hpp"
#include "platform/files/file_io.hpp"

namespace tessaline::levels {
namespace {

using test::TempFolder;

// Four words in two columns, all shown at the start, make a level that passes the playability
// check. The first word goes into both the category and the seed so that the two match.
LevelInfoPtr Playable(const std::string& id, const std::string& firstWord = "a") {
    auto l = std::make_shared<LevelInfo>(id);
    l->columnGrid = 2;
    l->wordsOnStart = 4;
    l->maxSelectedElementsInChair = 10;
    l->wordGroups = {WordGroup("A", {Category("g", "1", "C", {firstWord, "b"})}),
                     WordGroup("B", {Category("h", "1", "D", {"c", "d"})})};
    l->seeds = {Seed(1, {"c", firstWord, "d", "b"})};
    l->seedId = 1;
    return l;
}

TEST(LevelFile, RoundTripsTheRecordsAsAnIndentedArray) {
    TempFolder dir;
    LevelFile file(dir.Path());
    EXPECT_FALSE(file.Exists());
    EXPECT_FALSE(file.Read());
    ASSERT_TRUE(file.Write({Playable("one"), Playable("two")}));
    EXPECT_EQ(file.Path(), dir.Path() / "Levels.json");
    auto text = platform::files::ReadFile(file.Path());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->substr(0, 6), "[\n  {\n");
    auto back = file.Read();
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ(*(*back)[0], *Playable("one"));
    EXPECT_EQ((*back)[1]->id, "two");
}

TEST(LevelFile, ACorruptFileIsMovedAsideAndReadsAsAbsent) {
    // The empty and the cut-off text do not parse; the object and the string are valid JSON but
    // not an array. All four are treated as damaged.
    for (const char* bad : {"", "{\"id\": 1", "{}", "\"text\""}) {
        TempFolder dir;
        LevelFile file(dir.Path());
        std::ofstream(file.Path()) << bad;
        EXPECT_FALSE(file.Read()) << bad;
        EXPECT_FALSE(file.Exists());
        auto kept = platform::files::ReadFile(dir.Path() / "Levels.json.bad");
        ASSERT_TRUE(kept);
        EXPECT_EQ(*kept, bad);
    }
}

TEST(LevelFile, DropsUnplayableRecordsAndKeepsTheLastOfOneId) {
    TempFolder dir;
    LevelFile file(dir.Path());
    auto broken = Playable("broken");
    broken->columnGrid = 0;
    // Four records go in and two come out. The later "x" replaces the content of the earlier one
    // but takes its place in front of "y", and the record with no columns is dropped.
    ASSERT_TRUE(file.Write({Playable("x", "first"), broken, Playable("y"), Playable("x", "second")}));
    auto back = file.Read();
    ASSERT_TRUE(back);
    ASSERT_EQ(back->size(), 2u);
    EXPECT_EQ((*back)[0]->id, "x");
    EXPECT_EQ((*back)[0]->wordGroups[0].categories[0].words[0], "second");
    EXPECT_EQ((*back)[1]->id, "y");
}

TEST(LevelFile, AFailedWriteKeepsTheOldFile) {
    TempFolder dir;
    LevelFile file(dir.Path());
    ASSERT_TRUE(file.Write({Playable("kept")}));
    // Without write permission on the folder no file can be created or renamed in it, which makes
    // the write fail.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    bool wrote = file.Write({Playable("new")});
    // Restored before any check can leave the test, so that the folder can be cleaned up again.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
    if (wrote) GTEST_SKIP() << "running with rights that ignore folder permissions";
    auto back = file.Read();
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)[0]->id, "kept");
}

}  // namespace
}  // namespace tessaline::levels
