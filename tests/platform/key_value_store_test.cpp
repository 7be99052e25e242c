/*
 * Checks the key-value stores, first through a contract that runs unchanged against the memory and
 * SQLite versions, then through tests of the SQLite file itself: damage, lost permissions, full
 * disks and killed writers. In the SQLite store a change is visible to reads at once, while a
 * writer running behind it carries the change to the file. Tests therefore call WaitForWrites
 * before another connection takes the file, and Flush when its result or the database file
 * matters. Many tests close a store by ending its scope and open a second one on the same path,
 * because only a fresh store proves what reached the disk.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <random>

#include "platform/files/file_io.hpp"
#include "platform/storage/memory_key_value_store.hpp"
#include "platform/storage/sqlite_key_value_store.hpp"
#include "platform/storage/sqlite_record_table.hpp"
#include "support/platform/full_disk_vfs.hpp"
#include "support/platform/no_file_override.hpp"
#include "support/platform/spdlog_capture.hpp"
#include "temp_folder.hpp"

namespace tessaline::platform::storage {
namespace {

using testing::TempFolder;

// Follows links and keeps just the permission bits. A missing file gives 0, so a check for 0600
// also proves that the file exists.
mode_t ModeOf(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

// Puts bytes on disk without going through a store. The stream closes on return, so the content is
// complete when a store opens the path next.
void WriteRaw(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// --- behaviour shared by both stores ---------------------------------------------------------------------

struct StoreKind {
    const char* name;
    // The memory store ignores the path, so the contract tests can be written once with a path for
    // both.
    std::function<std::unique_ptr<IKeyValueStore>(const std::filesystem::path&)> make;
};

class KeyValueStoreContract : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override { store = GetParam().make(folder / "prefs.sqlite"); }
    // Declared before the store, so it is destroyed after it: the database is closed before its
    // folder goes away.
    TempFolder folder;
    std::unique_ptr<IKeyValueStore> store;
};

// A missing key gives the caller's default, or 0 and the empty string when none is passed. HasKey
// is the way to tell a missing key from a stored value equal to the default.
TEST_P(KeyValueStoreContract, AbsentKeysGiveTheDefault) {
    EXPECT_FALSE(store->HasKey("missing"));
    EXPECT_EQ(store->GetInt("missing", 7), 7);
    EXPECT_EQ(store->GetInt("missing"), 0);
    EXPECT_EQ(store->GetFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(store->GetString("missing", "dflt"), "dflt");
    EXPECT_EQ(store->GetString("missing"), "");
}

TEST_P(KeyValueStoreContract, ValuesRoundTripExactly) {
    // 600 KiB, or 614400 bytes, checks that a long value comes back whole.
    const std::string big(600 * 1024, 'x');
    // Length 3 is given because the NUL in the middle would otherwise end the text after "a".
    const std::string withNul("a\0b", 3);
    // This key would close a quoted literal if it were pasted into an SQL statement. It has to
    // behave as plain data.
    const std::string hostileKey = "k'); DROP TABLE kv; --";
    for (std::int32_t v :
         {0, -1, 42, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}) {
        store->SetInt("i", v);
        // The default of 5 is not among the tested values, so a read that fell back to it cannot
        // pass. The float and string checks below pick their defaults the same way.
        EXPECT_EQ(store->GetInt("i", 5), v);
    }
    for (float v : {0.1f, -0.0f, 3.4028235e38f, 1e-45f, -123.456f}) {
        store->SetFloat("f", v);
        // -0.0f compares equal to 0.0f, so the sign needs a check of its own. The list also holds
        // the largest finite float and the smallest positive one, which a trip through short
        // decimal text could lose.
        EXPECT_EQ(std::signbit(store->GetFloat("f", 9.0f)), std::signbit(v));
        EXPECT_EQ(store->GetFloat("f", 9.0f), v);
    }
    for (const std::string& v : {std::string(""), std::string("héllo ✓"), big, withNul}) {
        store->SetString("s", v);
        EXPECT_EQ(store->GetString("s", "dflt"), v);
    }
    store->SetString(hostileKey, "safe");
    EXPECT_EQ(store->GetString(hostileKey), "safe");
    store->SetInt("", 3);
    EXPECT_EQ(store->GetInt(""), 3);
    EXPECT_TRUE(store->HasKey("i"));
}

// A read of another type gives the default and converts nothing: the text "12" does not become the
// integer 12, and the integer 12 does not become 12.0f. Callers cannot use one getter to probe for
// another type.
TEST_P(KeyValueStoreContract, EachKeyKeepsItsType) {
    store->SetString("text", "12");
    store->SetInt("int", 12);
    store->SetFloat("float", 12.0f);

    EXPECT_EQ(store->GetInt("text", -1), -1);
    EXPECT_EQ(store->GetFloat("text", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("int", "d"), "d");
    EXPECT_EQ(store->GetFloat("int", -1.0f), -1.0f);
    EXPECT_EQ(store->GetInt("float", -1), -1);
    EXPECT_TRUE(store->HasKey("text"));

    store->SetInt("text", 5);  // a set of another type replaces value and type
    EXPECT_EQ(store->GetInt("text", -1), 5);
    EXPECT_EQ(store->GetString("text", "d"), "d");
}

// Every operation but HoldsString forwarded, so the interface's own HoldsString answers.
class PlainStore : public IKeyValueStore {
public:
    bool HasKey(std::string_view k) const override { return inner.HasKey(k); }
    std::int32_t GetInt(std::string_view k, std::int32_t d) const override { return inner.GetInt(k, d); }
    void SetInt(std::string_view k, std::int32_t v) override { inner.SetInt(k, v); }
    float GetFloat(std::string_view k, float d) const override { return inner.GetFloat(k, d); }
    void SetFloat(std::string_view k, float v) override { inner.SetFloat(k, v); }
    std::string GetString(std::string_view k, std::string_view d) const override { return inner.GetString(k, d); }
    void SetString(std::string_view k, std::string_view v) override { inner.SetString(k, v); }
    void DeleteKey(std::string_view k) override { inner.DeleteKey(k); }
    void DeleteAll() override { inner.DeleteAll(); }
    bool Flush() override { return inner.Flush(); }
    bool IsReadOnly() const override { return inner.IsReadOnly(); }
    MemoryKeyValueStore inner;
};

// HoldsString has to be false for a missing key and for a key of another type, even when compared
// with the empty text. Comparing GetString's plain result would get this wrong, since it gives ""
// for both.
TEST_P(KeyValueStoreContract, HoldsStringMatchesOnlyAnEqualText) {
    PlainStore plain;
    // Runs the same table over the store under test and over the interface's own implementation,
    // which PlainStore leaves in place.
    for (IKeyValueStore* s : {static_cast<IKeyValueStore*>(store.get()), static_cast<IKeyValueStore*>(&plain)}) {
        s->SetString("text", "abc");
        s->SetString("empty", "");
        s->SetInt("int", 0);
        s->SetString("\x01", "\x01");
        // The "\x01" rows catch an implementation that uses such a text as its marker for absence:
        // it must be found when it is really stored and must not match a key holding the empty
        // text.
        const struct {
            const char* key;
            std::string_view value;
            bool holds;
        } cases[] = {
            {"text", "abc", true}, {"text", "abd", false},   {"text", "", false},
            {"empty", "", true},   {"empty", "\x01", false}, {"int", "", false},
            {"int", "0", false},   {"missing", "", false},   {"\x01", "\x01", true},
        };
        for (const auto& c : cases)
            EXPECT_EQ(s->HoldsString(c.key, c.value), c.holds) << (s == &plain ? "default " : "") << c.key;
    }
}

// Deleting a key that was not set is harmless, and after DeleteAll the store goes on accepting
// values.
TEST_P(KeyValueStoreContract, DeleteKeyAndDeleteAll) {
    store->SetInt("a", 1);
    store->SetString("b", "2");
    store->DeleteKey("a");
    store->DeleteKey("never-there");
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("a", 9), 9);
    EXPECT_TRUE(store->HasKey("b"));
    store->DeleteAll();
    EXPECT_FALSE(store->HasKey("b"));
    store->SetInt("c", 3);
    EXPECT_EQ(store->GetInt("c"), 3);
    EXPECT_TRUE(store->Flush());
}

// The last argument supplies the ending of the test names, such as ".../Sqlite". GoogleTest
// accepts only letters, digits and underscores there, so a new kind needs a name without spaces.
INSTANTIATE_TEST_SUITE_P(
    Stores, KeyValueStoreContract,
    ::testing::Values(
        StoreKind{"Memory", [](const std::filesystem::path&) { return std::make_unique<MemoryKeyValueStore>(); }},
        StoreKind{"Sqlite", [](const std::filesystem::path& p) { return std::make_unique<SqliteKeyValueStore>(p); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MemoryKeyValueStore, CountsWritesAndFlushes) {
    MemoryKeyValueStore store;
    store.SetInt("a", 1);
    store.SetString("b", "x");
    store.DeleteKey("a");
    // Two sets and one delete make 3, so a delete counts as a write. Flushes are counted apart and
    // do not change this number.
    EXPECT_EQ(store.WriteCount(), 3);
    EXPECT_EQ(store.FlushCount(), 0);
    store.Flush();
    EXPECT_EQ(store.FlushCount(), 1);
    EXPECT_EQ(store.Raw("b"), MemoryKeyValueStore::Value(std::string("x")));
}

// --- the SQLite file ---------------------------------------------------------------------------------------

TEST(SqliteKeyValueStore, ValuesAndTypesSurviveReopen) {
    TempFolder folder;
    const auto path = folder / "prefs.sqlite";
    {
        // The inner scope closes the store before the next one opens, so the second store's values
        // come from the file.
        SqliteKeyValueStore store(path);
        ASSERT_TRUE(store.IsPersistent());
        store.SetInt("level", 17);
        store.SetFloat("volume", 0.25f);
        store.SetString("user", "{\"a\":1}");
        // Set and deleted before the flush. The deletion must win in the file as well, so the key
        // is checked again after reopening.
        store.SetString("gone", "x");
        store.DeleteKey("gone");
        EXPECT_TRUE(store.Flush());
    }
    {
        SqliteKeyValueStore store(path);
        EXPECT_EQ(store.GetInt("level"), 17);
        EXPECT_EQ(store.GetFloat("volume"), 0.25f);
        EXPECT_EQ(store.GetString("user"), "{\"a\":1}");
        // The type is stored along with the value: a text is still not readable as an integer
        // after reopening.
        EXPECT_EQ(store.GetInt("user", -1), -1);
        EXPECT_FALSE(store.HasKey("gone"));
        EXPECT_FALSE(store.MovedAsidePath().has_value());
        // No Flush follows, so closing the store has to carry this change to the file by itself.
        // The next store checks that it did.
        store.DeleteAll();
    }
    SqliteKeyValueStore store(path);
    EXPECT_FALSE(store.HasKey("level"));
}

// After Flush, or a background flush once the writes are waited for, the database file alone (without its -wal)
// holds every value: nothing durable waits in the log.
TEST(SqliteKeyValueStore, FlushMovesEverythingIntoTheDatabaseFile) {
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "in the background" : "waited for");
        TempFolder folder;
        const auto path = folder / "prefs.sqlite";
        // This store stays open while the file is copied, so the values cannot have got there
        // through the clean-up at closing.
        SqliteKeyValueStore store(path);
        store.SetString("user", std::string(100000, 'u'));
        store.SetInt("level", 3);
        store.DeleteKey("level");
        store.SetFloat("volume", 0.5f);
        if (background) {
            // The call does not wait for the work, so the copy below would race with the writer if
            // WaitForWrites were left out.
            store.FlushInBackground();
            store.WaitForWrites();
        } else {
            ASSERT_TRUE(store.Flush());
        }

        TempFolder copy;
        // Copies the main file without its -wal. A value still waiting in the log would be missing
        // from the copy.
        std::filesystem::copy_file(path, copy / "prefs.sqlite");
        SqliteKeyValueStore reopened(copy / "prefs.sqlite");
        EXPECT_EQ(reopened.GetString("user").size(), 100000u);
        EXPECT_FALSE(reopened.HasKey("level"));
        EXPECT_EQ(reopened.GetFloat("volume"), 0.5f);
    }
}

// A set that cannot reach the file (another connection holds the write lock) stays readable and is written by
// the next Flush.
TEST(SqliteKeyValueStore, AWriteThatFailedIsWrittenByTheNextFlush) {
    TempFolder folder;
    const auto path = folder / "prefs.sqlite";
    SqliteKeyValueStore store(path);
    store.SetInt("kept", 1);
    store.WaitForWrites();  // else the writer may hold the file while the other connection takes it

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // The exclusive transaction keeps other connections from writing until it ends. It changes
    // nothing itself, so the later ROLLBACK does no more than free the lock.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.SetInt("level", 9);  // times out on the lock
    store.DeleteKey("kept");
    store.WaitForWrites();
    // Reads are answered from what the store holds in memory, so the failed write of "level" and
    // the failed delete of "kept" are both visible already.
    EXPECT_EQ(store.GetInt("level"), 9);
    EXPECT_FALSE(store.HasKey("kept"));
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The flush has to make up for the delete as well as the set. A retry that wrote only present
    // keys would leave "kept" in the file.
    EXPECT_TRUE(store.Flush());
    SqliteKeyValueStore reopened(path);
    EXPECT_EQ(reopened.GetInt("level"), 9);
    EXPECT_FALSE(reopened.HasKey("kept"));
}

// A long text (a kept copy of a damaged save) stays in the file at open; what is done to its key still holds.
TEST(SqliteKeyValueStore, LongTextsStayInTheFileUntilAskedForAndChangesToThemHold) {
    // One byte above the limit stays in the file, while a text of exactly the limit is loaded at
    // open. The two constants pin down that boundary.
    const std::string longText(SqliteKeyValueStore::kDeferredTextBytes + 1, 'x');
    const std::string shortText(SqliteKeyValueStore::kDeferredTextBytes, 'y');
    // `change` runs on a reopened store while the long text may still be in the file alone. If
    // both `text` and `number` are empty, the key must be gone afterwards.
    struct Case {
        const char* name;
        std::function<void(SqliteKeyValueStore&)> change;
        std::optional<std::string> text;  // under "copy" once reopened
        std::optional<int> number;
    };
    const Case cases[] = {
        {"untouched", [](SqliteKeyValueStore&) {}, longText, {}},
        {"replaced", [](SqliteKeyValueStore& s) { s.SetString("copy", "new"); }, "new", {}},
        {"replaced by a number", [](SqliteKeyValueStore& s) { s.SetInt("copy", 4); }, {}, 4},
        {"deleted", [](SqliteKeyValueStore& s) { s.DeleteKey("copy"); }, {}, {}},
        {"all deleted", [](SqliteKeyValueStore& s) { s.DeleteAll(); }, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const auto path = folder / "prefs.sqlite";
        {
            SqliteKeyValueStore store(path);
            store.SetString("copy", longText);
            store.SetString("user", shortText);
            ASSERT_TRUE(store.Flush());
        }
        {
            SqliteKeyValueStore store(path);
            // Checked before the first GetString, so that the answer describes the state right
            // after opening. HasKey must already know the key although its text is not in memory.
            EXPECT_FALSE(store.IsLoaded("copy"));
            EXPECT_TRUE(store.IsLoaded("user"));
            EXPECT_TRUE(store.HasKey("copy"));
            EXPECT_EQ(store.GetString("copy"), longText);
            EXPECT_TRUE(store.HoldsString("copy", longText));
            EXPECT_FALSE(store.HoldsString("copy", shortText));
            c.change(store);
            ASSERT_TRUE(store.Flush());
        }
        SqliteKeyValueStore reopened(path);
        // Holds when either expectation is set. In the two delete cases both are empty, so the key
        // must be absent.
        EXPECT_EQ(reopened.HasKey("copy"), c.text || c.number);
        if (c.text) EXPECT_EQ(reopened.GetString("copy"), *c.text);
        if (c.number) EXPECT_EQ(reopened.GetInt("copy"), *c.number);
    }
}

// Combines deferred texts with a failed write. The recovery rewrites the table, and rows whose
// text was not loaded must come through that rewrite although memory holds no copy of them.
TEST(SqliteKeyValueStore, ARewriteAfterAFailedWriteKeepsTheTextsLeftInTheFile) {
    TempFolder folder;
    const auto path = folder / "prefs.sqlite";
    const std::string longText(SqliteKeyValueStore::kDeferredTextBytes * 2, 'k');
    {
        SqliteKeyValueStore store(path);
        store.SetString("copy", longText);
        store.SetInt("kept", 1);
        ASSERT_TRUE(store.Flush());
    }
    SqliteKeyValueStore store(path);
    // The rest proves something only if the long text is still in the file at this point, so
    // reading "copy" earlier in the test would defeat it.
    ASSERT_FALSE(store.IsLoaded("copy"));
    // A normal write that is waited for leaves the writer idle, so the other connection can take
    // its lock.
    store.SetInt("level", 1);
    store.WaitForWrites();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store.SetInt("level", 9);  // times out on the lock: the next flush rewrites the table
    store.DeleteKey("kept");
    store.WaitForWrites();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(store.Flush());

    SqliteKeyValueStore reopened(path);
    EXPECT_EQ(reopened.GetInt("level"), 9);
    EXPECT_FALSE(reopened.HasKey("kept"));
    // Expected to be complete: a rewrite made from memory alone would have dropped it or stored it
    // empty.
    EXPECT_EQ(reopened.GetString("copy"), longText);
}

TEST(SqliteKeyValueStore, FilesAreOwnerOnlyWhateverTheUmask) {
    TempFolder folder;
    const auto path = folder / "prefs.sqlite";
    // With no bits masked, the files have whatever mode their creator asked for, so a default mode
    // readable by others would show.
    const mode_t old = ::umask(0);
    {
        SqliteKeyValueStore store(path);
        store.SetString("InstallationTokenKey", "secret");  // creates -wal and -shm
        EXPECT_EQ(ModeOf(path), 0600u);
        // The two side files are checked while the store is open, since SQLite removes them when
        // the last connection closes cleanly. They carry the same values as the database, so they
        // need the same mode.
        EXPECT_EQ(ModeOf(path.string() + "-wal"), 0600u);
        EXPECT_EQ(ModeOf(path.string() + "-shm"), 0600u);
    }
    ::umask(old);

    // A file left with a looser mode by an older build is tightened.
    ::chmod(path.c_str(), 0644);
    // Opening is enough to tighten the mode. No write is needed first, and the stored values stay
    // readable.
    SqliteKeyValueStore store(path);
    EXPECT_EQ(ModeOf(path), 0600u);
    EXPECT_EQ(store.GetString("InstallationTokenKey"), "secret");
}

struct BadFile {
    const char* name;
    // Creates the bad entry at the database path before the store is opened there.
    std::function<void(const std::filesystem::path&)> make;
    bool bytesKept = true;  // an SQLite file gets its journal-mode header bytes changed by the open attempt
};

class SqliteUnreadableFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(SqliteUnreadableFile, IsMovedAsideAndAFreshStoreStarts) {
    TempFolder folder;
    const auto path = folder / "prefs.sqlite";
    GetParam().make(path);
    // Stays empty when the path is a folder, which turns the byte comparison below off for that
    // kind.
    std::string before;
    if (std::filesystem::is_regular_file(path)) before = *files::ReadFile(path);
    {
        SqliteKeyValueStore store(path);
        // The store must be usable at once. Moving the bad file aside is meant to end in a fresh
        // file, not in a store that lives in memory.
        ASSERT_TRUE(store.IsPersistent());
        ASSERT_TRUE(store.MovedAsidePath().has_value());
        EXPECT_EQ(*store.MovedAsidePath(), folder / "prefs.sqlite.corrupt-1");
        if (GetParam().bytesKept && !before.empty()) {
            // A plain EXPECT_TRUE keeps a failure from printing both files in full.
            EXPECT_TRUE(files::ReadFile(*store.MovedAsidePath()) == before);
        }
        EXPECT_TRUE(std::filesystem::exists(*store.MovedAsidePath()));
        EXPECT_FALSE(store.HasKey("a"));
        store.SetInt("a", 1);
    }
    // The second open finds the file made by the first one, so nothing is moved this time and the
    // value set before closing is there.
    SqliteKeyValueStore store(path);
    EXPECT_FALSE(store.MovedAsidePath().has_value());
    EXPECT_EQ(store.GetInt("a"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SqliteUnreadableFile,
    ::testing::Values(BadFile{"Garbage",
                              [](const std::filesystem::path& p) {
                                  std::string junk;
                                  // 2000 repeats of 15 characters give 30000 bytes that do not
                                  // start with an SQLite header.
                                  for (int i = 0; i < 2000; ++i) junk += "not a database ";
                                  WriteRaw(p, junk);
                              }},
                      BadFile{"DamagedPages",
                              [](const std::filesystem::path& p) {
                                  {
                                      SqliteKeyValueStore store(p);
                                      // 400 values of 300 characters come to 120000 bytes, so the
                                      // file spans many pages and there is something behind the
                                      // first one to damage.
                                      for (int i = 0; i < 400; ++i)
                                          store.SetString("k" + std::to_string(i), std::string(300, 'v'));
                                  }
                                  // Read after the store's scope has ended, so that the rows are
                                  // in the database file and not in a log beside it.
                                  std::string bytes = *files::ReadFile(p);
                                  ASSERT_GT(bytes.size(), 8192u);
                                  // Starts at offset 4096, so the SQLite header at the front is
                                  // intact and the file still looks like a database. The damage
                                  // has to be found deeper, in every seventh byte from there on.
                                  for (std::size_t i = 4096; i < bytes.size(); i += 7) bytes[i] = char(0xA5);
                                  WriteRaw(p, bytes);
                              }},
                      BadFile{"ForeignSchema",
                              [](const std::filesystem::path& p) {
                                  sqlite3* db = nullptr;
                                  sqlite3_open(p.c_str(), &db);
                                  // A sound database whose "kv" table has other columns. Its pages
                                  // are fine, so this kind must be recognised by the schema and
                                  // not by a corruption error.
                                  sqlite3_exec(db, "CREATE TABLE kv(a, b); INSERT INTO kv VALUES(1, 2);", nullptr,
                                               nullptr, nullptr);
                                  sqlite3_close(db);
                              },
                              false},
                      BadFile{"Directory",
                              [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A link, folder or FIFO at a store's -wal or -shm path is moved aside: the store stays writable, keeps its values,
// and nothing is read or written through it.
TEST(SqliteStores, NonRegularFilesAtTheWalAndShmPathsAreMovedAside) {
    // The links point into the test's own folder: one at a file with known content, one at a name
    // that does not exist.
    const std::pair<const char*, std::function<void(const std::filesystem::path&)>> kinds[] = {
        {"link to a file",
         [](const std::filesystem::path& p) { std::filesystem::create_symlink(p.parent_path() / "target", p); }},
        {"dangling link",
         [](const std::filesystem::path& p) { std::filesystem::create_symlink(p.parent_path() / "missing", p); }},
        {"folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); }},
        {"fifo", [](const std::filesystem::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    };
    // Four kinds at two paths make eight runs, each with its own folder, so an entry moved aside
    // in one run does not affect the ".corrupt-1" number in the next.
    for (const auto& [kind, make] : kinds)
        for (const char* suffix : {"-wal", "-shm"}) {
            SCOPED_TRACE(std::string(kind) + " at " + suffix);
            TempFolder folder;
            WriteRaw(folder / "target", "keep");
            const auto prefs = folder / "prefs.sqlite";
            const auto levels = folder / "levels.sqlite";
            {
                // Both databases get a row and are closed cleanly. SQLite then removes its -wal
                // and -shm, which frees these names for the entries placed there next.
                SqliteKeyValueStore store(prefs);
                store.SetInt("a", 1);
                ASSERT_TRUE(store.Flush());
                SqliteRecordTable table(levels);
                ASSERT_TRUE(table.Put("r", "1"));
            }
            // The suffix is joined to the native string because the path operator "/" would name a
            // file inside "prefs.sqlite".
            make(std::filesystem::path(prefs.native() + suffix));
            make(std::filesystem::path(levels.native() + suffix));
            {
                SqliteKeyValueStore store(prefs);
                // The obstacle must not push the store into its read-only state: sets and flushes
                // still have to reach the file.
                EXPECT_FALSE(store.IsReadOnly());
                EXPECT_EQ(store.GetInt("a"), 1);
                store.SetInt("b", 2);
                EXPECT_TRUE(store.Flush());
                SqliteRecordTable table(levels);
                EXPECT_TRUE(table.IsPersistent());
                EXPECT_EQ(table.Get("r"), "1");
                EXPECT_TRUE(table.Put("s", "2"));
            }
            for (const auto& path : {prefs, levels}) {
                const std::filesystem::path aside(path.native() + suffix + ".corrupt-1");
                // Uses symlink_status so that a dangling link that was moved aside still counts as
                // present.
                EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(aside))) << aside;
            }
            // The content written at the start shows that no log data went through the link.
            EXPECT_EQ(files::ReadFile(folder / "target"), "keep");
            SqliteKeyValueStore store(prefs);
            // Values set while the obstacle was being dealt with are in the file for the next
            // store, in both the key-value file and the record table.
            EXPECT_EQ(store.GetInt("b"), 2);
            EXPECT_EQ(SqliteRecordTable(levels).Get("s"), "2");
        }
}

TEST(SqliteKeyValueStore, SecondCorruptFileGetsTheNextNumber) {
    TempFolder folder;
    const auto path = folder / "prefs.sqlite";
    // The first number is already taken. The store must pick 2 and leave the earlier file alone,
    // since it may be the one remaining copy of someone's data.
    WriteRaw(folder / "prefs.sqlite.corrupt-1", "older");
    WriteRaw(path, std::string(5000, 'z'));
    SqliteKeyValueStore store(path);
    ASSERT_TRUE(store.MovedAsidePath().has_value());
    EXPECT_EQ(*store.MovedAsidePath(), folder / "prefs.sqlite.corrupt-2");
    EXPECT_EQ(files::ReadFile(folder / "prefs.sqlite.corrupt-1"), "older");
}

TEST(SqliteKeyValueStore, UnusableFolderFallsBackToMemory) {
    TempFolder folder;
    // Mode 0500 lets the owner list and enter the folder but not create files in it, so the
    // database cannot be made.
    const auto locked = folder / "locked";
    std::filesystem::create_directory(locked);
    ::chmod(locked.c_str(), 0500);
    {
        ::tessaline::testing::NoFileOverride permissions;
        // A process with root's privileges passes over mode bits. If that cannot be switched off,
        // the folder would be writable after all and the checks would mean nothing.
        if (!permissions.Active()) GTEST_SKIP() << "file permissions cannot be made to apply";
        SqliteKeyValueStore store(locked / "prefs.sqlite");
        EXPECT_FALSE(store.IsPersistent());
        EXPECT_TRUE(store.IsReadOnly());
        store.SetInt("a", 4);
        // Without a file the store still serves values from memory for the rest of the run. Flush
        // returning false is how a caller learns that they are not kept.
        EXPECT_EQ(store.GetInt("a"), 4);
        EXPECT_FALSE(store.Flush());
    }
    ::chmod(locked.c_str(), 0700);
}

// --- a data folder that cannot be written ------------------------------------------------------------------

// A store whose file can be read but not written serves the stored values, takes sets in memory, never
// touches the file, and says so once; the file is whole and usable once writing is possible again.
struct Unwritable {
    const char* name;
    // Puts the folder (holding a store with level 9) in the unwritable state; `undo` ends it.
    std::function<void(const std::filesystem::path& folder, ::tessaline::testing::FullDiskVfs& disk)> make;
    // Has to restore write access completely, because the same file is opened again afterwards and
    // expected to be persistent.
    std::function<void(const std::filesystem::path& folder, ::tessaline::testing::FullDiskVfs& disk)> undo;
    // False for the full disk, which does not depend on mode bits, so that kind also runs where
    // permissions cannot be made to apply.
    bool needsPermissions = true;
    // The level a store must read once `make` has run. It differs from 9 when `make` itself leaves
    // a newer value behind.
    std::int32_t expectedLevel = 9;
};

class SqliteUnwritableFolder : public ::testing::TestWithParam<Unwritable> {};

TEST_P(SqliteUnwritableFolder, ReadsTheStoredValuesAndWritesNothing) {
    const Unwritable& c = GetParam();
    ::tessaline::testing::FullDiskVfs disk;
    TempFolder folder;
    const auto path = folder / "prefs.sqlite";
    {
        // Writes the known values while everything still works. Closing the store here means that
        // `make` finds a finished file.
        SqliteKeyValueStore store(path);
        store.SetInt("level", 9);
        store.SetFloat("volume", 0.5f);
        store.SetString("user", R"({"current_level_index": 9})");
        ASSERT_TRUE(store.Flush());
    }
    c.make(folder.Path(), disk);
    // Taken after `make`, since that step may replace the file. It is compared once the read-only
    // store has closed, which also covers writes at closing.
    const auto before = files::ReadFile(path);
    ASSERT_TRUE(before.has_value());
    {
        ::tessaline::testing::NoFileOverride permissions;
        if (c.needsPermissions && !permissions.Active()) {
            // The state is undone before the skip leaves the test, otherwise the folder would stay
            // without write permission.
            c.undo(folder.Path(), disk);
            GTEST_SKIP() << "file permissions cannot be made to apply";
        }
        ::tessaline::testing::SpdlogCapture log;
        SqliteKeyValueStore store(path);
        // The stored values must be served although the file cannot be written, and an unwritable
        // file must not be mistaken for a damaged one and moved aside.
        EXPECT_TRUE(store.IsReadOnly());
        EXPECT_TRUE(store.LoadedReadOnly());
        EXPECT_FALSE(store.MovedAsidePath().has_value());
        EXPECT_EQ(store.GetInt("level"), c.expectedLevel) << log.Text();
        EXPECT_EQ(store.GetFloat("volume"), 0.5f);
        EXPECT_EQ(store.GetString("user"), R"({"current_level_index": 9})");

        // A changed value and a deleted one must both win over what was loaded from the file, for
        // as long as this store lives.
        store.SetInt("level", 10);
        store.DeleteKey("volume");
        EXPECT_EQ(store.GetInt("level"), 10);
        EXPECT_FALSE(store.HasKey("volume"));
        EXPECT_FALSE(store.Flush());
        EXPECT_FALSE(store.Flush());
        // Opening, a set, a delete and two failed flushes together may produce a single error
        // line.
        const auto errors = log.Lines("error");
        ASSERT_EQ(errors.size(), 1u) << log.Text();
        EXPECT_NE(errors[0].find("nothing will be saved"), std::string::npos) << log.Text();
    }
    EXPECT_EQ(files::ReadFile(path), before);
    c.undo(folder.Path(), disk);
    SqliteKeyValueStore store(path);
    EXPECT_TRUE(store.IsPersistent());
    EXPECT_FALSE(store.MovedAsidePath().has_value());
    // The level from the file is expected here, not the 10 set above: that change lived in memory
    // and ended with the store.
    EXPECT_EQ(store.GetInt("level"), c.expectedLevel);
    EXPECT_EQ(ModeOf(path), 0600u);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SqliteUnwritableFolder,
    ::testing::Values(
        Unwritable{"ReadOnlyFolder", [](const std::filesystem::path& f, auto&) { ::chmod(f.c_str(), 0500); },
                   [](const std::filesystem::path& f, auto&) { ::chmod(f.c_str(), 0700); }},
        Unwritable{"ReadOnlyFile",
                   [](const std::filesystem::path& f, auto&) { ::chmod((f / "prefs.sqlite").c_str(), 0400); },
                   [](const std::filesystem::path& f, auto&) { ::chmod((f / "prefs.sqlite").c_str(), 0600); }},
        // A killed run left its last change in the -wal; the -shm is gone and cannot be made again.
        Unwritable{"ReadOnlyFolderAfterAKill",
                   [](const std::filesystem::path& f, auto&) {
                       const auto path = f / "prefs.sqlite";
                       // Holds the state of the two files as they are in the middle of the run,
                       // because closing the connection below would tidy it away.
                       TempFolder copy;
                       sqlite3* db = nullptr;
                       sqlite3_open(path.c_str(), &db);
                       // With automatic checkpoints off, the new level stays in the -wal while the
                       // main file still says 9. Reading 11 later proves that the log was taken
                       // into account.
                       sqlite3_exec(db, "PRAGMA wal_autocheckpoint=0; UPDATE kv SET value = 11 WHERE key = 'level'",
                                    nullptr, nullptr, nullptr);
                       // Copied while the connection is open. Closing it would move the change
                       // into the database and delete the log.
                       std::filesystem::copy_file(path, copy / "prefs.sqlite");
                       std::filesystem::copy_file(path.string() + "-wal", copy / "prefs.sqlite-wal");
                       sqlite3_close(db);
                       // Puts back the older database and then its log, the pair a process leaves
                       // when it is killed before a checkpoint.
                       std::filesystem::copy_file(copy / "prefs.sqlite", path,
                                                  std::filesystem::copy_options::overwrite_existing);
                       std::filesystem::copy_file(copy / "prefs.sqlite-wal", path.string() + "-wal",
                                                  std::filesystem::copy_options::overwrite_existing);
                       // Without the -shm, SQLite would normally build a new one, which the
                       // read-only folder set next does not allow.
                       std::filesystem::remove(path.string() + "-shm");
                       ::chmod(f.c_str(), 0500);
                   },
                   [](const std::filesystem::path& f, auto&) { ::chmod(f.c_str(), 0700); }, true, 11},
        Unwritable{"FullDiskAtStart", [](const std::filesystem::path&, auto& disk) { disk.SetFull(true); },
                   [](const std::filesystem::path&, auto& disk) { disk.SetFull(false); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A disk that fills during the run: each failure is logged once (no false rollback error), the changes stay
// readable, and the next Flush once there is room writes them all.
TEST(SqliteKeyValueStore, AFullDiskIsLoggedOnceAndTheChangesAreWrittenWhenThereIsRoom) {
    ::tessaline::testing::FullDiskVfs disk;
    // The disk object is created first, so that it is in place when the store opens its file.
    TempFolder folder;
    const auto path = folder / "prefs.sqlite";
    SqliteKeyValueStore store(path);
    store.SetInt("level", 1);
    ASSERT_TRUE(store.Flush());
    {
        ::tessaline::testing::SpdlogCapture log;
        disk.SetFull(true);
        // Five saves with growing texts, from 40000 to 200000 characters, and levels 2 to 6. The
        // file still holds level 1 throughout, so all of this has to be kept in memory.
        for (int save = 0; save < 5; ++save) {
            store.SetString("user", std::string(40000 * (save + 1), char('a' + save)));
            store.SetInt("level", save + 2);
            EXPECT_FALSE(store.Flush());
        }
        // Shows that writes really were refused, so the failed flushes come from the full disk and
        // not from an earlier refusal to try.
        EXPECT_GT(disk.TakeRefusedWrites(), 0);
        EXPECT_EQ(store.GetInt("level"), 6);
        EXPECT_EQ(log.Lines("error").size(), 1u) << log.Text();
        // SQLite may roll a transaction back by itself when the disk is full. A second ROLLBACK
        // then fails with this message, which must not reach the log.
        EXPECT_EQ(log.Text().find("no transaction"), std::string::npos) << log.Text();
        EXPECT_NE(log.Text().find("disk is full"), std::string::npos) << log.Text();

        disk.SetFull(false);
        // One flush is enough to catch up after five failed ones. It adds a single info line and
        // no further error.
        EXPECT_TRUE(store.Flush());
        EXPECT_EQ(log.Lines("error").size(), 1u) << log.Text();
        EXPECT_EQ(log.Lines("info").size(), 1u) << log.Text();
    }
    SqliteKeyValueStore reopened(path);
    EXPECT_EQ(reopened.GetInt("level"), 6);
    // The last save has index 4, so its text is 40000 * 5 = 200000 times 'a' + 4, which is 'e'.
    EXPECT_EQ(reopened.GetString("user"), std::string(200000, 'e'));
}

// The missing parents are not created and there is nothing to move aside. The store works in
// memory and its Flush reports that nothing was saved.
TEST(SqliteKeyValueStore, MissingFolderIsUnavailableNotCorrupt) {
    TempFolder folder;
    SqliteKeyValueStore store(folder / "no" / "such" / "prefs.sqlite");
    EXPECT_FALSE(store.IsPersistent());
    EXPECT_FALSE(store.MovedAsidePath().has_value());
    store.SetString("a", "b");
    EXPECT_EQ(store.GetString("a"), "b");
    EXPECT_FALSE(store.Flush());
}

// --- a killed writer ---------------------------------------------------------------------------------------

// The child writes in a loop and reports a value through the pipe once WaitForWrites has returned after its
// set. It is killed at a random moment; after each kill the store must open cleanly, hold at least every
// reported value, and hold the changes in the order they were made (never a count without its text and keys).
[[noreturn]] void WriterChild(const std::filesystem::path& path, int reportFd, unsigned seed) {
    SqliteKeyValueStore store(path);
    // A store that fell back to memory or had to move its file aside means that the previous kill
    // did damage. Code 3 carries that to the parent, which treats a normal exit as a failure.
    if (!store.IsPersistent() || store.MovedAsidePath()) ::_exit(3);
    std::mt19937 rng(seed);
    // Carries on from the stored count, so the numbers keep rising over the rounds and an older
    // value can be recognised as such.
    std::int32_t i = store.GetInt("count", 0);
    while (true) {
        ++i;
        // The text and the numbered key go in before the count. The parent relies on this order: a
        // count found in the file implies that the other two are at least as new.
        store.SetString("text", std::to_string(i) + std::string(rng() % 40000, '#'));
        store.SetInt("k" + std::to_string(i % 8), i);
        store.SetInt("count", i);
        if (i % 3 == 0) store.WaitForWrites();  // else the writer may be behind, by whole values at a time
        // The report must come after the wait above. Sent earlier, it would promise a value that a
        // kill could still lose.
        if (i % 3 == 0 && ::write(reportFd, &i, sizeof i) != sizeof i) ::_exit(4);
    }
}

TEST(SqliteKeyValueStore, EveryReportedSetSurvivesAKill) {
    TempFolder folder;
    const auto path = folder / "prefs.sqlite";
    const unsigned seed = std::random_device{}();
    // Prints the seed when a check fails, so the random choices of that run can be repeated,
    // though the timing of the kills cannot.
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // The smallest count the next reopened store may show. It rises within a round through the
    // pipe and between rounds through the count that was found.
    std::int32_t reported = 0;
    int kills = 0;
    for (int round = 0; round < 120; ++round) {
        // A new pipe for each round keeps a value reported by an earlier child from being read as
        // this one's.
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            // Does not return, so the child cannot run on into the parent's checks below.
            WriterChild(path, fds[1], rng());
        }
        ::close(fds[1]);
        // Up to 30 ms: the child opens the store and has its first sets committed (the writer runs behind it).
        ::usleep(static_cast<useconds_t>(rng() % 30000));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (WIFSIGNALED(status)) ++kills;
        // The child has no normal way to end, so an exit means one of its own failure codes, 3 or
        // 4.
        ASSERT_FALSE(WIFEXITED(status)) << "child failed with " << WEXITSTATUS(status) << " in round " << round;
        // The loop below reads to the end of the pipe and keeps the last value. It can end because
        // the parent closed its own write end after the fork and the child's went with the child.
        std::int32_t value;
        while (::read(fds[0], &value, sizeof value) == sizeof value) reported = value;
        ::close(fds[0]);

        SqliteKeyValueStore store(path);
        ASSERT_TRUE(store.IsPersistent()) << "round " << round;
        ASSERT_FALSE(store.MovedAsidePath().has_value()) << "round " << round;
        const std::int32_t count = store.GetInt("count", 0);
        // The count may be ahead of the last report, since writes go on between reports, but it
        // must not be behind it.
        ASSERT_GE(count, reported) << "round " << round;
        // stoi stops at the first '#', so "57###" gives 57. The text may be newer than the count,
        // because a kill can fall between the two writes, and "0" covers a store killed before its
        // first set.
        ASSERT_GE(std::stoi(store.GetString("text", "0")), count) << "round " << round;
        // Goes through the last eight counts, one for each slot. For a count of 20 these are 13 to
        // 20, in slots 5, 6, 7, 0, 1, 2, 3 and 4. A slot may hold more than j: k5 can already be
        // 21 if the kill came before count 21 was written.
        for (std::int32_t j = std::max(1, count - 7); j <= count; ++j) {
            ASSERT_GE(store.GetInt("k" + std::to_string(j % 8)), j) << "round " << round;
        }
        // What was found after a reopen is durable as well, so the next round must not fall below
        // it even if its child reports nothing.
        reported = count;
    }
    EXPECT_EQ(kills, 120);
    // Without a single stored value the comparisons above would hold trivially, so the run must
    // have made some progress.
    EXPECT_GT(reported, 0);
}

}  // namespace
}  // namespace tessaline::platform::storage
