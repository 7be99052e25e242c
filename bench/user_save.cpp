// The player save: the User document with a year of daily scores and a default level in progress, serialised
// to indented JSON and stored under "user". Every iteration changes a member first, so every write stores new
// bytes; with length=1 the change alternates a number between 1 and 6 digits, so the document's length
// changes (as the game's saves do: SQLite then rewrites the whole value, not only the pages that differ).
// Measured, as the main thread's share (the store's writer thread commits behind it):
// - the write at the end of a frame (range "saves": saves the frame made before its one write);
// - the first write after a checkpoint (the checkpoint's fsyncs run on the writer, untimed, before it);
// - the write with a checkpoint at a frame end (a won level, a pause), and a save without a frame loop, which
//   waits for its flush;
// and beside them a raw SQLite upsert of a text of the same size in the same WAL setting, on the calling thread.
// For the store's writes, "committed" counters give the time from the start of the write until the writer had
// committed it (WaitForWrites), which is what a killed process may lose.
// The per-iteration p50/p99 are counters (microseconds), of the wall time and of the thread's CPU time.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

#include "app/config/config_providers.hpp"
#include "app/config/remote_configs_adapter.hpp"
#include "app/config/remote_segmentation_service.hpp"
#include "app/save/user.hpp"
#include "platform/files/file_io.hpp"
#include "platform/storage/memory_key_value_store.hpp"
#include "platform/storage/sqlite_key_value_store.hpp"
#include "tessaline_source_dir.hpp"

namespace {

using namespace tessaline;
using app::save::User;
using platform::time::DateTime;

class Loader : public app::save::ILevelLoaderState {
public:
    bool HasLevelLoaded() const override { return level != nullptr; }
    levels::LevelInfoPtr LevelInfo() const override { return level; }
    std::string GetLevelId(levels::LevelType, int) override { return level->id; }
    bool IsGenerated() const override { return false; }
    levels::LevelInfoPtr level;
};

class Folder {
public:
    Folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "tessaline-user-bench-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) _path = made;
    }
    ~Folder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    std::filesystem::path Prefs() const { return _path / "prefs.sqlite"; }

private:
    std::filesystem::path _path;
};

// days: daily scores kept (a day, a month or a year of play: after a first day's 20 levels the game's own
// document is about 9 KB); weeks and months to match.
std::unique_ptr<User> MakeUser(std::shared_ptr<platform::storage::IKeyValueStore> store, int days) {
    static auto settings = [] {
        auto s = std::make_shared<app::config::RemoteSegmentationService>(std::filesystem::path());
        auto text = platform::files::ReadFile(std::filesystem::path(TESSALINE_SOURCE_DIR) /
                                              "content/config/default_remote_configs.json");
        std::string error;
        app::config::RemoteConfigsAdapter adapter;
        s->Initialize(app::config::MakeRemoteSettingsRoot(app::config::ReadDefaultRemoteConfigs(*text, &error)),
                      adapter);
        return s;
    }();
    auto loader = std::make_shared<Loader>();
    auto level = std::make_shared<levels::LevelInfo>("bench-level");
    std::vector<std::string> words;
    std::vector<levels::Category> categories;
    for (int c = 0; c < 4; ++c) {
        std::vector<std::string> w;
        for (int i = 0; i < 4; ++i) w.push_back("word" + std::to_string(c * 4 + i));
        words.insert(words.end(), w.begin(), w.end());
        categories.emplace_back("group", "1", "category" + std::to_string(c), w);
    }
    level->wordGroups = {levels::WordGroup("g", categories)};
    level->seeds = {levels::Seed(1, words), levels::Seed(2, words)};
    level->seedId = 1;
    level->columnGrid = 4;
    loader->level = level;
    auto user = std::make_unique<User>(store, loader, std::make_shared<app::config::ShuffleConfigProvider>(settings),
                                       std::make_shared<app::config::HintDataConfigProvider>(settings),
                                       std::make_shared<app::config::TrashCategoryConfigProvider>(settings),
                                       std::make_shared<app::config::HapticConfigProvider>(settings));
    user->SetIsTutorialFinished(true);
    DateTime day(2026, 1, 1);
    auto& scores = user->ScoreData();
    for (int i = 0; i < days; ++i) scores.SetupNewTodayScore(day.AddDays(i), 100 + i);
    for (int i = 0; i < days / 7; ++i) scores.SetupNewWeeklyScore(day.AddDays(7 * i), day.AddDays(7 * i + 6), 500 + i);
    for (int i = 0; i < std::max(1, days / 30); ++i)
        scores.SetupNewMonthlyScore(day.AddMonths(i), day.AddMonths(i + 1), 2000 + i);
    user->SetPreviousLevelInfo(level);
    std::vector<app::save::WordInfo> tiles;
    app::save::LevelProgress::WordsByCategory byCategory;
    for (int i = 0; i < 16; ++i) {
        app::save::WordInfo tile(words[i], "category" + std::to_string(i / 4), false, false, 0,
                                 app::save::ColorDTO(0.2f, 0.4f, 0.6f, 1), false, false);
        tiles.push_back(tile);
        auto key = "category" + std::to_string(i / 4);
        if (auto* list = byCategory.Find(key))
            list->push_back(tile);
        else
            byCategory.Set(key, {tile});
    }
    user->SetWordDataForShuffle(tiles, byCategory);
    return user;
}

