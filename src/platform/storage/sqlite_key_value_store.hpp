#pragma once
// The key-value store on SQLite (one table kv(key, type, value), WAL mode).
//
// - The file is created owner-only (0600); SQLite gives its -wal and -shm files the same mode. An existing
//   file with a looser mode is tightened at open.
// - Values are cached in memory; reads never touch the file, except for texts longer than kDeferredTextBytes
//   found at open (kept copies of damaged saves, for one): they stay in the file until a read asks for one
//   (a short read-only connection of its own; not cached) or a change replaces or deletes them. Sets, deletes and delete-alls change the cache
//   and return; the store's writer thread takes them to the file in the order they were made, the ones
//   waiting together as one committed transaction (synchronous=NORMAL: no fsync). A change survives a killed
//   process once it is committed: WaitForWrites() waits for that. Flush() and FlushInBackground() checkpoint
//   the WAL into the database with fsync on the writer (survives power loss) after every earlier change; Flush()
//   waits for it. The file thus always holds the changes up to some point in the order they were made. A caller
//   more than kMaxQueued changes ahead of the file waits for the writer. A busy writer takes the changes up
//   within kPollInterval (at once for WaitForWrites and Flush); an idle one is woken by the first.
// - Keys and values only ever reach SQL as bound parameters.
// - A corrupt or foreign file is logged, renamed to "<name>.corrupt-<n>" (with its -wal), and a fresh store
//   is started.
// - A file that can be read but not written (read-only folder or file, full disk at start) is read without
//   writing to it (read-only, else as an immutable file) and the store runs read-only: the values read are
//   served, sets stay in memory, Flush() returns false and the file is never touched. When no file can be
//   used at all, the store starts empty, in memory only. Both are logged once, and IsReadOnly() answers true.
// - A write that fails later (full disk, a lock held elsewhere) keeps the change in memory for the next
//   Flush(). Each kind of failure is logged once, until a Flush() succeeds again.
// - Thread: main thread only (the writer thread is the store's own; it alone touches the connection after
//   the open).
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <variant>
#include <vector>

#include <concurrentqueue/concurrentqueue.h>

#include "platform/storage/i_key_value_store.hpp"
#include "platform/storage/write_order.hpp"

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
    void FlushInBackground() override;
    void WaitForWrites() override;
    void WriteAfter(std::shared_ptr<const WriteOrder> leading) override { _leading = std::move(leading); }
    bool IsReadOnly() const override { return _db == nullptr; }
    bool IsFailingToSave() const override { return IsReadOnly() || _failing.load(std::memory_order_relaxed); }

    // Texts longer than this are left in the file at open and read when asked for.
    static constexpr std::size_t kDeferredTextBytes = 64 * 1024;

    const std::filesystem::path& Path() const { return _path; }
    // Whether the key's value is held in memory (false for a deferred text and a missing key).
    bool IsLoaded(std::string_view key) const { return _values.find(key) != _values.end(); }
    // False when the store runs in memory only (see above).
    bool IsPersistent() const { return _db != nullptr; }
    // True when the values were read from a file that cannot be written (see above).
    bool LoadedReadOnly() const { return _loadedReadOnly; }
    // Where an unreadable file was moved at open, if it was.
    const std::optional<std::filesystem::path>& MovedAsidePath() const { return _movedAside; }

private:
    using Value = std::variant<std::int32_t, float, std::string>;
    enum class OpenResult { Ok, Unreadable, Unavailable };
    // Changes queued for the writer before a set waits for it.
    static constexpr std::uint64_t kMaxQueued = 256;
    // How often a busy writer looks for changes, and after how long without any it sleeps until woken.
    static constexpr std::chrono::milliseconds kPollInterval{5};
    static constexpr std::chrono::milliseconds kIdleAfter{200};
    // One change or flush for the writer; the flush's outcome goes to its promise when it has one.
    struct Op {
        enum class Kind { Set, Delete, DeleteAll, Flush, Stop } kind = Kind::Set;
        std::string key;
        Value value;
        std::shared_ptr<std::promise<bool>> flushed;
        // The leading store's writes this one waits for, when some were not done as it was queued.
        std::shared_ptr<const WriteOrder> after;
        std::uint64_t afterTicket = 0;
    };

    OpenResult TryOpen();
    bool LoadReadOnly();
    void Close();
    void Enqueue(Op op);
    // Has the writer take the queue now (a waiter, or an idle writer).
    void Kick();
    void StartWriter();
    void StopWriter();
    void WriterLoop();
    // Writer thread: the changes as one transaction (a failure leaves the file behind until a flush).
    void WriteBatch(std::vector<Op>& batch);
    bool FlushOnWriter();
    bool Store(std::string_view key, const Value& value);
    bool Remove(std::string_view key);
    int Exec(const char* sql);
    bool Rewrite();
    // A deferred text read from the file; none when the read failed (logged).
    std::optional<std::string> ReadDeferred(std::string_view key) const;
    // Main thread: the key's value no longer comes from the file.
    void Undefer(std::string_view key);
    void ReportFailure(const char* what, int code);

    std::filesystem::path _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    sqlite3_stmt* _deleteAll = nullptr;
    std::map<std::string, Value, std::less<>> _values;  // main thread
    std::set<std::string, std::less<>> _deferred;       // main thread: texts left in the file at open
    bool _loadedReadOnly = false;
    std::shared_ptr<const WriteOrder> _leading;  // main thread
    std::optional<std::filesystem::path> _movedAside;

    // Between the main thread and the writer: a set takes no lock (a writer descheduled while holding one would
    // hold the main thread up); only a wait for the writer does.
    moodycamel::ConcurrentQueue<Op> _queue;
    std::uint64_t _queued = 0;            // ops queued so far (main thread)
    std::atomic<std::uint64_t> _done{0};  // ops the writer has finished; moved on under _mutex
    std::atomic<bool> _asleep{false};     // the writer waits for a kick, not for its next look
    std::mutex _mutex;
    std::condition_variable _written;  // waiters: _done moved on
    std::condition_variable _wake;     // the writer: kicked
    bool _kicked = false;              // under _mutex
    std::thread _writer;

    // Writer thread only (after the open).
    std::map<std::string, Value, std::less<>> _fileValues;  // what the file holds once every op is written
    std::set<std::string, std::less<>> _fileDeferred;       // the deferred texts the file still holds
    bool _dirty = false;                // the file misses a change (a write failed): the next flush rewrites it
    std::atomic<bool> _failing{false};  // a write or flush failed since the last good flush (set by the writer)
    std::set<int> _reportedFailures;    // primary result codes logged since the last good flush
};

}  // namespace tessaline::platform::storage
