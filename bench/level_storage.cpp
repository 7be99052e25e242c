// Level storage against the number of generated levels already stored (0 and 1,000), each beside the
// whole-list level file of earlier versions in the same run:
// - the start of the next generated level (generate, store, load),
// - the start of a stored generated level in a new run (the resume of a level left half-way),
// - the calling thread's share of a record's write (the table's writer commits and checkpoints), beside a raw
//   SQLite upsert of the same record on the calling thread with SQLite's own WAL checkpoints (the earlier form);
//   p50, p99 and the slowest write in microseconds,
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include "foundation/logging/log_manager.hpp"
#include "game/core/levels/level_content.hpp"
#include "game/core/levels/level_ids.hpp"
#include "game/core/levels/level_loader.hpp"
#include "app/content/level_records.hpp"
#include "platform/storage/sqlite_record_table.hpp"
#include "tessaline_source_dir.hpp"

using namespace tessaline;
using namespace tessaline::levels;

namespace {

const LevelContent& Content() {
    static const LevelContent c = [] {
        spdlog::set_level(spdlog::level::off);
        foundation::logging::LogManager::SetMinimumLevel(foundation::logging::LogLevel::None);
        std::string error;
        return *LevelContent::Load(std::filesystem::path(TESSALINE_SOURCE_DIR) / "content", &error);
    }();
    return c;
}

int FirstGeneratedIndex() { return static_cast<int>(Content().soLevels->defaultLevels.size()); }

enum class Form { Store, LevelFile };

std::shared_ptr<ILevelStore> OpenStore(Form form, const std::filesystem::path& folder) {
    if (form == Form::Store) return std::make_shared<LevelStore>(folder);
    return std::make_shared<LevelFile>(folder);
}

// A data folder holding `count` generated levels (indexes from the first generated one on) in that form, made
// once per run and copied for each benchmark so that a benchmark's writes do not reach the next one.
std::filesystem::path PreparedFolder(Form form, int count) {
    static std::map<std::pair<Form, int>, std::filesystem::path> made;
    static const auto root = std::filesystem::temp_directory_path() /
                             ("tessaline-level-storage-bench-" + std::to_string(std::random_device{}()));
    auto& path = made[{form, count}];
    if (path.empty()) {
        path = root / ((form == Form::Store ? "store-" : "file-") + std::to_string(count));
        std::filesystem::create_directories(path);
        auto generator = Content().MakeGenerator({});
        generator->SetRandomSeed(7);
        std::vector<LevelInfoPtr> levels;
        if (form == Form::LevelFile) levels = Content().soLevels->defaultLevels;  // the file held them too
        for (int i = 0; i < count; ++i)
            levels.push_back(generator->GenerateRandomLevel(GeneratedLevelId(FirstGeneratedIndex() + i), false));
        if (form == Form::Store) {
            LevelStore store(path);
            for (const auto& l : levels) store.Put(l);
        } else {
            LevelFile(path).Write(levels);
        }
    }
    return path;
}

std::filesystem::path CopyOf(const std::filesystem::path& source) {
    auto target = source;
    target += "-copy";
    std::filesystem::remove_all(target);
    std::filesystem::copy(source, target, std::filesystem::copy_options::recursive);
    return target;
}

struct Run {
    std::shared_ptr<LevelGenerator> generator;
    std::shared_ptr<LevelLoader> loader;
    Run(Form form, const std::filesystem::path& folder) {
        const auto& c = Content();
        generator = std::make_shared<LevelGenerator>(
            c.generatorSettings, std::make_shared<PatternGenerator>(c.soPatternDatabase), c.soLevels, c.soWordDatabase,
            c.soQuotesDatabase, OpenStore(form, folder));
        loader = std::make_shared<LevelLoader>(c.soLevels, nullptr, generator, nullptr, nullptr, nullptr);
        loader->InitializeLocalLevels();
        loader->InitializeLevelsOnDevice();
    }
};

// The next generated level: made, stored and loaded; one new level per iteration.
void BM_NextGeneratedLevelStart(benchmark::State& state, Form form) {
    const int stored = static_cast<int>(state.range(0));
    const auto folder = CopyOf(PreparedFolder(form, stored));
    Run run(form, folder);
    int index = FirstGeneratedIndex() + stored;
    for (auto _ : state) {
        run.loader->LoadLevel(index++);
        benchmark::DoNotOptimize(run.loader->LevelInfo());
    }
    if (!run.loader->HasLevelLoaded()) state.SkipWithError("no level loaded");
    std::filesystem::remove_all(folder);
}

// A stored generated level started in a new run: the store opened and the record read.
void BM_StoredLevelStartInANewRun(benchmark::State& state, Form form) {
    const int stored = static_cast<int>(state.range(0));
    const auto folder = CopyOf(PreparedFolder(form, stored));
    for (auto _ : state) {
        Run run(form, folder);
        run.loader->LoadLevel(FirstGeneratedIndex());
        if (!run.loader->HasLevelLoaded() || !run.loader->LevelInfo()->isGenerated)
            state.SkipWithError("the stored level was not found");
    }
    std::filesystem::remove_all(folder);
}

// Stored generated levels: none or 1,000 before the next one; one (the one started) or 1,000.
void Next(benchmark::internal::Benchmark* b) { b->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond); }
void Stored(benchmark::internal::Benchmark* b) { b->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond); }

