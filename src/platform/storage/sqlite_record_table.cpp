#include "platform/storage/sqlite_record_table.hpp"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <spdlog/spdlog.h>

#include <system_error>

#include "platform/storage/sqlite_file_support.hpp"

namespace tessaline::platform::storage {

using sqlite_files::IsCorruption;
using sqlite_files::PrepareFile;
using sqlite_files::WithSuffix;

SqliteRecordTable::SqliteRecordTable(std::filesystem::path path) : _path(std::move(path)) {
    OpenResult result = TryOpen();
    if (result == OpenResult::Unreadable) {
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
    if (result != OpenResult::Ok) {
        Close();
        spdlog::error("Record table {} is not available; records are kept in memory for this run only", _path.string());
    }
}

SqliteRecordTable::~SqliteRecordTable() { Close(); }

void SqliteRecordTable::Close() {
    for (sqlite3_stmt** stmt : {&_get, &_put, &_count}) {
        if (*stmt) sqlite3_finalize(*stmt);
        *stmt = nullptr;
    }
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
}

void SqliteRecordTable::Failed(const char* what) const {
    spdlog::error("Record table {}: {} failed: {}", _path.string(), what, _db ? sqlite3_errmsg(_db) : "");
}

bool SqliteRecordTable::Exec(const char* sql) {
    char* message = nullptr;
    int rc = sqlite3_exec(_db, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        spdlog::error("Record table {}: '{}' failed: {}", _path.string(), sql, message ? message : "");
        sqlite3_free(message);
        return false;
    }
    return true;
}

SqliteRecordTable::OpenResult SqliteRecordTable::TryOpen() {
    struct stat st {};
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
    int rc = sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        Failed("open");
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
        while ((code = sqlite3_step(stmt)) == SQLITE_ROW)
            if (firstText && firstText->empty())
                if (const auto* t = sqlite3_column_text(stmt, 0)) *firstText = reinterpret_cast<const char*>(t);
        sqlite3_finalize(stmt);
        return code == SQLITE_DONE ? SQLITE_OK : code;
    };

    std::string journal;
    if ((rc = run("PRAGMA journal_mode=WAL", &journal)) != SQLITE_OK) return classify(rc, "journal mode");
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

std::optional<std::string> SqliteRecordTable::Get(std::string_view id) const {
    if (auto it = _unwritten.find(id); it != _unwritten.end()) return it->second;
    if (!_db) return std::nullopt;
    sqlite3_bind_text(_get, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
    std::optional<std::string> body;
    int rc = sqlite3_step(_get);
    if (rc == SQLITE_ROW) {
        const auto* b = static_cast<const char*>(sqlite3_column_blob(_get, 0));
        body.emplace(b ? b : "", static_cast<std::size_t>(sqlite3_column_bytes(_get, 0)));
    } else if (rc != SQLITE_DONE) {
        Failed("read");
    }
    sqlite3_reset(_get);
    sqlite3_clear_bindings(_get);
    return body;
}

bool SqliteRecordTable::Write(std::string_view id, std::string_view body) {
    sqlite3_bind_text(_put, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
    sqlite3_bind_text64(_put, 2, body.data(), body.size(), SQLITE_STATIC, SQLITE_UTF8);
    int rc = sqlite3_step(_put);
    sqlite3_reset(_put);
    sqlite3_clear_bindings(_put);
    if (rc != SQLITE_DONE) {
        Failed("write");
        return false;
    }
    return true;
}

bool SqliteRecordTable::Put(std::string_view id, std::string_view body) {
    if (_db && Write(id, body)) {
        if (auto it = _unwritten.find(id); it != _unwritten.end()) _unwritten.erase(it);
        return true;
    }
    _unwritten.insert_or_assign(std::string(id), std::string(body));
    return false;
}

bool SqliteRecordTable::PutAll(const std::vector<std::pair<std::string, std::string>>& records) {
    bool ok = _db && Exec("BEGIN IMMEDIATE");
    for (std::size_t i = 0; ok && i < records.size(); ++i) ok = Write(records[i].first, records[i].second);
    if (ok) ok = Exec("COMMIT");
    if (!ok) {
        // SQLite may have rolled the transaction back already.
        if (_db && !sqlite3_get_autocommit(_db)) Exec("ROLLBACK");
        for (const auto& [id, body] : records) _unwritten.insert_or_assign(id, body);
        return false;
    }
    for (const auto& record : records)
        if (auto it = _unwritten.find(record.first); it != _unwritten.end()) _unwritten.erase(it);
    return true;
}

std::int64_t SqliteRecordTable::Count() const {
    std::int64_t n = 0;
    if (_db) {
        if (sqlite3_step(_count) == SQLITE_ROW)
            n = sqlite3_column_int64(_count, 0);
        else
            Failed("count");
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
