#pragma once
// The key-value store on SQLite (one table kv(key, type, value), WAL mode).
//
// - The file is created owner-only (0600); SQLite gives its -wal and -shm files the same mode. An existing
//   file with a looser mode is tightened at open.
// - Every set, delete and delete-all is its own committed transaction: it survives a killed process as soon
//   as the call returns. Flush() checkpoints the WAL into the database with fsync, which also survives power
//   loss.
// - Values are cached in memory; reads never touch the file.
// - Keys and values only ever reach SQL as bound parameters.
// - A corrupt or foreign file is logged, renamed to "<name>.corrupt-<n>" (with its -wal), and a fresh store
//   is started.
// - A file that can be read but not written (read-only folder or file, full disk at start) is read without
//   writing to it (read-only, else as an immutable file) and the store runs read-only: the values read are
//   served, sets stay in memory, Flush() returns false and the file is never touched. When no file can be
//   used at all, the store starts empty, in memory only. Both are logged once, and IsReadOnly() answers true.
// - A write that fails later (full disk, a lock held elsewhere) keeps the change in memory for the next
//   Flush(). Each kind of failure is logged once, until a Flush() succeeds again.
// - Thread: main thread only.
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <variant>

#include "platform/storage/i_key_value_store.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace tessaline::platform::storage {

class SqliteKeyValueStore : public IKeyValueStore {
public:
    // Opens or creates the store at path (for the game: <data>/prefs.sqlite). Never throws for file problems.
    explicit SqliteKeyValueStore(std::filesystem::path path);
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    bool HasKey(std::string_view key) const override;
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const override;
    void SetInt(std::string_view key, std::int32_t value) override;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;
    void SetFloat(std::string_view key, float value) override;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
    void SetString(std::string_view key, std::string_view value) override;
    bool HoldsString(std::string_view key, std::string_view value) const override;
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;
    bool Flush() override;
    bool IsReadOnly() const override { return _db == nullptr; }

    const std::filesystem::path& Path() const { return _path; }
    // False when the store runs in memory only (see above).
    bool IsPersistent() const { return _db != nullptr; }
    // True when the values were read from a file that cannot be written (see above).
    bool LoadedReadOnly() const { return _loadedReadOnly; }
    // Where an unreadable file was moved at open, if it was.
    const std::optional<std::filesystem::path>& MovedAsidePath() const { return _movedAside; }

private:
    using Value = std::variant<std::int32_t, float, std::string>;
    enum class OpenResult { Ok, Unreadable, Unavailable };

    OpenResult TryOpen();
    bool LoadReadOnly();
    void Close();
    bool MoveAside();
    void Store(std::string_view key, const Value& value);
    int Exec(const char* sql);
    bool Rewrite();
    void ReportFailure(const char* what, int code);

    std::filesystem::path _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    std::map<std::string, Value, std::less<>> _values;
    bool _dirty = false;  // the file misses a change the cache has (a write failed)
    bool _loadedReadOnly = false;
    std::set<int> _reportedFailures;  // primary result codes logged since the last good Flush
    std::optional<std::filesystem::path> _movedAside;
};

}  // namespace tessaline::platform::storage