BENCHMARK_CAPTURE(BM_NextGeneratedLevelStart, store, Form::Store)->Apply(Next)->Iterations(50);
BENCHMARK_CAPTURE(BM_NextGeneratedLevelStart, level_file, Form::LevelFile)->Apply(Next)->Iterations(20);
BENCHMARK_CAPTURE(BM_StoredLevelStartInANewRun, store, Form::Store)->Apply(Stored)->Iterations(50);
BENCHMARK_CAPTURE(BM_StoredLevelStartInANewRun, level_file, Form::LevelFile)->Apply(Stored)->Iterations(5);

// One generated level's record as stored, and the ids of a thousand of them.
const std::string& RecordBody() {
    static const std::string body = [] {
        auto generator = Content().MakeGenerator({});
        generator->SetRandomSeed(7);
        return LevelInfoToJson(*generator->GenerateRandomLevel(GeneratedLevelId(FirstGeneratedIndex()), false)).dump();
    }();
    return body;
}

void ReportWrites(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    auto at = [&](double p) { return micros[std::min(micros.size() - 1, static_cast<size_t>(p * micros.size()))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
    state.counters["record_bytes"] = static_cast<double>(RecordBody().size());
}

template <typename Write>
void TimeWrites(benchmark::State& state, Write&& write) {
    std::vector<double> micros;
    int i = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        write("level-" + std::to_string(i++));
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    ReportWrites(state, micros);
}

// The calling thread's share of a record's write: queued for the table's writer.
void BM_RecordWriteOnTheCallingThread(benchmark::State& state) {
    const auto folder = CopyOf(PreparedFolder(Form::Store, 1000));
    {
        platform::storage::SqliteRecordTable table(folder / LevelStore::kFileName);
        TimeWrites(state, [&](const std::string& id) { table.Put(id, RecordBody()); });
        table.WaitForWrites();
    }
    std::filesystem::remove_all(folder);
}

// The same record written by a raw SQLite upsert on the calling thread, SQLite's automatic checkpoints with it.
void BM_RawUpsertOnTheCallingThread(benchmark::State& state) {
    const auto folder = CopyOf(PreparedFolder(Form::Store, 1000));
    sqlite3* db = nullptr;
    sqlite3_stmt* put = nullptr;
    if (sqlite3_open((folder / LevelStore::kFileName).c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v2(db,
                           "INSERT INTO records(id, body) VALUES(?1, ?2) "
                           "ON CONFLICT(id) DO UPDATE SET body = excluded.body",
                           -1, &put, nullptr) != SQLITE_OK) {
        state.SkipWithError("the table could not be opened");
    } else {
        TimeWrites(state, [&](const std::string& id) {
            sqlite3_bind_text(put, 1, id.data(), static_cast<int>(id.size()), SQLITE_STATIC);
            sqlite3_bind_text(put, 2, RecordBody().data(), static_cast<int>(RecordBody().size()), SQLITE_STATIC);
            sqlite3_step(put);
            sqlite3_reset(put);
        });
    }
    sqlite3_finalize(put);
    sqlite3_close(db);
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_RecordWriteOnTheCallingThread)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawUpsertOnTheCallingThread)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
