// Connectable-pair search on a full 64-tile field (8 categories of 8, shuffled) under the new control logic:
// the quick search the field uses after every turn against the literal scan of every probe.
#include <algorithm>
#include <memory>
#include <random>

#include <benchmark/benchmark.h>

#include "engine/loop/frame_clock.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/layout_rebuilder.hpp"
#include "game/core/field/field_scene.hpp"
#include "game/core/field/game_play_field_manager.hpp"
#include "game/core/field/game_play_service.hpp"

namespace {

using namespace tessaline;

struct FullField {
    engine::scene::Scene scene;
    std::unique_ptr<game::FieldScene> field;
    std::vector<game::Presenter*> tiles;
    // The level set-up waits for frames, as in the game.
    engine::loop::FrameLoop loop{std::make_unique<engine::loop::ManualFrameClock>()};

    FullField() {
        game::FieldSceneOptions options;
        options.settings.new_control_logic = true;
        field = game::BuildFieldScene(scene, options);
        std::vector<levels::Category> cats;
        std::vector<std::string> order;
        for (int c = 0; c < 8; ++c) {
            std::vector<std::string> words;
            for (int w = 0; w < 8; ++w) words.push_back("c" + std::to_string(c) + "w" + std::to_string(w));
            order.insert(order.end(), words.begin(), words.end());
            cats.emplace_back("g", "1", "cat" + std::to_string(c), words);
        }
        std::shuffle(order.begin(), order.end(), std::mt19937(5));
        auto level = std::make_shared<levels::LevelInfo>("bench");
        level->LevelInfoInitialize({levels::WordGroup("group", cats)}, 4, 0, 64, 4, 10, 1,
                                   levels::LevelType::Default);
        level->AddSeed(levels::Seed(1, order));
        field->Load(level);
        for (int i = 0; i < 4; ++i) loop.RunFrame();
        engine::ui::LayoutRebuilder::ForceRebuild(scene);
        auto& service = *field->service;
        tiles = service.GettingEnabledWordPresenters(
            service.GettingEnableRows(field->manager->CreatedRowsWithWordPresenter()));
    }
};

// Left to the process exit: a frame loop must not outlive the thread's task state, which goes first.
FullField& Field() {
    static FullField* f = new FullField;
    return *f;
}

void BM_FindAllMatchingWords_NewLogic(benchmark::State& state) {
    auto& f = Field();
    for (auto _ : state) {
        f.field->service->FindAllMatchingWords(f.tiles, true);
        benchmark::DoNotOptimize(f.field->service->AllMatchingWords().Size());
    }
    state.counters["tiles"] = static_cast<double>(f.tiles.size());
    state.counters["pairs"] = static_cast<double>(f.field->service->AllMatchingWords().Size());
}
BENCHMARK(BM_FindAllMatchingWords_NewLogic)->Unit(benchmark::kMicrosecond);

void BM_FindAllMatchingWords_NewLogicLiteralScan(benchmark::State& state) {
    auto& f = Field();
    for (auto _ : state) {
        f.field->service->FindAllMatchingWordsReference(f.tiles, true);
        benchmark::DoNotOptimize(f.field->service->AllMatchingWords().Size());
    }
    state.counters["pairs"] = static_cast<double>(f.field->service->AllMatchingWords().Size());
}
BENCHMARK(BM_FindAllMatchingWords_NewLogicLiteralScan)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FindAllMatchingWords_OldLogic(benchmark::State& state) {
    auto& f = Field();
    for (auto _ : state) {
        f.field->service->FindAllMatchingWords(f.tiles, false);
        benchmark::DoNotOptimize(f.field->service->AllMatchingWords().Size());
    }
}
BENCHMARK(BM_FindAllMatchingWords_OldLogic)->Unit(benchmark::kMicrosecond);

}  // namespace
