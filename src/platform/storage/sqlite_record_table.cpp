/*
 * Stores text records in a SQLite file, reading on the calling thread's connection and writing on
 * a second one that belongs to a writer thread. A queued write gets a ticket, is kept in _pending
 * and travels through _jobs; the writer commits it, hands a failure back through _failed and then
 * marks the ticket done. Reconcile, on the calling thread, clears finished entries from _pending
 * and keeps failed ones in _unwritten, so a read looks in _pending, then _unwritten, then the
 * file. Whether _writer is joinable selects the mode: without it, writes go straight through _db,
 * or into _unwritten when there is no file.
 */
#include "platform/storage/sqlite_record_table.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <spdlog/spdlog.h>

#include <system_error>

#include "platform/storage/sqlite_file_support.hpp"
#include "platform/storage/write_order.hpp"

namespace tessaline::platform::storage {

using sqlite_files::IsCorruption;
using sqlite_files::PrepareFile;
using sqlite_files::WithSuffix;

// An unreadable file gets one retry: it is moved aside and TryOpen runs again on the freed path.
// An unavailable one is left where it is. A null order is replaced by a private one, so the other
// methods use _order without a check.
SqliteRecordTable::SqliteRecordTable(std::filesystem::path path, std::shared_ptr<WriteOrder> order)
    : _path(std::move(path)), _order(order ? std::move(order) : std::make_shared<WriteOrder>()) {
    OpenResult result = TryOpen();
    if (result == OpenResult::Unreadable) {
        // Must come before the move and the retry: an open connection would keep hold of the
        // renamed file, and TryOpen overwrites _db and the statements without releasing them.
        Close();
        _movedAside = sqlite_files::MoveAside(_path, "Record table");
        if (_movedAside) {
            spdlog::error("Record table {} is unreadable; moved it to {} and started a fresh one", _path.string(),
                          _movedAside->string());
            result = TryOpen();
        } else {
            spdlog::error("Record table {} is unreadable and could not be moved aside", _path.string());
        }
    }
    // Also reached when the move or the second TryOpen failed. Close leaves _db null, which is how
    // IsPersistent, Get, Put and Count recognise the memory-only mode.
    if (result != OpenResult::Ok) {
        Close();
        spdlog::error("Record table {} is not available; records are kept in memory for this run only", _path.string());
        return;
    }
    // Runs after TryOpen because the writer's INSERT is prepared against the table TryOpen
    // creates. If it fails, _writer stays unjoinable and Put and PutAll use _db instead.
    if (OpenWriter()) {
        _writer = std::thread([this] { WriterLoop(); });
    } else {
        spdlog::error("Record table {}: no writer connection; records are written on the calling thread",
                      _path.string());
    }
}

SqliteRecordTable::~SqliteRecordTable() {
    // The reading connection goes first, so that the writer's is the last and checkpoints at its close.
    Close();
    if (_writer.joinable()) {
        {
            // Changed under the mutex so that the writer cannot test its wait condition just
            // before the change and then sleep through the notification.
            std::lock_guard lock(_mutex);
            _stop = true;
        }
        _wake.notify_one();
        // Stopping does not drop work: WriterLoop leaves only when the queue is empty, so join
        // returns after the queued jobs have been tried and their tickets marked done.
        _writer.join();
    }
}

// Can run repeatedly, and after a TryOpen that stopped halfway, because handles are checked and
// set to null. Statements are finalized first, since sqlite3_close_v2 keeps a connection alive
// while it still has some.
void SqliteRecordTable::Close() {
    for (sqlite3_stmt** stmt : {&_get, &_put, &_count}) {
        if (*stmt) sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

// Used from both threads, so it touches just _path and the connection passed in. sqlite3_errmsg
// describes the latest call on that connection, so call this before using or closing it again.
void SqliteRecordTable::Failed(const char* what, sqlite3* db) const {
    spdlog::error("Record table {}: {} failed: {}", _path.string(), what, db ? sqlite3_errmsg(db) : "");
}

// Sets up _writeDb and _writePut before the thread starts; from then on WriterLoop is their sole
// user, as SQLITE_OPEN_NOMUTEX requires. The negative cache size is in KiB, so 64 KiB.
bool SqliteRecordTable::OpenWriter() {
    if (sqlite3_open_v2(_path.c_str(), &_writeDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        Failed("writer open", _writeDb);
    } else {
        sqlite3_extended_result_codes(_writeDb, 1);
        sqlite3_busy_timeout(_writeDb, 1000);
        // It only inserts: a cache for the path down the table's tree.
        if (sqlite3_exec(_writeDb, "PRAGMA synchronous=NORMAL; PRAGMA cache_size=-64", nullptr, nullptr, nullptr) ==
                SQLITE_OK &&
            sqlite3_prepare_v3(_writeDb,
                               "INSERT INTO records(id, body) VALUES(?1, ?2) "
                               "ON CONFLICT(id) DO UPDATE SET body = excluded.body",
                               -1, SQLITE_PREPARE_PERSISTENT, &_writePut, nullptr) == SQLITE_OK)
            return true;
        Failed("writer set-up", _writeDb);
    }
    // Both failures end here: SQLite can hand back a handle even when the open fails, and that
    // handle still has to be closed.
    if (_writePut) sqlite3_finalize(_writePut);
    _writePut = nullptr;
    sqlite3_close_v2(_writeDb);
    _writeDb = nullptr;
    return false;
}

// Takes the whole queue in one swap and commits without the mutex, so Enqueue is not held up by
// disk work. One thread working front to back is also what marks tickets done in rising order.
void SqliteRecordTable::WriterLoop() {
    for (;;) {
        std::deque<Job> jobs;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stop || !_jobs.empty(); });
            // Tested on the queue and not on _stop, so jobs still waiting at shutdown are written
            // first.
            if (_jobs.empty()) break;
            jobs.swap(_jobs);
        }
        for (Job& job : jobs) {
            if (!Commit(job.records)) {
                std::lock_guard lock(_mutex);
                // The failure is recorded before MarkDone, so whoever sees the ticket done can
                // already find the job in _failed. The move empties the records but leaves the
                // integer ticket readable for the call below.
                _failed.push_back(std::move(job));
            }
            _order->MarkDone(job.ticket);
        }
    }
    sqlite3_finalize(_writePut);
    _writePut = nullptr;
    sqlite3_close_v2(_writeDb);
    _writeDb = nullptr;
}

// One record relies on SQLite's own transaction around a single statement; two or more get an
// explicit one, so that a failure at the third of five also undoes the first two.
bool SqliteRecordTable::Commit(const Records& records) {
    auto exec = [this](const char* sql) {
        if (sqlite3_exec(_writeDb, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
        Failed(sql, _writeDb);
        return false;
    };
    const bool transaction = records.size() > 1;
    bool ok = !transaction || exec("BEGIN IMMEDIATE");
    for (std::size_t i = 0; ok && i < records.size(); ++i)
        ok = Write(_writeDb, _writePut, records[i].first, records[i].second);
    if (transaction && ok) ok = exec("COMMIT");
    // SQLite may have rolled the transaction back already.
    if (!ok && !sqlite3_get_autocommit(_writeDb)) exec("ROLLBACK");
    return ok;
}

// Calling thread only. The records enter _pending before the job is queued, so Get finds them
// while the writer is busy, and older _unwritten copies of the same ids go. With a repeated id the
// last body wins, as it does in the file.
void SqliteRecordTable::Enqueue(Records records) {
    const std::uint64_t ticket = _order->Queue();
    for (const auto& [id, body] : records) {
        if (auto it = _unwritten.find(id); it != _unwritten.end()) _unwritten.erase(it);
        _pending.insert_or_assign(id, Pending{body, ticket});
    }
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back(Job{std::move(records), ticket});
    }
    _wake.notify_one();
}

void SqliteRecordTable::Reconcile() {
    if (_pending.empty()) return;
    // Read before _failed is taken. In the other order a job could fail and be marked done in
    // between, and its record would leave _pending without having reached _unwritten.
    const std::uint64_t done = _order->Done();
    std::vector<Job> failed;
    {
        std::lock_guard lock(_mutex);
        failed.swap(_failed);
    }
    // A failed record stays in memory unless a later write of it is still on its way.
    for (Job& job : failed)
        for (auto& [id, body] : job.records) {
            auto it = _pending.find(id);
            if (it == _pending.end() || it->second.ticket <= job.ticket)
                _unwritten.insert_or_assign(id, std::move(body));
        }
    for (auto it = _pending.begin(); it != _pending.end();)
        it = it->second.ticket <= done ? _pending.erase(it) : std::next(it);
}

// Without a writer there is nothing to wait for, as writes finish inside Put and PutAll. Otherwise
// _pending is empty on return, because each ticket in it has been marked done.
void SqliteRecordTable::WaitForWrites() {
    if (!_writer.joinable()) return;
    _order->WaitFor(_order->Queued());
    Reconcile();
}

bool SqliteRecordTable::Exec(const char* sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(_db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        // The message is allocated by SQLite, may be null, and has to go back through
        // sqlite3_free.
        spdlog::error("Record table {}: '{}' failed: {}", _path.string(), sql, message ? message : "");
        sqlite3_free(message);
        return false;
    }
    return true;
}

// On failure _db and some statements may be left set; the constructor calls Close. Unreadable
// leads to the file being moved aside, Unavailable does not, so a lock or permission problem must
// not be reported as Unreadable.
SqliteRecordTable::OpenResult SqliteRecordTable::TryOpen() {
    struct stat st {};
    // lstat does not follow a symbolic link, so a link counts as not regular here. A missing file
    // makes lstat fail and goes on to PrepareFile.
    if (::lstat(_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        spdlog::error("Record table {} is not a regular file", _path.string());
        return OpenResult::Unreadable;
    }
    if (!sqlite_files::MoveAsideNonRegularCompanions(_path, "Record table")) return OpenResult::Unavailable;
    if (int err = PrepareFile(_path); err != 0) {
        spdlog::error("Record table {} cannot be opened: {}", _path.string(),
                      std::error_code(err, std::generic_category()).message());
        return OpenResult::Unavailable;
    }
    // Opened without SQLITE_OPEN_CREATE, so the file has to exist by now and SQLite does not
    // create one itself.
    int rc = sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        Failed("open", _db);
        return IsCorruption(rc) ? OpenResult::Unreadable : OpenResult::Unavailable;
    }
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, 1000);

    auto classify = [this](int code, const char* what, bool schemaStep = false) {
        spdlog::error("Record table {}: {} failed: {} ({})", _path.string(), what, sqlite3_errmsg(_db), code);
        return IsCorruption(code, schemaStep) ? OpenResult::Unreadable : OpenResult::Unavailable;
    };
    // One statement whose rows are read as text; its code.
    auto run = [this](const char* sql, std::string* firstText) -> int {
        sqlite3_stmt* stmt = nullptr;
        int code = sqlite3_prepare_v2(_db, sql, -1, &stmt, nullptr);
        if (code != SQLITE_OK) return code;
        // Steps through every row, because the statement must reach SQLITE_DONE to count as a
        // success, but keeps just the first non-empty text.
        while ((code = sqlite3_step(stmt)) == SQLITE_ROW)
            if (firstText && firstText->empty())
                if (const auto* t = sqlite3_column_text(stmt, 0)) *firstText = reinterpret_cast<const char*>(t);
        sqlite3_finalize(stmt);
        return code == SQLITE_DONE ? SQLITE_OK : code;
    };

    std::string journal;
    if ((rc = run("PRAGMA journal_mode=WAL", &journal)) != SQLITE_OK) return classify(rc, "journal mode");
    // SQLite reports a refused mode change as a success that returns the mode still in force, so
    // the text has to be compared as well as the code.
    if (journal != "wal") {
        spdlog::error("Record table {}: WAL mode refused (journal mode {})", _path.string(), journal);
        return OpenResult::Unavailable;
    }
    if ((rc = run("PRAGMA synchronous=NORMAL", nullptr)) != SQLITE_OK) return classify(rc, "synchronous");
    // A damaged page found now moves the file aside, instead of failing a read at every launch.
    std::string check;
    if ((rc = run("PRAGMA quick_check", &check)) != SQLITE_OK) return classify(rc, "integrity check");
    if (check != "ok") {
        spdlog::error("Record table {}: integrity check reports '{}'", _path.string(), check);
        return OpenResult::Unreadable;
    }
    // One record at a time is read: a small page cache, so a table that grows by a record a level does not grow
    // the process with it.
    if ((rc = run("PRAGMA cache_size=-256", nullptr)) != SQLITE_OK) return classify(rc, "cache size");
    // Has to precede the prepares below, which look up the table and its columns.
    rc = run("CREATE TABLE IF NOT EXISTS records(id TEXT PRIMARY KEY NOT NULL, body TEXT NOT NULL)", nullptr);
    if (rc != SQLITE_OK) return classify(rc, "create table", true);
    if ((rc = sqlite3_prepare_v3(_db, "SELECT body FROM records WHERE id = ?1", -1, SQLITE_PREPARE_PERSISTENT, &_get,
                                 nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(_db,
                                 "INSERT INTO records(id, body) VALUES(?1, ?2) "
                                 "ON CONFLICT(id) DO UPDATE SET body = excluded.body",
                                 -1, SQLITE_PREPARE_PERSISTENT, &_put, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(_db, "SELECT count(*) FROM records", -1, SQLITE_PREPARE_PERSISTENT, &_count,
                                 nullptr)) != SQLITE_OK)
        return classify(rc, "prepare", true);
    return OpenResult::Ok;
}

// Reconcile first, so that a write that has failed is found in _unwritten and not missed. The file
// comes last because it may still hold an older body.
std::optional<std::string> SqliteRecordTable::Get(std::string_view id) {
    Reconcile();
    if (auto it = _pending.find(id); it != _pending.end()) return it->second.body;
    if (auto it = _unwritten.find(id); it != _unwritten.end()) return it->second;
    if (!_db) return std::nullopt;
    sqlite3_bind_text(_get, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
    std::optional<std::string> body;
    int rc = sqlite3_step(_get);
    if (rc == SQLITE_ROW) {
        // Copied before the reset, which invalidates the column pointer. That pointer can be null
        // for a zero-length value, so an empty body comes back as an empty string, distinct from
        // nullopt.
        const auto* b = static_cast<const char*>(sqlite3_column_blob(_get, 0));
        body.emplace(b ? b : "", static_cast<std::size_t>(sqlite3_column_bytes(_get, 0)));
    } else if (rc != SQLITE_DONE) {
        Failed("read", _db);
    }
    // Ends the read; a statement left on its row would hold an old snapshot and keep WAL
    // checkpoints from finishing. The binding is cleared because it points into the caller's id.
    sqlite3_reset(_get);
    sqlite3_clear_bindings(_get);
    return body;
}

// Shared by both connections; put must have been prepared on db. SQLITE_STATIC means SQLite does
// not copy the text, which is fine as the bindings are cleared before returning.
bool SqliteRecordTable::Write(sqlite3* db, sqlite3_stmt* put, std::string_view id, std::string_view body) const {
    sqlite3_bind_text(put, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
    sqlite3_bind_text64(put, 2, body.data(), body.size(), SQLITE_STATIC, SQLITE_UTF8);
    int rc = sqlite3_step(put);
    sqlite3_reset(put);
    sqlite3_clear_bindings(put);
    if (rc != SQLITE_DONE) {
        Failed("write", db);
        return false;
    }
    return true;
}

// With a writer, true means queued, not written. Reconcile runs here too, so that a long run of
// Put calls without reads does not let _pending pile up.
bool SqliteRecordTable::Put(std::string_view id, std::string_view body) {
    if (_writer.joinable()) {
        Reconcile();
        Enqueue({{std::string(id), std::string(body)}});
        return true;
    }
    if (_db && Write(_db, _put, id, body)) {
        if (auto it = _unwritten.find(id); it != _unwritten.end()) _unwritten.erase(it);
        return true;
    }
    _unwritten.insert_or_assign(std::string(id), std::string(body));
    return false;
}

bool SqliteRecordTable::PutAll(const std::vector<std::pair<std::string, std::string>>& records) {
    if (_writer.joinable()) {
        if (records.empty()) return true;
        Enqueue(records);
        WaitForWrites();
        // Enqueue removed these ids from _unwritten, so one found there now was put back by
        // Reconcile after its transaction failed.
        for (const auto& record : records)
            if (_unwritten.find(record.first) != _unwritten.end()) return false;
        return true;
    }
    bool ok = _db && Exec("BEGIN IMMEDIATE");
    for (std::size_t i = 0; ok && i < records.size(); ++i) ok = Write(_db, _put, records[i].first, records[i].second);
    if (ok) ok = Exec("COMMIT");
    if (!ok) {
        // SQLite may have rolled the transaction back already.
        if (_db && !sqlite3_get_autocommit(_db)) Exec("ROLLBACK");
        // The transaction is all or nothing, so the whole batch is kept in memory, including
        // records whose own insert succeeded.
        for (const auto& [id, body] : records) _unwritten.insert_or_assign(id, body);
        return false;
    }
    for (const auto& record : records)
        if (auto it = _unwritten.find(record.first); it != _unwritten.end()) _unwritten.erase(it);
    return true;
}

// Waiting first empties _pending, leaving the file and _unwritten to count. With five rows in the
// file and two unwritten ids, one of them an update of an existing row, the result is 6.
std::int64_t SqliteRecordTable::Count() {
    WaitForWrites();
    std::int64_t n = 0;
    if (_db) {
        if (sqlite3_step(_count) == SQLITE_ROW)
            n = sqlite3_column_int64(_count, 0);
        else
            Failed("count", _db);
        sqlite3_reset(_count);
    }
    // Records kept in memory that the file does not hold.
    for (const auto& [id, body] : _unwritten) {
        if (!_db) {
            ++n;
            continue;
        }
        sqlite3_bind_text(_get, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
        if (sqlite3_step(_get) != SQLITE_ROW) ++n;
        sqlite3_reset(_get);
        sqlite3_clear_bindings(_get);
    }
    return n;
}

}  // namespace tessaline::platform::storage
