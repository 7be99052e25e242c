// One frame of the play field drawn by SDL's software renderer at 540 x 960: the draw list built from the
// laid-out field of a level, then drawn onto a surface (the window's present is not included).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/loop/frame_loop.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/draw_list_builder.hpp"
#include "engine/render/sdl_draw_backend.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/layout_rebuilder.hpp"
#include "game/core/field/field_scene.hpp"

namespace {

using namespace tessaline;

struct SoftwareTarget {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 540, 960, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    ~SoftwareTarget() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

void BM_FieldFrameSoftware(benchmark::State& state) {
    engine::loop::FrameLoop loop(std::make_unique<engine::loop::ManualFrameClock>());
    engine::scene::Scene scene;
    scene.SetWindowSize(540, 960);
    if (!game::BuildFieldSceneForScreenshot(scene, loop, static_cast<int>(state.range(0)))) {
        state.SkipWithError("level could not be laid out");
        return;
    }
    engine::ui::LayoutRebuilder::Run(scene);
    SoftwareTarget target;
    if (!target.renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    engine::render::SdlDrawBackend backend(target.renderer, target.surface);
    engine::render::DrawList list;
    std::size_t commands = 0;
    for (auto _ : state) {
        list.commands.clear();
        engine::render::DrawListBuilder::Build(scene, list);
        backend.Draw(list);
        SDL_RenderPresent(target.renderer);
        commands = list.commands.size();
    }
    state.counters["commands"] = static_cast<double>(commands);
    // Where the frame goes: each command drawn alone, summed by kind (ms per frame).
    const char* names[] = {"rect", "rounded", "sprite", "text", "line"};
    double byKind[5] = {};
    constexpr int kRuns = 20;
    auto timed = [&](const engine::render::DrawList& l) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRuns; ++i) {
            backend.Draw(l);
            SDL_RenderFlush(target.renderer);
        }
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
               kRuns;
    };
    engine::render::DrawList empty;
    const double clear = timed(empty);
    state.counters["ms_clear"] = clear;
    for (const auto& c : list.commands) {
        const auto kind = static_cast<int>(c.kind);
        if (kind > 4) continue;
        engine::render::DrawList one;
        one.viewport = {0, 0, 0, 0};
        one.commands.push_back(c);
        const double ms = timed(one) - clear;
        byKind[kind] += ms;
        if (ms > 0.1)
            std::printf("%s %.2f ms (%.0f x %.0f)\n", c.source.c_str(), ms, c.rect.width, c.rect.height);
    }
    for (int k = 0; k < 5; ++k) state.counters[std::string("ms_") + names[k]] = byKind[k];
}
void BM_FieldDrawListBuild(benchmark::State& state) {
    engine::loop::FrameLoop loop(std::make_unique<engine::loop::ManualFrameClock>());
    engine::scene::Scene scene;
    scene.SetWindowSize(540, 960);
    if (!game::BuildFieldSceneForScreenshot(scene, loop, static_cast<int>(state.range(0)))) {
        state.SkipWithError("level could not be laid out");
        return;
    }
    engine::ui::LayoutRebuilder::Run(scene);
    engine::render::DrawList list;
    for (auto _ : state) {
        list.commands.clear();
        engine::render::DrawListBuilder::Build(scene, list);
    }
}
BENCHMARK(BM_FieldDrawListBuild)->Arg(5)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_FieldFrameSoftware)->Arg(5)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace
