/*
 * Runs a small scene through four frames of a loop on a manual clock and checks what each frame
 * has done to it. The steps build on each other: the first frame lays out the buttons, the
 * position read from that layout is pressed and released, and the clicked button is then
 * destroyed.
 */
#include <gtest/gtest.h>

#include "engine/input/pointer_input.hpp"
#include "engine/loop/frame_clock.hpp"
#include "engine/loop/frame_loop.hpp"
#include "engine/render/scene_frame_driver.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/screen_point.hpp"

namespace tessaline::engine::render {
namespace {

struct Counter : scene::Component {
    int updates = 0;
    void Update() override { ++updates; }
};

TEST(SceneFrameDriver, RunsUpdateLayoutPointerAndDestructionInTheLoopPhases) {
    loop::FrameLoop frameLoop(std::make_unique<loop::ManualFrameClock>());
    scene::Scene scene;
    scene.SetWindowSize(540, 960);
    SceneFrameDriver driver(frameLoop, scene);

    auto& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<ui::Canvas>();
    auto& column = scene.CreateObject("Column", &canvas);
    column.GetTransform().SetSizeDelta({400, 800});
    auto& v = column.AddComponent<ui::VerticalLayoutGroup>();
    v.spacing = 20;
    int clicks = 0;
    scene::SceneObject* last = nullptr;
    for (int i = 0; i < 3; ++i) {
        last = &scene.CreateObject("Button" + std::to_string(i), &column);
        last->GetTransform().SetSizeDelta({400, 100});
        last->AddComponent<ui::Image>();
        // Adding i instead of 1 shows which button fired: a total of 2 matches one click on the
        // last.
        last->AddComponent<ui::Button>().onClick.AddListener([&clicks, i] { clicks += i; });
    }
    auto& counter = canvas.AddComponent<Counter>();

    frameLoop.RunFrame();  // layout places the buttons from the top of the column
    EXPECT_EQ(counter.updates, 1);
    const scene::Vector2 target = ui::GetScreenCenter(*last);
    // The row's centre is 400 - 240 - 50 = 110 canvas units above the middle, 55 pixels at half
    // scale, so y is 535, counted upwards.
    EXPECT_NEAR(target.y, 480 + (400 - 240 - 50) / 2.f, 0.01);  // third row: 240 canvas units from the top

    auto& pointer = input::PointerInput::For(scene);
    pointer.Press(target);
    // Press and release each get a frame of their own, so the click has to carry over from one
    // frame to the next.
    frameLoop.RunFrame();
    pointer.Release(target);
    frameLoop.RunFrame();
    EXPECT_EQ(clicks, 2);

    last->Destroy();
    EXPECT_EQ(column.GetChildCount(), 3u);  // still there until the frame ends
    frameLoop.RunFrame();
    EXPECT_EQ(column.GetChildCount(), 2u);
    EXPECT_EQ(counter.updates, 4);
}

}  // namespace
}  // namespace tessaline::engine::render
