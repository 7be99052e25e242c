#include "platform/storage/sqlite_key_value_store.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

#include <spdlog/spdlog.h>

#include <cctype>
#include <chrono>
#include <system_error>

#include "platform/storage/sqlite_file_support.hpp"
#include "platform/net/percent_encoding.hpp"

namespace tessaline::platform::storage {

using sqlite_files::IsCorruption;
using sqlite_files::PrepareFile;
using sqlite_files::WithSuffix;

namespace {

constexpr int kTypeInt = 1;
constexpr int kTypeFloat = 2;
constexpr int kTypeString = 3;

// SQLite creates -wal and -shm with the database file's mode, which may have been narrower than 0600.
void TightenIfPresent(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0777) != 0600) {
        ::chmod(path.c_str(), 0600);
    }
}

// A file: URI for path ('/' kept, the rest percent-encoded).
std::string FileUri(const std::filesystem::path& path) {
    return "file:" + net::PercentEncode(std::filesystem::absolute(path).native(), "/");
}

// Runs one statement and returns its result code; rows go to onRow.
template <class OnRow>
int Run(sqlite3* db, const char* sql, OnRow&& onRow) {
    sqlite3_stmt* stmt = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (code != SQLITE_OK) return code;
    while ((code = sqlite3_step(stmt)) == SQLITE_ROW) onRow(stmt);
    sqlite3_finalize(stmt);
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

int Run(sqlite3* db, const char* sql) {
    return Run(db, sql, [](sqlite3_stmt*) {});
}

// "ok", or what the integrity check found first.
int QuickCheck(sqlite3* db, std::string& result) {
    result.clear();
    return Run(db, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
        if (auto* t = sqlite3_column_text(s, 0); t && result.empty()) result = reinterpret_cast<const char*>(t);
    });
}

// The rows into values; with a deferred set, texts longer than deferAbove go there by key instead.
template <class Values>
int LoadRows(sqlite3* db, Values& values, int& skipped, std::set<std::string, std::less<>>* deferred = nullptr,
             std::size_t deferAbove = 0) {
    using Value = typename Values::mapped_type;
    skipped = 0;
    // Long texts are not read when deferred (SQLite reads a value's length without its bytes).
    const char* sql = deferred ? "SELECT key, type, CASE WHEN type = 3 AND length(CAST(value AS BLOB)) > ?1 THEN NULL "
                                 "ELSE value END, length(CAST(value AS BLOB)) FROM kv"
                               : "SELECT key, type, value, 0 FROM kv";
    sqlite3_stmt* stmt = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (code != SQLITE_OK) return code;
    if (deferred) sqlite3_bind_int64(stmt, 1, static_cast<sqlite3_int64>(deferAbove));
    while ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
        sqlite3_stmt* s = stmt;
        const auto* k = static_cast<const char*>(sqlite3_column_blob(s, 0));
        std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
        switch (sqlite3_column_int(s, 1)) {
            case kTypeInt:
                values.insert_or_assign(std::move(key), Value(std::int32_t(sqlite3_column_int(s, 2))));
                break;
            case kTypeFloat:
                values.insert_or_assign(std::move(key), Value(float(sqlite3_column_double(s, 2))));
                break;
            case kTypeString: {
                if (deferred && static_cast<std::size_t>(sqlite3_column_int64(s, 3)) > deferAbove) {
                    deferred->insert(std::move(key));
                    break;
                }
                const auto* v = static_cast<const char*>(sqlite3_column_blob(s, 2));
                values.insert_or_assign(
                    std::move(key),
                    Value(std::string(v ? v : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 2)))));
                break;
            }
            default:
                ++skipped;
        }
    }
    sqlite3_finalize(stmt);
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

bool HasKvTable(sqlite3* db, int& rc) {
    bool found = false;
    rc = Run(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'kv'",
             [&](sqlite3_stmt*) { found = true; });
    return found;
}

}  // namespace

