/*
 * Checks how a window size turns into a viewport, a canvas scale and camera coordinates, and how
 * drawing and pointer hits follow from them. Tests build a scene, set the window size, add
 * canvases or cameras and compare positions with numbers worked out by hand. Where rectangles,
 * hits or draw lists are read, LayoutRebuilder::Run comes first, because it places the canvases
 * and their children.
 */
#include <gtest/gtest.h>

#include "engine/input/event_system.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/draw_order.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/layout_rebuilder.hpp"

namespace tessaline::engine::ui {
namespace {

using scene::Scene;

// The viewport is the expected picture area in window pixels, and scale is the number of pixels
// per canvas unit.
struct ScreenCase {
    const char* name;
    int width, height;
    scene::Rect viewport;
    float scale;
};

// The smaller of the two size ratios wins and the rest becomes bars. A window of 1000 x 960 gives
// min(1000 / 1080, 960 / 1920) = 0.5, so the picture is 540 wide with (1000 - 540) / 2 = 230 on
// each side. At 540 x 1200 the bars are (1200 - 960) / 2 = 120.
const ScreenCase kScreens[] = {
    {"reference size", 1080, 1920, {0, 0, 1080, 1920}, 1},
    {"half size window", 540, 960, {0, 0, 540, 960}, 0.5f},
    {"wide window: bars left and right", 1000, 960, {230, 0, 540, 960}, 0.5f},
    {"tall window: bars top and bottom", 540, 1200, {0, 120, 540, 960}, 0.5f},
};

class CanvasScreens : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CanvasScreens, ReferenceCanvasIsLetterboxedIntoTheWindow) {
    const ScreenCase& c = GetParam();
    Scene scene;
    scene.SetWindowSize(c.width, c.height);
    EXPECT_EQ(scene.GetScreen().viewport, c.viewport) << c.name;
    auto& root = scene.CreateObject("Canvas");
    auto& canvas = root.AddComponent<Canvas>();
    auto& full = scene.CreateObject("Full", &root);
    // Stretched over the whole canvas, the child shows the canvas size in canvas units. That stays
    // 1080 x 1920 for each window, since only the scale changes.
    full.GetTransform().SetAnchors({0, 0}, {1, 1});
    LayoutRebuilder::Run(scene);
    EXPECT_NEAR(canvas.GetScaleFactor(), c.scale, 1e-5) << c.name;
    EXPECT_NEAR(full.GetTransform().GetRect().width, 1080, 0.01) << c.name;
    EXPECT_NEAR(full.GetTransform().GetRect().height, 1920, 0.01) << c.name;
    const auto corners = full.GetTransform().GetWorldCorners();  // overlay: world = screen pixels
    // Corner 0 is the one with the smallest x and y, corner 2 the one opposite.
    EXPECT_NEAR(corners[0].x, c.viewport.x, 0.01) << c.name;
    EXPECT_NEAR(corners[0].y, c.viewport.y, 0.01) << c.name;
    EXPECT_NEAR(corners[2].x, c.viewport.xMax(), 0.01) << c.name;
    EXPECT_NEAR(corners[2].y, c.viewport.yMax(), 0.01) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, CanvasScreens, ::testing::ValuesIn(kScreens));

TEST(CanvasScale, MatchBlendsWidthAndHeightWithoutLetterbox) {
    Scene scene;
    // With the letterbox on, the viewport keeps the reference shape and both ratios are equal, so
    // the match value would have nothing to blend.
    scene.SetLetterbox(false);
    scene.SetWindowSize(1080, 960);  // width ratio 1, height ratio 0.5
    auto& canvas = scene.CreateObject("Canvas").AddComponent<Canvas>();
    canvas.matchWidthOrHeight = 0;
    EXPECT_NEAR(canvas.GetScaleFactor(), 1, 1e-5);
    canvas.matchWidthOrHeight = 1;
    EXPECT_NEAR(canvas.GetScaleFactor(), 0.5f, 1e-5);
    // The blend is geometric: halfway between 1 and 0.5 is sqrt(1 * 0.5), about 0.707, not the
    // mean 0.75.
    canvas.matchWidthOrHeight = 0.5f;
    EXPECT_NEAR(canvas.GetScaleFactor(), std::sqrt(0.5f), 1e-5);
}

TEST(Camera, WorldAndScreenRoundTrip) {
    Scene scene;
    scene.SetWindowSize(1000, 960);  // viewport 540 x 960 at x 230
    auto& camObject = scene.CreateObject("Main Camera");
    camObject.GetTransform().SetAnchoredPosition({2, 1});
    camObject.GetTransform().SetLocalZ(-10);
    auto& cam = camObject.AddComponent<Camera>();
    // The size is half the view height, so 10 world units cover the 960 pixels of the viewport.
    cam.orthographicSize = 5;
    EXPECT_EQ(Camera::GetMain(scene), &cam);
    EXPECT_NEAR(cam.GetAspect(), 0.5625f, 1e-5);
    EXPECT_NEAR(cam.WorldPerPixel(), 10.f / 960, 1e-7);
    // The point lies 5 units above the camera centre, on the top edge of the view: x is the bar of
    // 230 plus half of 540, y is 960. The z result is the distance from the camera, 0 - (-10) =
    // 10.
    const Vector3 top = cam.WorldToScreenPoint({2, 6, 0});
    EXPECT_NEAR(top.x, 230 + 270, 1e-3);
    EXPECT_NEAR(top.y, 960, 1e-3);
    EXPECT_NEAR(top.z, 10, 1e-5);
    // The z passed in is again a distance from the camera, so 10 lands on the world plane z = 0.
    const Vector3 back = cam.ScreenToWorldPoint({100, 200, 10});
    const Vector3 again = cam.WorldToScreenPoint(back);
    EXPECT_NEAR(again.x, 100, 1e-3);
    EXPECT_NEAR(again.y, 200, 1e-3);
    EXPECT_NEAR(back.z, 0, 1e-5);
    // Viewport coordinates run from 0 to 1 across the view, so the camera's own position gives 0.5
    // in both.
    const Vector3 vp = cam.WorldToViewportPoint({2, 1, 0});
    EXPECT_NEAR(vp.x, 0.5f, 1e-5);
    EXPECT_NEAR(vp.y, 0.5f, 1e-5);
    camObject.SetActive(false);
    EXPECT_EQ(Camera::GetMain(scene), nullptr);
}

// The main camera is the first active, enabled one marked main in hierarchy order, whatever order the cameras
// were enabled in; it follows activation, the enabled flag, the main mark and destruction.
TEST(Camera, TheMainCameraIsTheFirstLiveMainOneInHierarchyOrder) {
    Scene scene;
    auto& first = scene.CreateObject("First");
    auto& second = scene.CreateObject("Second");
    auto& late = second.AddComponent<Camera>();  // enabled first, second in the hierarchy
    auto& early = first.AddComponent<Camera>();
    // Neither camera has set isMain, so a new camera counts as main from the start.
    EXPECT_EQ(Camera::GetMain(scene), &early);
    early.isMain = false;
    EXPECT_EQ(Camera::GetMain(scene), &late);
    early.isMain = true;
    first.SetActive(false);
    EXPECT_EQ(Camera::GetMain(scene), &late);
    first.SetActive(true);
    EXPECT_EQ(Camera::GetMain(scene), &early);
    early.SetEnabled(false);
    EXPECT_EQ(Camera::GetMain(scene), &late);
    // The remaining camera is disabled at this point, so destroying the other one leaves no main
    // camera until it is enabled again.
    scene.DestroyImmediate(second);
    EXPECT_EQ(Camera::GetMain(scene), nullptr);
    early.SetEnabled(true);
    EXPECT_EQ(Camera::GetMain(scene), &early);
}

TEST(Camera, CameraCanvasFillsTheViewAndTakesThePointer) {
    Scene scene;
    scene.SetWindowSize(540, 960);
    auto& camObject = scene.CreateObject("Main Camera");
    camObject.GetTransform().SetLocalZ(-10);
    camObject.AddComponent<Camera>().orthographicSize = 5;
    auto& root = scene.CreateObject("FieldCanvas");
    auto& canvas = root.AddComponent<Canvas>();
    canvas.renderMode = Canvas::RenderMode::Camera;
    auto& tile = scene.CreateObject("Tile", &root);
    tile.GetTransform().SetAnchoredPosition({270, 480});  // canvas units: a quarter of the view up and right
    tile.GetTransform().SetSizeDelta({216, 96});
    tile.AddComponent<Image>();
    int clicks = 0;
    tile.AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
    LayoutRebuilder::Run(scene);

    canvas.ApplyScreen();  // unchanged screen and camera: nothing to lay out again
    EXPECT_FALSE(scene.IsLayoutDirty());
    // The view is 10 units high and 10 * 540 / 960 = 5.625 wide. The canvas fills it around the
    // origin, which puts its lower left corner at -2.8125, -5.
    const auto corners = root.GetTransform().GetWorldCorners();
    EXPECT_NEAR(corners[0].x, -2.8125f, 1e-4);
    EXPECT_NEAR(corners[0].y, -5, 1e-4);
    EXPECT_NEAR(corners[0].z, 0, 1e-4);  // plane distance 10 in front of the camera
    const Vector3 p = tile.GetTransform().GetPosition();
    EXPECT_NEAR(p.x, 2.8125f / 2, 1e-4);
    EXPECT_NEAR(p.y, 2.5f, 1e-4);

    // The tile's centre on screen is the middle of the window plus its offset at scale 0.5: 270 +
    // 135 = 405 and 480 + 240 = 720. Press and release both come before BeginFrame, so a click
    // that starts and ends within one frame still has to count.
    auto& pointer = input::PointerInput::For(scene);
    pointer.Press({405, 720});
    pointer.Release({405, 720});
    pointer.BeginFrame();
    input::EventSystem::For(scene).Process(scene, pointer);
    EXPECT_EQ(clicks, 1);
    // 60 pixels to the side is outside the tile, and the canvas has no image of its own, so
    // nothing is hit there.
    EXPECT_EQ(input::EventSystem::RaycastTopmost(scene, {405 + 60, 720}), nullptr);  // 108 canvas = 54 px
}

TEST(Canvas, ADisabledCanvasDrawsNothingBeneathItAndTakesNoPointer) {
    Scene scene;
    scene.SetWindowSize(540, 960);
    auto& root = scene.CreateObject("FieldCanvas");
    auto& canvas = root.AddComponent<Canvas>();
    auto& panel = scene.CreateObject("Panel", &root);
    panel.GetTransform().SetSizeDelta({400, 400});
    panel.AddComponent<Image>();
    // A nested canvas with its own sorting is still beneath the disabled one.
    auto& nested = scene.CreateObject("Nested", &panel);
    nested.AddComponent<Canvas>().overrideSorting = true;
    nested.GetTransform().SetSizeDelta({200, 200});
    nested.AddComponent<Image>();
    nested.AddComponent<Button>();
    LayoutRebuilder::Run(scene);
    const Vector2 centre{270, 480};
    // Two entries, the images of the panel and of the nested canvas. This and the hit below prove
    // that the emptiness checked afterwards comes from disabling the canvas.
    ASSERT_EQ(DrawOrder::Collect(scene).size(), 2u);
    ASSERT_NE(input::EventSystem::RaycastTopmost(scene, centre), nullptr);

    canvas.SetEnabled(false);
    EXPECT_TRUE(DrawOrder::Collect(scene).empty());
    EXPECT_EQ(input::EventSystem::RaycastTopmost(scene, centre), nullptr);
    // Enabling it again brings both images back without another layout pass.
    canvas.SetEnabled(true);
    EXPECT_EQ(DrawOrder::Collect(scene).size(), 2u);
}

}  // namespace
}  // namespace tessaline::engine::ui
