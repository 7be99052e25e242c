#pragma once
// Text records by text id in a SQLite file of their own (one table records(id, body), WAL mode), read and
// written one record at a time: what a read, a write or an open costs does not grow with the number of records.
//
// - Nothing is read at open; Get reads one row by its primary key, and sees every earlier Put at once.
// - Every Put and PutAll is one committed transaction, written by the table's writer thread (with its own
//   connection; its WAL checkpoints and their fsyncs run there too) in the order of the calls: Put returns at
//   once, PutAll and WaitForWrites once the file holds the records, which then survive a killed process
//   (synchronous=NORMAL: a power loss may lose the last commits, never consistency). With a WriteOrder, each
//   write takes a ticket of it, so a store that follows it writes its later changes after the record.
// - The file is created owner-only (0600) and never through a symbolic link.
// - A file that is not a usable database at open is logged, renamed to "<name>.corrupt-<n>" (with its -wal)
//   and a fresh one is started. When no file can be used (no permission, full disk), the records are kept in
//   memory for this run and IsPersistent() is false; a failed write is logged and kept in memory the same
//   way.
// - Ids and bodies only ever reach SQL as bound parameters.
// - Thread: one thread at a time (besides the table's own writer).
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tessaline::platform::storage {

class WriteOrder;

class SqliteRecordTable {
public:
    explicit SqliteRecordTable(std::filesystem::path path, std::shared_ptr<WriteOrder> order = nullptr);
    ~SqliteRecordTable();
    SqliteRecordTable(const SqliteRecordTable&) = delete;
    SqliteRecordTable& operator=(const SqliteRecordTable&) = delete;

    // The body stored under id; nullopt when there is none or it cannot be read (logged).
    std::optional<std::string> Get(std::string_view id);
    // Inserts or replaces; false (logged) when there is no file to take it. A write that fails on the writer is
    // logged there; the record is then kept in memory.
    bool Put(std::string_view id, std::string_view body);
    // Several records in one transaction: all of them or none reach the file. Waits for the writer.
    bool PutAll(const std::vector<std::pair<std::string, std::string>>& records);
    // Waits until every earlier write has reached the file or failed.
    void WaitForWrites();
    // Number of records (a count over the table, after the writes so far; for tools and tests).
    std::int64_t Count();

    const std::filesystem::path& Path() const { return _path; }
    bool IsPersistent() const { return _db != nullptr; }
    // Where an unusable file was moved at open, if it was.
    const std::optional<std::filesystem::path>& MovedAsidePath() const { return _movedAside; }

private:
    enum class OpenResult { Ok, Unreadable, Unavailable };
    OpenResult TryOpen();
    void Close();
    bool Exec(const char* sql);
    bool Write(sqlite3* db, sqlite3_stmt* put, std::string_view id, std::string_view body) const;
    void Failed(const char* what, sqlite3* db) const;
    using Records = std::vector<std::pair<std::string, std::string>>;
    // One transaction on the writer.
    struct Job {
        Records records;
        std::uint64_t ticket;
    };
    bool OpenWriter();
    void Enqueue(Records records);
    void WriterLoop();
    bool Commit(const Records& records);  // writer thread
    // Main thread: the writes the writer finished leave _pending; the failed ones move to _unwritten.
    void Reconcile();

    std::filesystem::path _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _get = nullptr;
    sqlite3_stmt* _put = nullptr;
    sqlite3_stmt* _count = nullptr;
    // Records the file could not take (all of them when there is no file); looked up before the file.
    std::map<std::string, std::string, std::less<>> _unwritten;
    std::optional<std::filesystem::path> _movedAside;

    // The writer and what passes between it and the calling thread.
    std::shared_ptr<WriteOrder> _order;
    struct Pending {
        std::string body;
        std::uint64_t ticket;
    };
    std::map<std::string, Pending, std::less<>> _pending;  // calling thread: queued, not yet seen written
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<Job> _jobs;     // under _mutex
    std::vector<Job> _failed;  // under _mutex: jobs the file did not take
    bool _stop = false;        // under _mutex
    std::thread _writer;
    sqlite3* _writeDb = nullptr;  // the writer's connection
    sqlite3_stmt* _writePut = nullptr;
};

}  // namespace tessaline::platform::storage