SqliteKeyValueStore::SqliteKeyValueStore(std::filesystem::path path) : _path(std::move(path)) {
    OpenResult result = TryOpen();
    if (result == OpenResult::Unreadable) {
        Close();
        _movedAside = sqlite_files::MoveAside(_path, "Key-value store");
        if (_movedAside) {
            spdlog::error("Key-value store {} is unreadable; moved it to {} and started a fresh store", _path.string(),
                          _movedAside->string());
            result = TryOpen();
        } else {
            spdlog::error("Key-value store {} is unreadable and could not be moved aside", _path.string());
        }
    }
    if (result == OpenResult::Ok) {
        _fileValues = _values;
        _fileDeferred = _deferred;
        StartWriter();
        return;
    }
    Close();
    _values.clear();
    _deferred.clear();
    // An unreadable file is left as it is; only one that cannot be written is read.
    if (result == OpenResult::Unavailable && LoadReadOnly()) {
        _loadedReadOnly = true;
        spdlog::error(
            "Key-value store {} cannot be written; its {} values are used, but nothing will be saved in this "
            "run",
            _path.string(), _values.size());
        return;
    }
    _values.clear();
    spdlog::error("Key-value store {} is not available; values are kept in memory for this run only", _path.string());
}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    StopWriter();
    Close();
}

void SqliteKeyValueStore::StartWriter() {
    _writer = std::thread([this] { WriterLoop(); });
}

// Whatever is queued is written first.
void SqliteKeyValueStore::StopWriter() {
    if (!_writer.joinable()) return;
    Op stop;
    stop.kind = Op::Kind::Stop;
    Enqueue(std::move(stop));
    Kick();
    _writer.join();
}

void SqliteKeyValueStore::Enqueue(Op op) {
    if (!_db) return;
    // A caller far ahead of the file waits for the writer, so the queue stays small.
    if (_queued - _done.load(std::memory_order_acquire) >= kMaxQueued) {
        Kick();
        std::unique_lock lock(_mutex);
        _written.wait(lock, [this] { return _queued - _done.load(std::memory_order_acquire) < kMaxQueued; });
    }
    if (_leading && _leading->Done() < _leading->Queued()) {
        op.after = _leading;
        op.afterTicket = _leading->Queued();
    }
    _queue.enqueue(std::move(op));
    ++_queued;
    // Pairs with the writer's fence between announcing that it sleeps and looking at the queue once more: either
    // it sees this op, or this sees it asleep and wakes it.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (_asleep.load(std::memory_order_relaxed)) Kick();
}

void SqliteKeyValueStore::Kick() {
    {
        std::lock_guard lock(_mutex);
        _kicked = true;
    }
    _wake.notify_one();
}

void SqliteKeyValueStore::WriterLoop() {
    std::vector<Op> taken(kMaxQueued);
    std::vector<Op> batch;
    auto lastWork = std::chrono::steady_clock::now();
    for (bool stop = false; !stop;) {
        // While sets keep coming the writer looks for them every kPollInterval (or at once when a waiter kicks
        // it), so a set wakes no thread: on a busy machine a wake-up can cost the waking thread its processor
        // for milliseconds. Once idle for kIdleAfter it sleeps until a set or a waiter wakes it.
        std::size_t count = _queue.try_dequeue_bulk(taken.begin(), taken.size());
        if (count == 0) {
            const bool idle = std::chrono::steady_clock::now() - lastWork >= kIdleAfter;
            if (idle) {
                _asleep.store(true, std::memory_order_relaxed);
                std::atomic_thread_fence(std::memory_order_seq_cst);
                count = _queue.try_dequeue_bulk(taken.begin(), taken.size());
            }
            if (count == 0) {
                std::unique_lock lock(_mutex);
                if (idle)
                    _wake.wait(lock, [this] { return _kicked; });
                else
                    _wake.wait_for(lock, kPollInterval, [this] { return _kicked; });
                _kicked = false;
            }
            _asleep.store(false, std::memory_order_relaxed);
            if (count == 0) continue;
        }
        lastWork = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < count; ++i) {
            Op& op = taken[i];
            if (op.kind == Op::Kind::Set || op.kind == Op::Kind::Delete || op.kind == Op::Kind::DeleteAll) {
                batch.push_back(std::move(op));
                continue;
            }
            WriteBatch(batch);
            if (op.kind == Op::Kind::Flush) {
                const bool ok = FlushOnWriter();
                if (op.flushed) op.flushed->set_value(ok);
            } else {
                stop = true;
            }
        }
        WriteBatch(batch);
        for (std::size_t i = 0; i < count; ++i) taken[i] = Op{};
        {
            std::lock_guard lock(_mutex);
            _done.fetch_add(count, std::memory_order_release);
        }
        _written.notify_all();
    }
}

