#pragma once
// Text records by text id in a SQLite file of their own (one table records(id, body), WAL mode), read and
// written one record at a time: what a read, a write or an open costs does not grow with the number of records.
//
// - Nothing is read at open; Get reads one row by its primary key.
// - Every Put and PutAll is one committed transaction: it survives a killed process as soon as the call
//   returns (synchronous=NORMAL: a power loss may lose the last commits, never consistency).
// - The file is created owner-only (0600) and never through a symbolic link.
// - A file that is not a usable database at open is logged, renamed to "<name>.corrupt-<n>" (with its -wal)
//   and a fresh one is started. When no file can be used (no permission, full disk), the records are kept in
//   memory for this run and IsPersistent() is false; a failed write is logged and kept in memory the same
//   way.
// - Ids and bodies only ever reach SQL as bound parameters.
// - Thread: one thread at a time.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tessaline::platform::storage {

class SqliteRecordTable {
public:
    explicit SqliteRecordTable(std::filesystem::path path);
    ~SqliteRecordTable();
    SqliteRecordTable(const SqliteRecordTable&) = delete;
    SqliteRecordTable& operator=(const SqliteRecordTable&) = delete;

    // The body stored under id; nullopt when there is none or it cannot be read (logged).
    std::optional<std::string> Get(std::string_view id) const;
    // Inserts or replaces; false (logged) when the file could not take it (the record is then kept in memory).
    bool Put(std::string_view id, std::string_view body);
    // Several records in one transaction: all of them or none reach the file.
    bool PutAll(const std::vector<std::pair<std::string, std::string>>& records);
    // Number of records (a count over the table; for tools and tests).
    std::int64_t Count() const;

    const std::filesystem::path& Path() const { return _path; }
    bool IsPersistent() const { return _db != nullptr; }
    // Where an unusable file was moved at open, if it was.
    const std::optional<std::filesystem::path>& MovedAsidePath() const { return _movedAside; }

private:
    enum class OpenResult { Ok, Unreadable, Unavailable };
    OpenResult TryOpen();
    void Close();
    bool Exec(const char* sql);
    bool Write(std::string_view id, std::string_view body);
    void Failed(const char* what) const;

    std::filesystem::path _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _get = nullptr;
    sqlite3_stmt* _put = nullptr;
    sqlite3_stmt* _count = nullptr;
    // Records the file could not take (all of them when there is no file); looked up before the file.
    std::map<std::string, std::string, std::less<>> _unwritten;
    std::optional<std::filesystem::path> _movedAside;
};

}  // namespace tessaline::platform::storage
