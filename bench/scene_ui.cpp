// Scene and UI figures: layout and draw-list build of a 150-widget screen, pointer hit tests, 2D probes.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/input/event_system.hpp"
#include "engine/physics2d/collider_2d.hpp"
#include "engine/physics2d/physics_2d.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/draw_list_builder.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/layout_rebuilder.hpp"
#include "engine/ui/text.hpp"

namespace {

using namespace tessaline::engine;

// 50 rows of (background image, label, button) = 150 widgets in a vertical list.
void BuildScreen(scene::Scene& s) {
    s.SetWindowSize(540, 960);
    auto& canvas = s.CreateObject("Canvas");
    canvas.AddComponent<ui::Canvas>();
    auto& list = s.CreateObject("List", &canvas);
    list.GetTransform().SetAnchors({0, 0}, {1, 1});
    auto& v = list.AddComponent<ui::VerticalLayoutGroup>();
    // The list sets its rows' width and height, and each row's own group below does the same for
    // its label and button, so the sizes come out of nested layout passes and not from fixed
    // rectangles.
    v.childControlWidth = v.childControlHeight = true;
    v.childForceExpandWidth = true;
    v.spacing = 4;
    for (int i = 0; i < 50; ++i) {
        auto& row = s.CreateObject("Row" + std::to_string(i), &list);
        row.AddComponent<ui::Image>().cornerRadius = 12;
        auto& h = row.AddComponent<ui::HorizontalLayoutGroup>();
        h.childControlWidth = h.childControlHeight = true;
        h.padding = {8, 8, 4, 4};
        auto& label = s.CreateObject("Label", &row);
        auto& t = label.AddComponent<ui::Text>();
        t.SetText("Row number " + std::to_string(i));
        t.SetFontSize(28);
        auto& button = s.CreateObject("Button", &row);
        button.AddComponent<ui::Image>();
        button.AddComponent<ui::Button>();
        // The row controls the button's size, so the preferred 120 by 28 is given here for the
        // layout to read.
        auto& le = button.AddComponent<ui::LayoutElement>();
        le.preferredWidth = 120;
        le.preferredHeight = 28;
    }
}

// Times a full layout followed by a draw-list build, the two steps a frame needs when the whole
// screen has changed.
void BM_LayoutAndDrawList150(benchmark::State& state) {
    scene::Scene s;
    BuildScreen(s);
    // The first layout runs untimed, so the loop measures repeated rebuilds of a screen that is
    // already laid out.
    ui::LayoutRebuilder::Run(s);
    render::DrawList list;
    for (auto _ : state) {
        // Nothing changes between iterations, so Run would find no marked root to lay out; forcing
        // the rebuild keeps the layout work in each iteration.
        ui::LayoutRebuilder::ForceRebuild(s);
        render::DrawListBuilder::Build(s, list);
        benchmark::DoNotOptimize(list.commands.data());
    }
    state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_LayoutAndDrawList150)->Unit(benchmark::kMicrosecond);

// The frame's layout pass when one rectangle moved under a second root (an overlay, as the field's tiles
// move beside the screens): only that root is laid out again. Arg 1: the whole scene, as every root was
// before the per-root marks.
void BM_LayoutRunOneMove150(benchmark::State& state) {
    scene::Scene s;
    BuildScreen(s);
    auto& overlay = s.CreateObject("Overlay");
    overlay.AddComponent<ui::Canvas>();
    auto& moving = s.CreateObject("Moving", &overlay);
    // Lays out everything the set-up created before timing, so that the move is the only change
    // the first timed Run meets.
    ui::LayoutRebuilder::Run(s);
    float x = 0;
    for (auto _ : state) {
        // The position advances on each pass, so the layout meets a changed rectangle rather than
        // a repeated value.
        moving.GetTransform().SetAnchoredPosition({x += 1, 0});
        if (state.range(0) == 1)
            ui::LayoutRebuilder::ForceRebuild(s);
        else
            ui::LayoutRebuilder::Run(s);
    }
}
BENCHMARK(BM_LayoutRunOneMove150)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The layout is done once ahead of the loop; set beside BM_LayoutAndDrawList150, the difference is
// roughly the cost of the layout.
void BM_DrawListOnly150(benchmark::State& state) {
    scene::Scene s;
    BuildScreen(s);
    ui::LayoutRebuilder::Run(s);
    render::DrawList list;
    for (auto _ : state) {
        render::DrawListBuilder::Build(s, list);
        benchmark::DoNotOptimize(list.commands.data());
    }
}
BENCHMARK(BM_DrawListOnly150)->Unit(benchmark::kMicrosecond);

void BM_PointerHitTest150(benchmark::State& state) {
    scene::Scene s;
    BuildScreen(s);
    ui::LayoutRebuilder::Run(s);
    // The point lies inside the 540 by 960 window that BuildScreen sets.
    for (auto _ : state) benchmark::DoNotOptimize(input::EventSystem::RaycastTopmost(s, {400, 500}));
}
BENCHMARK(BM_PointerHitTest150)->Unit(benchmark::kMicrosecond);

// One link test of the play field: 31 circle probes against 40 capsule tiles.
void BM_CircleProbes31(benchmark::State& state) {
    scene::Scene s;
    for (int i = 0; i < 40; ++i) {
        auto& o = s.CreateObject("Tile");
        // Four columns by ten rows: the integer division i / 4 gives the row, so tile 39 sits at
        // column 3, row 9, which is (7.8, 9).
        o.GetTransform().SetAnchoredPosition({static_cast<float>(i % 4) * 2.6f, static_cast<float>(i / 4) * 1.0f});
        auto& c = o.AddComponent<physics2d::CapsuleCollider2D>();
        // With a pitch of 2.6 by 1.0, this size leaves a gap of 0.15 between neighbours both ways.
        c.size = {2.45f, 0.85f};
        c.direction = physics2d::CapsuleCollider2D::Direction::Horizontal;
    }
    // A probe is 0.06 across, narrower than the gaps, so it can touch one tile at most and ten
    // slots are ample.
    physics2d::Collider2D* buffer[10];
    for (auto _ : state) {
        int hits = 0;
        for (int i = 0; i <= 30; ++i) {
            // The probes run from the first tile's centre to the last one's, both ends included.
            // The float divisor keeps the fraction: i = 15 gives 0.5 and the point (3.9, 4.5),
            // which falls in a gap and hits nothing.
            const scene::Vector2 p = scene::Vector2::Lerp({0, 0}, {7.8f, 9}, i / 30.f);
            hits += physics2d::Physics2D::OverlapCircle(s, p, 0.03f, buffer);
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_CircleProbes31)->Unit(benchmark::kMicrosecond);

}  // namespace