void SqliteKeyValueStore::WriteBatch(std::vector<Op>& batch) {
    if (batch.empty()) return;
    for (const Op& op : batch)
        if (op.after) op.after->WaitFor(op.afterTicket);
    for (Op& op : batch) {
        if (op.kind == Op::Kind::Set) {
            _fileValues.insert_or_assign(op.key, op.value);
            _fileDeferred.erase(op.key);
        } else if (op.kind == Op::Kind::Delete) {
            if (auto it = _fileValues.find(op.key); it != _fileValues.end()) _fileValues.erase(it);
            _fileDeferred.erase(op.key);
        } else {
            _fileValues.clear();
            _fileDeferred.clear();
        }
    }
    // A file that missed a change is written whole, so that it never holds a later change without an earlier one.
    if (_dirty) {
        Rewrite();
        batch.clear();
        return;
    }
    const bool transaction = batch.size() > 1;
    bool ok = true;
    if (transaction) {
        if (int rc = Exec("BEGIN IMMEDIATE"); rc != SQLITE_OK) {
            ReportFailure("write", rc);
            ok = false;
        }
    }
    for (const Op& op : batch) {
        if (!ok) break;
        if (op.kind == Op::Kind::Set) {
            ok = Store(op.key, op.value);
        } else if (op.kind == Op::Kind::Delete) {
            ok = Remove(op.key);
        } else {
            int rc = sqlite3_step(_deleteAll);
            sqlite3_reset(_deleteAll);
            if (rc != SQLITE_DONE) ReportFailure("delete all", rc);
            ok = rc == SQLITE_DONE;
        }
    }
    if (transaction && ok) {
        if (int rc = Exec("COMMIT"); rc != SQLITE_OK) {
            ReportFailure("write", rc);
            ok = false;
        }
    }
    // SQLite rolls a transaction back itself after some errors (a full disk, an I/O error).
    if (!ok && !sqlite3_get_autocommit(_db)) {
        if (int rollback = Exec("ROLLBACK"); rollback != SQLITE_OK) ReportFailure("rollback", rollback);
    }
    if (!ok) _dirty = true;
    batch.clear();
}

