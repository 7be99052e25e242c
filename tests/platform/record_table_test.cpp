#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>

#include "platform/files/file_io.hpp"
#include "platform/storage/sqlite_record_table.hpp"
#include "temp_folder.hpp"

namespace tessaline::platform::storage {
namespace {

using testing::TempFolder;

TEST(SqliteRecordTable, RecordsRoundTripReplaceAndOutliveTheConnection) {
    TempFolder folder;
    const auto path = folder / "levels.sqlite";
    // Texts that must stay data: quotes and SQL, a NUL byte, a large body.
    const std::string sqlId = "x'); DROP TABLE records; --";
    const std::string nul("a\0b", 3);
    const std::string big(300 * 1024, 'y');
    {
        SqliteRecordTable table(path);
        ASSERT_TRUE(table.IsPersistent());
        EXPECT_FALSE(table.Get("absent"));
        EXPECT_TRUE(table.Put("one", "first"));
        EXPECT_TRUE(table.Put("one", "second"));
        EXPECT_TRUE(table.Put(sqlId, nul));
        EXPECT_TRUE(table.PutAll({{"big", big}, {"two", "2"}}));
        EXPECT_EQ(table.Get("one"), "second");
        EXPECT_EQ(table.Count(), 4);
    }
    SqliteRecordTable again(path);
    EXPECT_EQ(again.Get("one"), "second");
    EXPECT_EQ(again.Get(sqlId), nul);
    EXPECT_EQ(again.Get("big"), big);
    EXPECT_EQ(again.Get("two"), "2");
    EXPECT_EQ(again.Count(), 4);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(SqliteRecordTable, AnUnusableFileIsMovedAsideAndAFreshTableStarts) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
    };
    const Case cases[] = {
        {"not a database", [](const auto& p) { std::ofstream(p, std::ios::binary) << std::string(4096, 'z'); }},
        {"a table of another shape",
         [](const auto& p) {
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE records(a INTEGER)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
        {"damaged pages",
         [](const auto& p) {
             {
                 SqliteRecordTable table(p);
                 for (int i = 0; i < 300; ++i) table.Put("r" + std::to_string(i), std::string(400, 'v'));
             }
             std::string bytes = *files::ReadFile(p);
             ASSERT_GT(bytes.size(), 16384u);
             for (std::size_t i = 8192; i < bytes.size(); i += 7) bytes[i] = char(0xA5);
             std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
         }},
        {"a symbolic link",
         [](const auto& p) {
             std::ofstream(p.parent_path() / "elsewhere") << "keep";
             std::filesystem::create_symlink(p.parent_path() / "elsewhere", p);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const auto path = folder / "levels.sqlite";
        c.make(path);
        SqliteRecordTable table(path);
        EXPECT_TRUE(table.IsPersistent());
        ASSERT_TRUE(table.MovedAsidePath());
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(*table.MovedAsidePath())));
        EXPECT_TRUE(table.Put("k", "v"));
        EXPECT_EQ(table.Get("k"), "v");
        if (std::filesystem::exists(folder / "elsewhere")) EXPECT_EQ(files::ReadFile(folder / "elsewhere"), "keep");
    }
}

TEST(SqliteRecordTable, WithoutAUsableFolderRecordsLastForTheRunInMemory) {
    TempFolder folder;
    SqliteRecordTable table(folder / "no" / "such" / "levels.sqlite");
    EXPECT_FALSE(table.IsPersistent());
    EXPECT_FALSE(table.MovedAsidePath());
    EXPECT_FALSE(table.Put("k", "v")) << "reported as not stored";
    EXPECT_FALSE(table.PutAll({{"a", "1"}}));
    EXPECT_EQ(table.Get("k"), "v");
    EXPECT_EQ(table.Get("a"), "1");
    EXPECT_EQ(table.Count(), 2);
}

}  // namespace
}  // namespace tessaline::platform::storage
