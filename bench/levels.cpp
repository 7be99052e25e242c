// Level generation: 1,000 default levels from the shipped databases, with the figure per level.
#include <filesystem>
#include <random>

#include <benchmark/benchmark.h>
#include <spdlog/spdlog.h>

#include "game/core/levels/level_generator.hpp"
#include "game/core/levels/level_ids.hpp"
#include "tessaline_source_dir.hpp"

using namespace tessaline;
using namespace tessaline::levels;

namespace {

// The databases are held by shared pointer, so every generator built from this object uses the
// same loaded data and no iteration loads it again.
struct Content {
    std::shared_ptr<configs::SOLevels> levels;
    std::shared_ptr<configs::SOWordDatabase> words;
    std::shared_ptr<configs::SOPatternDatabase> patterns;
    std::shared_ptr<configs::SOQuotesDatabase> quotes;
    LevelGeneratorSettings settings;
    static const Content& Get() {
        // A function-local static is initialised on the first call only. Generate makes that call
        // ahead of its timed loop, which keeps reading and parsing the JSON files out of the
        // figures.
        static const Content c = [] {
            const auto dir = std::filesystem::path(TESSALINE_SOURCE_DIR) / "content" / "levels";
            Content x;
            x.levels = std::make_shared<configs::SOLevels>(*configs::SOLevels::LoadFile(dir / "levels.json"));
            x.words = std::make_shared<configs::SOWordDatabase>(
                *configs::SOWordDatabase::LoadFile(dir / "word_database.json"));
            x.patterns = std::make_shared<configs::SOPatternDatabase>(
                *configs::SOPatternDatabase::LoadFile(dir / "pattern_database.json"));
            x.quotes = std::make_shared<configs::SOQuotesDatabase>(
                *configs::SOQuotesDatabase::LoadFile(dir / "quotes_database.json"));
            std::string e;
            x.settings = *LevelGeneratorSettings::LoadFile(dir / "level_generator.json", &e);
            return x;
        }();
        return c;
    }
};

// The common body of both benchmarks: the caller's level file decides whether storing a level
// costs disk writes, and count sets how many levels one iteration makes.
void Generate(benchmark::State& state, std::shared_ptr<LevelFile> file, int count) {
    const auto& c = Content::Get();
    // This setting is global to the process and is not restored, so spdlog's default logger stays
    // quiet for whatever runs afterwards too.
    spdlog::set_level(spdlog::level::off);
    std::int64_t levels = 0;
    for (auto _ : state) {
        // A new generator with the same seed starts each iteration from the same random state, and
        // building it is timed. The level file, by contrast, is shared by all the iterations.
        LevelGenerator generator(c.settings, std::make_shared<PatternGenerator>(c.patterns), c.levels, c.words,
                                 c.quotes, file);
        generator.SetRandomSeed(42);
        for (int i = 0; i < count; ++i) {
            // The ids are made from consecutive indexes: a count of 1,000 uses 100 to 1099.
            auto level = generator.GenerateRandomLevel(GeneratedLevelId(100 + i), false);
            if (!level) state.SkipWithError("a generation failed");
            benchmark::DoNotOptimize(level);
        }
        // Summed over all iterations, since the counter below divides the whole measured time by
        // it: 3 iterations of 1,000 levels in 3.6 s give 3.6 / 3000 = 0.0012 s, shown as 1.2ms.
        levels += count;
    }
    // Shown as seconds per level (e.g. "1.2ms").
    state.counters["per_level"] =
        benchmark::Counter(static_cast<double>(levels), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The generator alone: the level list kept in memory.
void BM_Generate1000DefaultLevels(benchmark::State& state) {
    Generate(state, std::make_shared<LevelFile>(LevelFile::InMemory()), 1000);
}
BENCHMARK(BM_Generate1000DefaultLevels)->Unit(benchmark::kMillisecond)->Iterations(3);

// As in the game: each new level rewrites "Levels.json" (authored levels plus every generated one) on disk.
void BM_Generate100DefaultLevelsWithLevelFile(benchmark::State& state) {
    auto dir =
        std::filesystem::temp_directory_path() / ("tessaline-levels-bench-" + std::to_string(std::random_device{}()));
    // Creating and removing the folder happen outside the timed loop, and the random suffix keeps
    // separate runs apart.
    std::filesystem::create_directories(dir);
    Generate(state, std::make_shared<LevelFile>(dir), 100);
    std::filesystem::remove_all(dir);
}
// One iteration only: a second would start on the folder the first had already written to.
BENCHMARK(BM_Generate100DefaultLevelsWithLevelFile)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
