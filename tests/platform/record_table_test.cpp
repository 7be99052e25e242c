/*
 * Runs SqliteRecordTable against real files in temporary folders and compares up to three views of
 * the same data: what the table answers, what a second SQLite connection finds in the file, and
 * what a table reopened on the path returns. Writes go to the file behind the caller, so the tests
 * call WaitForWrites before they expect a finished write in the file, while reads through the
 * table need no wait. A WriteOrder shared between stores counts queued and finished writes, and a
 * following store holds its own changes back by it. The remaining cases start from files that are
 * locked, unusable or impossible to create.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/files/file_io.hpp"
#include "platform/storage/sqlite_key_value_store.hpp"
#include "platform/storage/sqlite_record_table.hpp"
#include "platform/storage/write_order.hpp"
#include "temp_folder.hpp"

namespace tessaline::platform::storage {
namespace {

using testing::TempFolder;

TEST(SqliteRecordTable, RecordsRoundTripReplaceAndOutliveTheConnection) {
    TempFolder folder;
    const auto path = folder / "levels.sqlite";
    // Texts that must stay data: quotes and SQL, a NUL byte, a large body.
    const std::string sqlId = "x'); DROP TABLE records; --";
    // The length 3 keeps the byte after the NUL; without it the string would end at "a".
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
        // Ids are counted once: "one" (put twice), the SQL text, "big" and "two" make 4.
        EXPECT_EQ(table.Count(), 4);
    }
    // The first table is destroyed by now and nobody called WaitForWrites, so its pending writes
    // must have reached the file by the end of its destructor.
    SqliteRecordTable again(path);
    EXPECT_EQ(again.Get("one"), "second");
    EXPECT_EQ(again.Get(sqlId), nul);
    EXPECT_EQ(again.Get("big"), big);
    EXPECT_EQ(again.Get("two"), "2");
    EXPECT_EQ(again.Count(), 4);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits; 0600 means read and write for the owner and nothing for
    // others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// What another connection finds in the file: the text of the first column of the first row, if any.
std::optional<std::string> ReadFromFile(const std::filesystem::path& path, const char* sql) {
    sqlite3* db = nullptr;
    std::optional<std::string> text;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            if (const auto* t = sqlite3_column_text(stmt, 0)) text = reinterpret_cast<const char*>(t);
        // The column text belongs to the statement, so it is copied into the string before this
        // call. Finalizing a null statement, after a failed prepare, does nothing.
        sqlite3_finalize(stmt);
    }
    // SQLite can hand out a handle even when opening fails, so the close is outside the success
    // branch.
    sqlite3_close(db);
    return text;
}

// Writes go behind the caller, in order, each marked done on the shared order; a store that follows the table
// writes a change made after a record's write only once that write is done.
TEST(SqliteRecordTable, WritesBehindTheCallerInOrderAndAFollowingStoreWaitsForThem) {
    TempFolder folder;
    const auto path = folder / "levels.sqlite";
    auto order = std::make_shared<WriteOrder>();
    SqliteRecordTable table(path, order);
    ASSERT_TRUE(table.IsPersistent());
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(table.Put("level", "v" + std::to_string(i)));
    EXPECT_EQ(table.Get("level"), "v19") << "a read sees the last write before the file does";
    table.WaitForWrites();
    EXPECT_EQ(order->Done(), order->Queued());
    EXPECT_EQ(ReadFromFile(path, "SELECT body FROM records WHERE id = 'level'"), "v19");

    // A write of the table still on its way holds the store's later change back.
    const auto prefsPath = folder / "prefs.sqlite";
    SqliteKeyValueStore prefs(prefsPath);
    // No table uses this order, so the test alone decides when the pretended record write is
    // finished.
    auto held = std::make_shared<WriteOrder>();
    prefs.WriteAfter(held);
    // Nothing is queued on the order yet, so this change may go to the file at once.
    prefs.SetInt("before", 1);
    prefs.WaitForWrites();
    held->Queue();
    prefs.SetInt("after", 2);
    // The held change gives no event to wait for; the pause gives a wrongly early write time to
    // show up in the file.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ReadFromFile(prefsPath, "SELECT value FROM kv WHERE key = 'before'"), "1");
    EXPECT_FALSE(ReadFromFile(prefsPath, "SELECT value FROM kv WHERE key = 'after'")) << "written ahead of the record";
    EXPECT_EQ(prefs.GetInt("after"), 2);
    // Matches the single Queue call above, which leaves no write outstanding and releases "after".
    held->MarkDone(1);
    prefs.WaitForWrites();
    EXPECT_EQ(ReadFromFile(prefsPath, "SELECT value FROM kv WHERE key = 'after'"), "2");
}

// A write the file refuses (another process holds the write lock past the wait) is logged and kept for the run.
TEST(SqliteRecordTable, AWriteTheFileRefusesIsKeptInMemory) {
    TempFolder folder;
    const auto path = folder / "levels.sqlite";
    SqliteRecordTable table(path);
    ASSERT_TRUE(table.Put("kept", "old"));
    table.WaitForWrites();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock at once instead of at the first change, so the table's writes
    // below are already shut out.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_TRUE(table.Put("kept", "new"));
    EXPECT_TRUE(table.Put("fresh", "1"));
    table.WaitForWrites();
    // The lock is released only after WaitForWrites returned; sooner, a write still being tried
    // could succeed and the "old" check below would fail.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(table.Get("kept"), "new");
    EXPECT_EQ(table.Get("fresh"), "1");
    // "kept" is in the file and in memory but counts once; "fresh" exists only in memory.
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(ReadFromFile(path, "SELECT body FROM records WHERE id = 'kept'"), "old");
    // The next write of a kept record reaches the file.
    EXPECT_TRUE(table.Put("fresh", "2"));
    table.WaitForWrites();
    EXPECT_EQ(ReadFromFile(path, "SELECT body FROM records WHERE id = 'fresh'"), "2");
    EXPECT_EQ(table.Get("fresh"), "2");
}

TEST(SqliteRecordTable, AnUnusableFileIsMovedAsideAndAFreshTableStarts) {
    // Each make function plants its bad file at the path before the table under test opens it.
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
                 // 300 bodies of 400 bytes are 120,000 bytes, well past the 16384 asked for below.
                 for (int i = 0; i < 300; ++i) table.Put("r" + std::to_string(i), std::string(400, 'v'));
             }
             std::string bytes = *files::ReadFile(p);
             ASSERT_GT(bytes.size(), 16384u);
             // Damage starts at byte 8192, so the header at the start of the file stays intact and
             // the file still looks like a database.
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
        // symlink_status looks at the link itself, so a moved link is found without regard to its
        // target.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(*table.MovedAsidePath())));
        EXPECT_TRUE(table.Put("k", "v"));
        EXPECT_EQ(table.Get("k"), "v");
        // Only the link case creates "elsewhere"; its unchanged text shows that nothing was
        // written through the link.
        if (std::filesystem::exists(folder / "elsewhere")) EXPECT_EQ(files::ReadFile(folder / "elsewhere"), "keep");
    }
}

TEST(SqliteRecordTable, WithoutAUsableFolderRecordsLastForTheRunInMemory) {
    TempFolder folder;
    // Neither parent folder exists, so SQLite could not create the file there by itself.
    SqliteRecordTable table(folder / "no" / "such" / "levels.sqlite");
    EXPECT_FALSE(table.IsPersistent());
    EXPECT_FALSE(table.MovedAsidePath());
    EXPECT_FALSE(table.Put("k", "v")) << "reported as not stored";
    EXPECT_FALSE(table.PutAll({{"a", "1"}}));
    // The false result above speaks of the file only; the record is still readable.
    EXPECT_EQ(table.Get("k"), "v");
    EXPECT_EQ(table.Get("a"), "1");
    EXPECT_EQ(table.Count(), 2);
}

}  // namespace
}  // namespace tessaline::platform::storage
