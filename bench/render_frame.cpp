// One frame of the play field drawn by SDL's software renderer at 540 x 960: the draw list built from the
// laid-out field of a level, then drawn onto a surface (the window's present is not included).
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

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

// The field of a level laid out at 540 x 960, as the level screenshot lays it out.
struct LaidOutField {
    explicit LaidOutField(int levelIndex) {
        scene.SetWindowSize(540, 960);
        ok = game::BuildFieldSceneForScreenshot(scene, loop, levelIndex) != nullptr;
        if (ok) engine::ui::LayoutRebuilder::Run(scene);
    }
    engine::loop::FrameLoop loop{std::make_unique<engine::loop::ManualFrameClock>()};
    engine::scene::Scene scene;
    bool ok = false;
};

void BM_FieldFrameSoftware(benchmark::State& state) {
    LaidOutField field(static_cast<int>(state.range(0)));
    if (!field.ok) {
        state.SkipWithError("level could not be laid out");
        return;
    }
    auto& scene = field.scene;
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
}

void BM_FieldDrawListBuild(benchmark::State& state) {
    LaidOutField field(static_cast<int>(state.range(0)));
    if (!field.ok) {
        state.SkipWithError("level could not be laid out");
        return;
    }
    auto& scene = field.scene;
    engine::render::DrawList list;
    for (auto _ : state) {
        list.commands.clear();
        engine::render::DrawListBuilder::Build(scene, list);
    }
}
BENCHMARK(BM_FieldDrawListBuild)->Arg(5)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_FieldFrameSoftware)->Arg(5)->Arg(40)->Unit(benchmark::kMillisecond);

}  // namespace
