// Connectable-pair search on a full field of 64 or 128 tiles (8 or 16 categories of 8, shuffled) under the
// new control logic: the quick search the field uses after every turn, searching every pair and after a
// turn that changed one tile (its answers kept from the search before), against the literal scan of every
// probe; and the geometry the search leans on, the 31-probe capsule test, as a scan and as a sample range.
#include <algorithm>
#include <memory>
#include <random>

#include <benchmark/benchmark.h>

#include "app/signals/gameplay_signals.hpp"
#include "engine/loop/frame_clock.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/physics2d/geometry.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/layout_rebuilder.hpp"
#include "game/core/field/row_pool.hpp"
#include "game/core/field/word_pool.hpp"
#include "game/core/field/field_scene.hpp"
#include "game/core/field/game_play_field_manager.hpp"
#include "game/core/field/game_play_service.hpp"
#include "game/core/words/presenter.hpp"

namespace {

using namespace tessaline;

struct FullField {
    explicit FullField(int categories);
    engine::scene::Scene scene;
    std::unique_ptr<game::FieldScene> field;
    std::vector<game::Presenter*> tiles;
    // The level set-up waits for frames, as in the game.
    engine::loop::FrameLoop loop{std::make_unique<engine::loop::ManualFrameClock>()};
};

FullField::FullField(int categories) {
    game::FieldSceneOptions options;
    options.settings.new_control_logic = true;
    field = game::BuildFieldScene(scene, options);
    std::vector<levels::Category> cats;
    std::vector<std::string> order;
    for (int c = 0; c < categories; ++c) {
        std::vector<std::string> words;
        for (int w = 0; w < 8; ++w) words.push_back("c" + std::to_string(c) + "w" + std::to_string(w));
        order.insert(order.end(), words.begin(), words.end());
        cats.emplace_back("g", "1", "cat" + std::to_string(c), words);
    }
    std::shuffle(order.begin(), order.end(), std::mt19937(5));
    auto level = std::make_shared<levels::LevelInfo>("bench");
    level->LevelInfoInitialize({levels::WordGroup("group", cats)}, 4, 0, categories * 8, 4, 10, 1,
                               levels::LevelType::Default);
    level->AddSeed(levels::Seed(1, order));
    field->Load(level);
    for (int i = 0; i < 4; ++i) loop.RunFrame();
    engine::ui::LayoutRebuilder::ForceRebuild(scene);
    auto& service = *field->service;
    tiles =
        service.GettingEnabledWordPresenters(service.GettingEnableRows(field->manager->CreatedRowsWithWordPresenter()));
}

// Left to the process exit: a frame loop must not outlive the thread's task state, which goes first.
FullField& Field(int tiles = 64) {
    static FullField* f64 = new FullField(8);
    if (tiles == 64) return *f64;
    static FullField* f128 = new FullField(16);
    return *f128;
}

void BM_FindAllMatchingWords_NewLogic(benchmark::State& state) {
    auto& f = Field(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        f.field->service->ForgetPairAnswers();
        f.field->service->FindAllMatchingWords(f.tiles, true);
        benchmark::DoNotOptimize(f.field->service->AllMatchingWords().Size());
    }
    state.counters["tiles"] = static_cast<double>(f.tiles.size());
    state.counters["pairs"] = static_cast<double>(f.field->service->AllMatchingWords().Size());
}
BENCHMARK(BM_FindAllMatchingWords_NewLogic)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);

// A turn: one tile's hit shape goes (or comes back), then the search, which keeps the answers the change
// cannot reach.
void BM_FindAllMatchingWords_NewLogicAfterATurn(benchmark::State& state) {
    auto& f = Field(static_cast<int>(state.range(0)));
    f.field->service->FindAllMatchingWords(f.tiles, true);
    size_t turn = 0, searched = 0;
    for (auto _ : state) {
        auto* tile = f.tiles[(turn / 2 * 7) % f.tiles.size()];
        tile->SetColliderState(turn % 2 == 1);
        ++turn;
        f.field->service->FindAllMatchingWords(f.tiles, true);
        searched += f.field->service->LastPairSearch().searched.size();
        benchmark::DoNotOptimize(f.field->service->AllMatchingWords().Size());
    }
    if (turn % 2 == 1) f.tiles[((turn - 1) / 2 * 7) % f.tiles.size()]->SetColliderState(true);
    state.counters["pairs_searched"] = static_cast<double>(searched) / static_cast<double>(std::max<size_t>(turn, 1));
}
BENCHMARK(BM_FindAllMatchingWords_NewLogicAfterATurn)->Arg(64)->Arg(128)->Unit(benchmark::kMicrosecond);

void BM_FindAllMatchingWords_NewLogicLiteralScan(benchmark::State& state) {
    auto& f = Field(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        f.field->service->FindAllMatchingWordsReference(f.tiles, true);
        benchmark::DoNotOptimize(f.field->service->AllMatchingWords().Size());
    }
    state.counters["pairs"] = static_cast<double>(f.field->service->AllMatchingWords().Size());
}
BENCHMARK(BM_FindAllMatchingWords_NewLogicLiteralScan)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FindAllMatchingWords_OldLogic(benchmark::State& state) {
    auto& f = Field();
    for (auto _ : state) {
        f.field->service->FindAllMatchingWords(f.tiles, false);
        benchmark::DoNotOptimize(f.field->service->AllMatchingWords().Size());
    }
}
BENCHMARK(BM_FindAllMatchingWords_OldLogic)->Unit(benchmark::kMicrosecond);

// Links against capsules laid out as the field's tiles (4 columns of 2.45 x 0.85): for each pair, whether any
// of its 31 probes is within reach, by the literal scan and by the sample range.
struct LinkSet {
    struct Capsule {
        engine::scene::Vector2 a, b;
    };
    std::vector<Capsule> capsules;
    std::vector<std::pair<engine::scene::Vector2, engine::scene::Vector2>> links;
    LinkSet() {
        for (int i = 0; i < 64; ++i) {
            const float x = static_cast<float>(i % 4) * 2.6f, y = static_cast<float>(i / 4) * 1.0f;
            capsules.push_back({{x - 0.8f, y}, {x + 0.8f, y}});
        }
        std::mt19937 rng(11);
        std::uniform_int_distribution<int> pick(0, 63);
        for (int k = 0; k < 256; ++k) {
            const auto& p = capsules[static_cast<size_t>(pick(rng))];
            const auto& q = capsules[static_cast<size_t>(pick(rng))];
            links.emplace_back((p.a + p.b) * 0.5f, (q.a + q.b) * 0.5f);
        }
    }
};
constexpr float kReach = 0.425f + 0.03f;

void BM_LinkProbes31_Scan(benchmark::State& state) {
    namespace g = engine::physics2d::geometry;
    static const LinkSet set;
    for (auto _ : state) {
        int near = 0;
        for (const auto& [p, q] : set.links)
            for (const auto& c : set.capsules)
                for (int i = 0; i < 31; ++i)
                    if (g::DistanceToSegment(g::LinkSample(p, q, i, 31), c.a, c.b) <= kReach) {
                        ++near;
                        break;
                    }
        benchmark::DoNotOptimize(near);
    }
    state.counters["tests"] = static_cast<double>(set.links.size() * set.capsules.size());
}
BENCHMARK(BM_LinkProbes31_Scan)->Unit(benchmark::kMicrosecond);

void BM_LinkProbes31_SampleRange(benchmark::State& state) {
    namespace g = engine::physics2d::geometry;
    static const LinkSet set;
    for (auto _ : state) {
        int near = 0;
        for (const auto& [p, q] : set.links)
            for (const auto& c : set.capsules) near += g::AnySampleNearSegment(p, q, 31, c.a, c.b, kReach);
        benchmark::DoNotOptimize(near);
    }
}
BENCHMARK(BM_LinkProbes31_SampleRange)->Unit(benchmark::kMicrosecond);

// The frame that builds the field (the game's start-up frame): templates parsed in it or ahead of it, the pools
// (32 rows, 64 tiles) filled in it or left to the frames after.
void BM_BuildField(benchmark::State& state) {
    const bool parsedAhead = state.range(0) != 0;
    const int perFrame = static_cast<int>(state.range(1));
    engine::loop::FrameLoop loop{std::make_unique<engine::loop::ManualFrameClock>()};
    auto ahead = game::PrefetchFieldTemplates();
    ahead.wait();
    game::FieldSceneOptions options;
    options.settings.new_control_logic = true;
    if (parsedAhead) options.templates = ahead;
    options.poolFillPerFrame = perFrame;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<engine::scene::Scene>();
        state.ResumeTiming();
        auto field = game::BuildFieldScene(*scene, options);
        benchmark::DoNotOptimize(field.get());
        state.PauseTiming();
        field.reset();
        scene.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildField)
    ->ArgNames({"parsed_ahead", "per_frame"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({1, 4})
    ->Unit(benchmark::kMicrosecond);

// One frame of the pools' filling after the build: 4 rows and 4 tiles.
void BM_PoolFillFrame(benchmark::State& state) {
    engine::loop::FrameLoop loop{std::make_unique<engine::loop::ManualFrameClock>()};
    auto ahead = game::PrefetchFieldTemplates();
    ahead.wait();
    engine::scene::Scene scene;
    game::FieldSceneOptions options;
    options.templates = ahead;
    options.poolFillPerFrame = 4;
    auto field = game::BuildFieldScene(scene, options);
    auto& rows = *field->manager->rowPool;
    auto& words = *field->manager->wordPool;
    for (auto _ : state) {
        if (words.Filled()) {
            state.PauseTiming();
            rows.poolSize += 2;
            words.poolSize += 1;
            state.ResumeTiming();
        }
        rows.Fill(4);
        words.Fill(4);
    }
}
BENCHMARK(BM_PoolFillFrame)->Unit(benchmark::kMicrosecond);

// The synchronous part of a level start (up to the set-up's first frame wait) on a built field, 64 tiles.
void BM_LevelStart64(benchmark::State& state) {
    static auto* own = new FullField(8);  // left to the process exit, as Field()
    auto& f = *own;
    auto level = f.field->level;
    for (auto _ : state) {
        f.field->Load(level);
        state.PauseTiming();
        for (int i = 0; i < 4; ++i) f.loop.RunFrame();
        f.field->signalBus->Fire<app::signals::GameplaySignal::LevelUnloaded>();
        f.loop.RunFrame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LevelStart64)->Unit(benchmark::kMicrosecond);

}  // namespace