void BM_UserSerialize(benchmark::State& state) {
    auto user = MakeUser(std::make_shared<platform::storage::MemoryKeyValueStore>(), static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = user->ToJsonText();
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["document_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_UserSerialize)->ArgName("days")->Arg(1)->Arg(30)->Arg(365)->Unit(benchmark::kMicrosecond);

double ThreadCpuMicroseconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

double At(std::vector<double>& v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(q * v.size()))];
}

// Times each iteration of body() and reports the 50th and 99th percentiles of its wall time and, apart from
// the time other processes of a busy machine take the processor away, of its thread's CPU time. before() runs
// untimed ahead of each body(); with a store, the wait for its writer after body() gives the "committed"
// figures.
template <class Body, class Before>
void Timed(benchmark::State& state, Body&& body, Before&& before, platform::storage::IKeyValueStore* store = nullptr) {
    std::vector<double> us, cpu, committed;
    us.reserve(1 << 16);
    cpu.reserve(1 << 16);
    committed.reserve(1 << 16);
    for (auto _ : state) {
        state.PauseTiming();
        before();
        state.ResumeTiming();
        const double cpuStart = ThreadCpuMicroseconds();
        const auto start = std::chrono::steady_clock::now();
        body();
        const auto end = std::chrono::steady_clock::now();
        cpu.push_back(ThreadCpuMicroseconds() - cpuStart);
        us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        if (store) {
            store->WaitForWrites();
            committed.push_back(
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
    }
    state.counters["p50_us"] = At(us, 0.50);
    state.counters["p99_us"] = At(us, 0.99);
    state.counters["cpu_p50_us"] = At(cpu, 0.50);
    state.counters["cpu_p99_us"] = At(cpu, 0.99);
    if (store) {
        state.counters["committed_p50_us"] = At(committed, 0.50);
        state.counters["committed_p99_us"] = At(committed, 0.99);
    }
}

template <class Body>
void Timed(benchmark::State& state, Body&& body) {
    Timed(state, std::forward<Body>(body), [] {});
}

// A new value for a member every call, so the document's bytes change; with lengthChanges its digit count
// alternates between 1 and 6.
void Change(User& user, bool lengthChanges = false) {
    static int n = 0;
    ++n;
    user.SetPreviousRateView(lengthChanges ? (n % 2 ? n % 10 : 100000 + n % 900000) : 100000 + n % 900000);
}

void BM_UserSaveMemoryStore(benchmark::State& state) {
    auto user = MakeUser(std::make_shared<platform::storage::MemoryKeyValueStore>(), static_cast<int>(state.range(0)));
    Timed(state, [&] { Change(*user); });
}
BENCHMARK(BM_UserSaveMemoryStore)->ArgName("days")->Arg(30)->Arg(365)->Unit(benchmark::kMicrosecond);

// The frame-end write: range(1) saves in the frame, then one write.
void BM_UserFrameEndWriteSqlite(benchmark::State& state) {
    Folder folder;
    auto store = std::make_shared<platform::storage::SqliteKeyValueStore>(folder.Prefs());
    auto user = MakeUser(store, static_cast<int>(state.range(0)));
    user->SetWritesDeferred(true);
    const int saves = static_cast<int>(state.range(1));
    const bool length = state.range(2) != 0;
    Timed(
        state,
        [&] {
            for (int i = 0; i < saves; ++i) Change(*user, length);
            user->WritePending();
        },
        [] {}, store.get());
    state.counters["document_bytes"] = static_cast<double>(user->ToJsonText().size());
}
BENCHMARK(BM_UserFrameEndWriteSqlite)
    ->ArgNames({"days", "saves", "length"})
    ->Args({1, 1, 0})
    ->Args({1, 1, 1})
    ->Args({1, 4, 1})
    ->Args({30, 1, 0})
    ->Args({30, 1, 1})
    ->Args({30, 4, 1})
    ->Args({365, 1, 0})
    ->Args({365, 1, 1})
    ->Unit(benchmark::kMicrosecond);

// The first frame-end write after a checkpoint (SQLite starts the log over with it); the checkpoint, done
// before it and waited for, is not timed.
void BM_UserFirstWriteAfterCheckpointSqlite(benchmark::State& state) {
    Folder folder;
    auto store = std::make_shared<platform::storage::SqliteKeyValueStore>(folder.Prefs());
    auto user = MakeUser(store, static_cast<int>(state.range(0)));
    user->SetWritesDeferred(true);
    Timed(
        state,
        [&] {
            Change(*user, true);
            user->WritePending();
        },
        [&] {
            Change(*user, true);
            user->Checkpoint();
            store->WaitForWrites();
        },
        store.get());
}
BENCHMARK(BM_UserFirstWriteAfterCheckpointSqlite)
    ->ArgName("days")
    ->Arg(1)
    ->Arg(30)
    ->Arg(365)
    ->Unit(benchmark::kMicrosecond);

// The write with a checkpoint at a frame end (a won level, a pause): the checkpoint and its fsyncs run on the
// writer ("committed" includes them).
void BM_UserSaveAndCheckpointSqlite(benchmark::State& state) {
    Folder folder;
    auto store = std::make_shared<platform::storage::SqliteKeyValueStore>(folder.Prefs());
    auto user = MakeUser(store, static_cast<int>(state.range(0)));
    user->SetWritesDeferred(true);
    Timed(
        state,
        [&] {
            Change(*user, true);
            user->Checkpoint();
        },
        [] {}, store.get());
}

// Without a frame loop (tools, tests) a save writes and flushes at once, and waits for the flush, as before.
void BM_UserSaveAndFlushWaitedSqlite(benchmark::State& state) {
    Folder folder;
    auto store = std::make_shared<platform::storage::SqliteKeyValueStore>(folder.Prefs());
    auto user = MakeUser(store, static_cast<int>(state.range(0)));
    Timed(
        state, [&] { Change(*user, true); }, [] {}, store.get());
}
BENCHMARK(BM_UserSaveAndFlushWaitedSqlite)->ArgName("days")->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UserSaveAndCheckpointSqlite)->ArgName("days")->Arg(1)->Arg(30)->Arg(365)->Unit(benchmark::kMicrosecond);

// The baseline: a bare prepared upsert of the document's bytes (one changed each time; with length=1 the text
// alternates between two lengths) on a WAL database with synchronous=NORMAL, on the calling thread; no
// serialising.
void BM_RawSqliteUpsertSameSize(benchmark::State& state) {
    Folder folder;
    auto user = MakeUser(std::make_shared<platform::storage::MemoryKeyValueStore>(), static_cast<int>(state.range(0)));
    const bool length = state.range(1) != 0;
    std::string text = user->ToJsonText();
    sqlite3* db = nullptr;
    sqlite3_open(folder.Prefs().c_str(), &db);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE kv(key TEXT PRIMARY KEY, value)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v2(
        db, "INSERT INTO kv(key, value) VALUES('user', ?1) ON CONFLICT(key) DO UPDATE SET value = excluded.value", -1,
        &upsert, nullptr);
    int n = 0;
    Timed(state, [&] {
        text[0] = static_cast<char>('a' + ++n % 26);
        const int size = static_cast<int>(text.size()) - (length && n % 2 ? 5 : 0);
        sqlite3_bind_text(upsert, 1, text.data(), size, SQLITE_STATIC);
        sqlite3_step(upsert);
        sqlite3_reset(upsert);
    });
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    state.counters["document_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_RawSqliteUpsertSameSize)
    ->ArgNames({"days", "length"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({30, 0})
    ->Args({30, 1})
    ->Args({365, 0})
    ->Args({365, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