void SqliteKeyValueStore::Close() {
    for (sqlite3_stmt** stmt : {&_upsert, &_delete, &_deleteAll}) {
        if (*stmt) sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

// Logs a failure the first time its kind (primary result code) occurs since the last good Flush.
void SqliteKeyValueStore::ReportFailure(const char* what, int code) {
    _failing.store(true, std::memory_order_relaxed);
    if (!_reportedFailures.insert(code & 0xff).second) return;
    if ((code & 0xff) == SQLITE_FULL) {
        spdlog::error(
            "Key-value store {}: the disk is full ({} failed); changes are kept in memory until "
            "there is room",
            _path.string(), what);
    } else {
        spdlog::error("Key-value store {}: {} failed: {} ({}); changes are kept in memory for the next flush",
                      _path.string(), what, sqlite3_errstr(code), code);
    }
}

int SqliteKeyValueStore::Exec(const char* sql) { return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr); }

SqliteKeyValueStore::OpenResult SqliteKeyValueStore::TryOpen() {
    _values.clear();
    _deferred.clear();
    struct stat st {};
    if (::lstat(_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        spdlog::warn("Key-value store {} is not a regular file", _path.string());
        return OpenResult::Unreadable;
    }
    if (!sqlite_files::MoveAsideNonRegularCompanions(_path, "Key-value store")) return OpenResult::Unavailable;
    if (int err = PrepareFile(_path); err != 0) {
        spdlog::warn("Key-value store {} cannot be opened for writing: {}", _path.string(),
                     std::error_code(err, std::generic_category()).message());
        return OpenResult::Unavailable;
    }
    TightenIfPresent(WithSuffix(_path, "-wal"));
    TightenIfPresent(WithSuffix(_path, "-shm"));

    int rc = sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        spdlog::warn("Key-value store {}: open failed: {}", _path.string(),
                     _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc));
        return IsCorruption(rc) ? OpenResult::Unreadable : OpenResult::Unavailable;
    }
    sqlite3_extended_result_codes(_db, 1);
    sqlite3_busy_timeout(_db, 1000);  // another process holding the lock; a write then fails until Flush

    auto classify = [this](int code, const char* what, bool schemaStep = false) {
        spdlog::warn("Key-value store {}: {} failed: {} ({})", _path.string(), what, sqlite3_errmsg(_db), code);
        return IsCorruption(code, schemaStep) ? OpenResult::Unreadable : OpenResult::Unavailable;
    };

    std::string journal;
    rc = Run(_db, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* s) {
        if (auto* t = sqlite3_column_text(s, 0)) journal = reinterpret_cast<const char*>(t);
    });
    if (rc != SQLITE_OK) return classify(rc, "journal mode");
    if (journal != "wal") {
        spdlog::warn("Key-value store {}: WAL mode refused (journal mode {})", _path.string(), journal);
        return OpenResult::Unavailable;
    }
    if ((rc = Run(_db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return classify(rc, "synchronous");
    // Flush() checkpoints (the game at a won level, a pause and quit); the automatic checkpoint, which would run
    // inside an ordinary write, is only a backstop for a log that grows past 16 MB without one.
    if ((rc = Run(_db, "PRAGMA wal_autocheckpoint=4096")) != SQLITE_OK) return classify(rc, "wal_autocheckpoint");

    std::string check;
    if ((rc = QuickCheck(_db, check)) != SQLITE_OK) return classify(rc, "integrity check");
    if (check != "ok") {
        spdlog::warn("Key-value store {}: integrity check reports '{}'", _path.string(), check);
        return OpenResult::Unreadable;
    }

    rc = Run(_db, "CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
    if (rc != SQLITE_OK) return classify(rc, "create table", true);

    int skipped = 0;
    if ((rc = LoadRows(_db, _values, skipped, &_deferred, kDeferredTextBytes)) != SQLITE_OK)
        return classify(rc, "load", true);
    if (skipped > 0) spdlog::warn("Key-value store {}: skipped {} entries of unknown type", _path.string(), skipped);

    const char* upsert =
        "INSERT INTO kv(key, type, value) VALUES(?1, ?2, ?3) "
        "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";
    if ((rc = sqlite3_prepare_v3(_db, upsert, -1, SQLITE_PREPARE_PERSISTENT, &_upsert, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(_db, "DELETE FROM kv WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &_delete,
                                 nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v3(_db, "DELETE FROM kv", -1, SQLITE_PREPARE_PERSISTENT, &_deleteAll, nullptr)) !=
            SQLITE_OK) {
        return classify(rc, "prepare", true);
    }
    return OpenResult::Ok;
}

// Reads the rows of a file that cannot be written, without writing to it or beside it:
// 1. a read-only connection (sees the -wal when a usable -shm is there);
// 2. when a -wal with content is there: a private copy of both in the temporary folder, read there;
// 3. the file alone, as immutable (no -wal, no -shm, no locks).
bool SqliteKeyValueStore::LoadReadOnly() {
    struct stat st {};
    if (::lstat(_path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    const auto walPath = WithSuffix(_path, "-wal");
    struct stat wal {};
    const bool walHasContent = ::lstat(walPath.c_str(), &wal) == 0 && S_ISREG(wal.st_mode) && wal.st_size > 0;
    // A link, folder or FIFO left at -wal or -shm is never opened (a FIFO would block the open): the file alone.
    bool companionsRegular = true;
    for (const char* suffix : {"-wal", "-shm"}) {
        struct stat c {};
        if (::lstat(WithSuffix(_path, suffix).c_str(), &c) == 0 && !S_ISREG(c.st_mode)) companionsRegular = false;
    }

    int skipped = 0;
    // SQLITE_OK with the rows in _values, or the code of the failure.
    auto load = [&](const std::string& name, int flags) {
        _values.clear();
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(name.c_str(), &db, flags | SQLITE_OPEN_NOMUTEX, nullptr);
        std::string check;
        bool hasTable = false;
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            rc = QuickCheck(db, check);
        }
        if (rc == SQLITE_OK && check != "ok") rc = SQLITE_CORRUPT;
        if (rc == SQLITE_OK) hasTable = HasKvTable(db, rc);
        if (rc == SQLITE_OK && hasTable) rc = LoadRows(db, _values, skipped);
        if (db) sqlite3_close_v2(db);
        if (rc != SQLITE_OK) _values.clear();
        return rc;
    };
    auto loaded = [&] {
        if (skipped > 0)
            spdlog::warn("Key-value store {}: skipped {} entries of unknown type", _path.string(), skipped);
        return true;
    };

    int rc = SQLITE_CANTOPEN;
    if (companionsRegular) {
        rc = load(FileUri(_path) + "?mode=ro", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        if (rc == SQLITE_OK) return loaded();
        if (IsCorruption(rc)) {
            spdlog::warn("Key-value store {}: read-only load failed: {}", _path.string(), sqlite3_errstr(rc));
            return false;
        }
    }

    if (walHasContent) {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "tessaline-store-XXXXXX").string();
        if (!ec && ::mkdtemp(pattern.data())) {
            const std::filesystem::path copy = std::filesystem::path(pattern) / "prefs.sqlite";
            const bool copied = std::filesystem::copy_file(_path, copy, ec) &&
                                std::filesystem::copy_file(walPath, WithSuffix(copy, "-wal"), ec);
            ::chmod(copy.c_str(), 0600);
            ::chmod(WithSuffix(copy, "-wal").c_str(), 0600);
            rc = copied ? load(copy.string(), SQLITE_OPEN_READWRITE) : SQLITE_CANTOPEN;
            std::filesystem::remove_all(pattern, ec);
            if (rc == SQLITE_OK) return loaded();
        }
    }

    rc = load(FileUri(_path) + "?mode=ro&immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    if (rc == SQLITE_OK) {
        if (walHasContent)
            spdlog::warn("Key-value store {}: its -wal cannot be read; the latest changes may be missing",
                         _path.string());
        return loaded();
    }
    spdlog::warn("Key-value store {} cannot be read either: {}", _path.string(), sqlite3_errstr(rc));
    return false;
}

// Writer thread: one value to the file; false (reported) when it failed.
bool SqliteKeyValueStore::Store(std::string_view key, const Value& value) {
    sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int(_upsert, 2, kTypeInt);
        sqlite3_bind_int(_upsert, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(_upsert, 2, kTypeFloat);
        sqlite3_bind_double(_upsert, 3, *f);
    } else {
        const auto& s = std::get<std::string>(value);
        sqlite3_bind_int(_upsert, 2, kTypeString);
        sqlite3_bind_text64(_upsert, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    int rc = sqlite3_step(_upsert);
    sqlite3_reset(_upsert);
    sqlite3_clear_bindings(_upsert);
    if (rc == SQLITE_DONE) return true;
    ReportFailure("write", rc);
    return false;
}

bool SqliteKeyValueStore::Remove(std::string_view key) {
    sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(_delete);
    sqlite3_reset(_delete);
    sqlite3_clear_bindings(_delete);
    if (rc == SQLITE_DONE) return true;
    ReportFailure("delete", rc);
    return false;
}

bool SqliteKeyValueStore::HasKey(std::string_view key) const {
    return _values.find(key) != _values.end() || _deferred.find(key) != _deferred.end();
}

std::optional<std::string> SqliteKeyValueStore::ReadDeferred(std::string_view key) const {
    // A connection of its own: the writer owns the store's. The text has not changed since the open (a change
    // would have taken it out of the deferred set), and a rewrite keeps its row.
    sqlite3* db = nullptr;
    std::optional<std::string> text;
    int rc = sqlite3_open_v2(_path.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_stmt* stmt = nullptr;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 1000);
        rc = sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1 AND type = 3", -1, &stmt, nullptr);
    }
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const auto* v = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
            text.emplace(v ? v : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        }
    }
    if (!text)
        spdlog::error("Key-value store {}: the stored text of {} could not be read: {}", _path.string(), key,
                      rc == SQLITE_DONE ? "no such row" : (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    if (stmt) sqlite3_finalize(stmt);
    if (db) sqlite3_close_v2(db);
    return text;
}

void SqliteKeyValueStore::Undefer(std::string_view key) {
    if (auto it = _deferred.find(key); it != _deferred.end()) _deferred.erase(it);
}

std::int32_t SqliteKeyValueStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : defaultValue;
}

float SqliteKeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) return defaultValue;
    const auto* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string SqliteKeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = _values.find(key);
    if (it == _values.end()) {
        if (_deferred.find(key) != _deferred.end())
            if (auto text = ReadDeferred(key)) return std::move(*text);
        return std::string(defaultValue);
    }
    const auto* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

bool SqliteKeyValueStore::HoldsString(std::string_view key, std::string_view value) const {
    auto it = _values.find(key);
    if (it == _values.end()) {
        if (_deferred.find(key) == _deferred.end() || value.size() <= kDeferredTextBytes) return false;
        auto text = ReadDeferred(key);
        return text && *text == value;
    }
    const auto* v = std::get_if<std::string>(&it->second);
    return v && *v == value;
}

void SqliteKeyValueStore::SetInt(std::string_view key, std::int32_t value) {
    Undefer(key);
    auto [it, _] = _values.insert_or_assign(std::string(key), Value(value));
    Enqueue(Op{Op::Kind::Set, std::string(key), it->second, nullptr});
}

void SqliteKeyValueStore::SetFloat(std::string_view key, float value) {
    Undefer(key);
    auto [it, _] = _values.insert_or_assign(std::string(key), Value(value));
    Enqueue(Op{Op::Kind::Set, std::string(key), it->second, nullptr});
}

void SqliteKeyValueStore::SetString(std::string_view key, std::string_view value) {
    Undefer(key);
    Op op{Op::Kind::Set, std::string(key), Value(std::string(value)), nullptr};
    // The cached text keeps its buffer (no allocation once it has grown); the writer gets its own copy.
    if (auto it = _values.find(key); it != _values.end() && std::holds_alternative<std::string>(it->second))
        std::get<std::string>(it->second).assign(value);
    else
        _values.insert_or_assign(std::string(key), op.value);
    Enqueue(std::move(op));
}

void SqliteKeyValueStore::DeleteKey(std::string_view key) {
    Undefer(key);
    auto it = _values.find(key);
    if (it != _values.end()) _values.erase(it);
    Enqueue(Op{Op::Kind::Delete, std::string(key), Value(), nullptr});
}

void SqliteKeyValueStore::DeleteAll() {
    _values.clear();
    _deferred.clear();
    Enqueue(Op{Op::Kind::DeleteAll, {}, Value(), nullptr});
}

// Writer thread: replaces the table with what it should hold in one transaction. A failure is reported by its
// kind and leaves _dirty set.
bool SqliteKeyValueStore::Rewrite() {
    _dirty = true;
    if (int rc = Exec("BEGIN IMMEDIATE"); rc != SQLITE_OK) {
        ReportFailure("flush", rc);
        return false;
    }
    bool ok = true;
    int rc = SQLITE_DONE;
    if (_fileDeferred.empty()) {
        rc = sqlite3_step(_deleteAll);
        sqlite3_reset(_deleteAll);
    } else {
        // The deferred texts are not in memory: their rows stay, every other row goes.
        std::vector<std::string> gone;
        rc = Run(_db, "SELECT key FROM kv", [&](sqlite3_stmt* row) {
            const auto* k = static_cast<const char*>(sqlite3_column_blob(row, 0));
            std::string key(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
            if (!_fileDeferred.contains(key)) gone.push_back(std::move(key));
        });
        rc = rc == SQLITE_OK ? SQLITE_DONE : rc;
        for (const auto& key : gone) {
            if (rc != SQLITE_DONE) break;
            sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            rc = sqlite3_step(_delete);
            sqlite3_reset(_delete);
            sqlite3_clear_bindings(_delete);
        }
    }
    ok = rc == SQLITE_DONE;
    if (!ok) ReportFailure("flush", rc);
    for (const auto& [key, value] : _fileValues) {
        if (!ok) break;
        ok = Store(key, value);
    }
    if (ok) {
        rc = Exec("COMMIT");
        if (rc == SQLITE_OK) {
            _dirty = false;
            return true;
        }
        ReportFailure("flush", rc);
    }
    // SQLite rolls a transaction back itself after some errors (a full disk, an I/O error).
    if (!sqlite3_get_autocommit(_db)) {
        if (int rollback = Exec("ROLLBACK"); rollback != SQLITE_OK) ReportFailure("rollback", rollback);
    }
    return false;
}

bool SqliteKeyValueStore::FlushOnWriter() {
    if (_dirty && !Rewrite()) return false;
    int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        ReportFailure("checkpoint", rc);
        return false;
    }
    if (!_reportedFailures.empty()) {
        spdlog::info("Key-value store {}: changes are saved again", _path.string());
        _reportedFailures.clear();
    }
    _failing.store(false, std::memory_order_relaxed);
    return true;
}

bool SqliteKeyValueStore::Flush() {
    if (!_db) return false;  // logged once at open
    auto flushed = std::make_shared<std::promise<bool>>();
    auto result = flushed->get_future();
    Enqueue(Op{Op::Kind::Flush, {}, Value(), std::move(flushed)});
    Kick();
    return result.get();
}

void SqliteKeyValueStore::FlushInBackground() { Enqueue(Op{Op::Kind::Flush, {}, Value(), nullptr}); }

void SqliteKeyValueStore::WaitForWrites() {
    if (!_db) return;
    const std::uint64_t target = _queued;
    if (_done.load(std::memory_order_acquire) >= target) return;
    Kick();
    std::unique_lock lock(_mutex);
    _written.wait(lock, [&] { return _done.load(std::memory_order_acquire) >= target; });
}

}  // namespace tessaline::platform::storage
