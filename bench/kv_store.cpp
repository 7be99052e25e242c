// Key-value store costs: a committed set (int, small text, a 200 KB "user" document), a cached read, and a
// durable flush, on the SQLite store in a temporary folder; the memory store for comparison.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/storage/memory_key_value_store.hpp"
#include "platform/storage/sqlite_key_value_store.hpp"

namespace {

using tessaline::platform::storage::IKeyValueStore;
using tessaline::platform::storage::MemoryKeyValueStore;
using tessaline::platform::storage::SqliteKeyValueStore;

// Owns a temporary directory for the length of one benchmark. Declare it before the store that
// uses it: locals are destroyed in reverse order, so the store goes first and the directory is
// removed after it.
class Folder {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessaline-kv-bench-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
        // name it made is read back from that buffer.
        if (char* made = ::mkdtemp(pattern.data())) _path = made;
    }
    ~Folder() {
        std::error_code ec;
        // The error_code overload reports a filesystem error in ec; an exception leaving a
        // destructor would end the process.
        std::filesystem::remove_all(_path, ec);
    }
    std::filesystem::path Prefs() const { return _path / "prefs.sqlite"; }

private:
    std::filesystem::path _path;
};

// The folder matters only to the SQLite store, whose file lies inside it, so the caller has to
// keep it alive as long as the store.
std::unique_ptr<IKeyValueStore> MakeStore(bool sqlite, const Folder& folder) {
    if (sqlite) return std::make_unique<SqliteKeyValueStore>(folder.Prefs());
    return std::make_unique<MemoryKeyValueStore>();
}

void BM_SetInt(benchmark::State& state) {
    Folder folder;
    auto store = MakeStore(state.range(0) != 0, folder);
    std::int32_t i = 0;
    // The value changes on every call (1, 2, 3 and so on), so no write repeats the number already
    // stored.
    for (auto _ : state) store->SetInt("last_level_pos", ++i);
    state.SetItemsProcessed(state.iterations());
}

void BM_SetString(benchmark::State& state) {
    Folder folder;
    auto store = MakeStore(state.range(0) != 0, folder);
    std::string value(static_cast<std::size_t>(state.range(1)), '{');
    for (auto _ : state) {
        value[0] = char('a' + state.iterations() % 26);
        store->SetString("user", value);
    }
    // Counts the text alone, without the key or the store's own overhead: 1,000 iterations of 200
    // * 1024 bytes are reported as 204,800,000 bytes.
    state.SetBytesProcessed(state.iterations() * state.range(1));
}

void BM_GetInt(benchmark::State& state) {
    Folder folder;
    auto store = MakeStore(state.range(0) != 0, folder);
    // Filled before timing starts. The key read below, key117, is one of key0 to key199, so the
    // benchmark measures finding a stored value among 200.
    for (int k = 0; k < 200; ++k) store->SetInt("key" + std::to_string(k), k);
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("key117", -1));
}

// The save path of the player document: set, then a durable flush.
void BM_SetStringAndFlush(benchmark::State& state) {
    Folder folder;
    auto store = MakeStore(state.range(0) != 0, folder);
    std::string value(static_cast<std::size_t>(state.range(1)), '{');
    for (auto _ : state) {
        value[0] = char('a' + state.iterations() % 26);
        store->SetString("user", value);
        benchmark::DoNotOptimize(store->Flush());
    }
}

void BM_Open(benchmark::State& state) {
    Folder folder;
    {
        // The inner scope destroys this store before the loop, so each timed open meets an
        // existing file with 200 integers and a large document in it.
        SqliteKeyValueStore seed(folder.Prefs());
        for (int k = 0; k < 200; ++k) seed.SetInt("key" + std::to_string(k), k);
        seed.SetString("user", std::string(200 * 1024, 'u'));
    }
    for (auto _ : state) {
        // The store lives for one iteration, so its destruction is timed together with the open
        // and the first read.
        SqliteKeyValueStore store(folder.Prefs());
        benchmark::DoNotOptimize(store.GetInt("key1"));
    }
}

}  // namespace

// range(0): 0 memory, 1 SQLite; range(1): text size in bytes.
BENCHMARK(BM_SetInt)->ArgNames({"sqlite"})->Arg(0)->Arg(1);
// The 200 KB text runs on SQLite only; the 64-byte case is the one that compares both stores.
BENCHMARK(BM_SetString)->ArgNames({"sqlite", "bytes"})->Args({0, 64})->Args({1, 64})->Args({1, 200 * 1024});
BENCHMARK(BM_GetInt)->ArgNames({"sqlite"})->Arg(0)->Arg(1);
BENCHMARK(BM_SetStringAndFlush)->ArgNames({"sqlite", "bytes"})->Args({1, 64})->Args({1, 200 * 1024});
BENCHMARK(BM_Open);
