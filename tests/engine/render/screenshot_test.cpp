#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/render/camera_snapshot.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/draw_list_builder.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/camera.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/layout_rebuilder.hpp"
#include "engine/ui/line_renderer.hpp"
#include "engine/ui/text.hpp"

namespace tessaline::engine::render {
namespace {

using scene::Color;
using scene::SceneObject;

struct Rgba {
    int r, g, b, a;
};

// s must be RGBA32.
Rgba PixelAt(SDL_Surface* s, int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

SDL_Surface* AsRgba(SDL_Surface* s) {
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    return c;
}

class ScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& root = scene.CreateObject("Canvas");
        root.AddComponent<ui::Canvas>();
        auto& bg = Panel(root, "Background", {0, 0}, {0, 0});
        bg.GetTransform().SetAnchors({0, 0}, {1, 1});
        bg.GetComponent<ui::Image>()->color = {0, 0, 1, 1};
        // Canvas is 1080 x 1920 drawn at 270 x 480: a quarter. Canvas (x, y) from the centre -> pixel
        // (135 + x/4, 240 - y/4).
        Panel(root, "Red", {-300, 600}, {200, 200}).GetComponent<ui::Image>()->color = {1, 0, 0, 1};
        auto& faded = Panel(root, "Faded", {300, 600}, {200, 200});
        faded.GetComponent<ui::Image>()->color = {1, 1, 1, 1};
        faded.AddComponent<ui::CanvasGroup>().alpha = 0;
        auto& label = scene.CreateObject("Label", &root);
        label.GetTransform().SetSizeDelta({800, 200});
        label.GetTransform().SetAnchoredPosition({0, -400});
        auto& text = label.AddComponent<ui::Text>();
        text.SetText("Tessaline");
        text.SetFontSize(120);
        text.SetBold(true);
        text.color = {1, 1, 1, 1};
    }
    SceneObject& Panel(SceneObject& parent, const char* name, scene::Vector2 pos, scene::Vector2 size) {
        auto& o = scene.CreateObject(name, &parent);
        o.GetTransform().SetAnchoredPosition(pos);
        o.GetTransform().SetSizeDelta(size);
        o.AddComponent<ui::Image>();
        return o;
    }
    scene::Scene scene;
};

TEST_F(ScreenshotTest, PngShowsShapesAndTextWhereTheSceneHasThem) {
    const auto dir = std::filesystem::temp_directory_path() / ("tessaline-shot-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "shot.png").string();
    ASSERT_TRUE(SaveScreenshot(scene, path, 270, 480));
    SDL_Surface* png = AsRgba(IMG_Load(path.c_str()));
    ASSERT_NE(png, nullptr) << IMG_GetError();
    EXPECT_EQ(png->w, 270);
    EXPECT_EQ(png->h, 480);

    const Rgba red = PixelAt(png, 135 - 75, 240 - 150);
    EXPECT_GT(red.r, 240);
    EXPECT_LT(red.b, 15);
    const Rgba hidden = PixelAt(png, 135 + 75, 240 - 150);  // alpha 0 group: background shows
    EXPECT_LT(hidden.r, 15);
    EXPECT_GT(hidden.b, 240);

    // The label's box (pixels 35..235 x 315..365) has text-coloured pixels; an empty strip beside it has
    // none.
    int bright = 0, brightOutside = 0;
    for (int y = 315; y < 365; ++y)
        for (int x = 35; x < 235; ++x) {
            const Rgba p = PixelAt(png, x, y);
            if (p.r > 200 && p.g > 200) ++bright;
        }
    for (int y = 400; y < 450; ++y)
        for (int x = 35; x < 235; ++x) {
            const Rgba p = PixelAt(png, x, y);
            if (p.r > 200 && p.g > 200) ++brightOutside;
        }
    EXPECT_GT(bright, 200);
    EXPECT_EQ(brightOutside, 0);
    SDL_FreeSurface(png);
    std::filesystem::remove_all(dir);
}

TEST_F(ScreenshotTest, LetterboxBarsAndRoundedCornersAndLines) {
    auto* canvas = scene.Find("Canvas");
    auto& round = Panel(*canvas, "Round", {0, 0}, {400, 400});
    round.GetComponent<ui::Image>()->color = {0, 1, 0, 1};
    round.GetComponent<ui::Image>()->cornerRadius = 100;
    auto& lineObject = scene.CreateObject("Line", canvas);
    auto& line = lineObject.AddComponent<ui::LineRenderer>();
    line.useWorldSpace = false;
    line.SetWidth(40);
    line.SetColor({1, 1, 0, 1});
    line.SetPositions({{-400, 200, 0}, {400, 200, 0}});

    SDL_Surface* s = RenderToSurface(scene, 540, 480);  // wider than 9:16: bars left and right
    ASSERT_NE(s, nullptr);
    // Viewport 270 x 480 at x 135..405; centre (270, 240), quarter scale.
    const Rgba bar = PixelAt(s, 20, 240);
    EXPECT_LT(bar.b, 15);
    EXPECT_EQ(PixelAt(s, 270, 240).g, 255);
    const Rgba corner = PixelAt(s, 270 - 48, 240 + 48);  // inside the square, outside the rounded corner
    EXPECT_GT(corner.b, 240) << corner.r << "," << corner.g << "," << corner.b;
    const Rgba onLine = PixelAt(s, 270 + 80, 240 - 50);
    EXPECT_GT(onLine.r, 240);
    EXPECT_GT(onLine.g, 240);
    SDL_FreeSurface(s);
}

// Widths are measured at a reference size, lines drawn at the pixel size: a long line and a short one of a
// left-aligned label start at the same column, and of a right-aligned one end at the same column.
TEST_F(ScreenshotTest, AlignedLinesKeepTheirEdgeAtTheDrawnSize) {
    scene.Find("Canvas/Label")->SetActive(false);
    const std::string text = "Link Apple and Banana: they belong to the same L\nL";
    struct Case {
        const char* name;
        ui::TextAnchor alignment;
        bool left;
    };
    for (const Case c :
         {Case{"left", ui::TextAnchor::MiddleLeft, true}, Case{"right", ui::TextAnchor::MiddleRight, false}}) {
        SCOPED_TRACE(c.name);
        auto& o = scene.CreateObject(std::string("Aligned") + c.name, scene.Find("Canvas"));
        o.GetTransform().SetSizeDelta({1040, 200});
        auto& label = o.AddComponent<ui::Text>();
        label.SetText(text);
        label.SetFontSize(36);  // 18 pixels at half scale
        label.SetWrap(false);
        label.alignment = c.alignment;
        label.color = {1, 1, 1, 1};
        SDL_Surface* s = RenderToSurface(scene, 540, 960);
        ASSERT_NE(s, nullptr);
        // The two lines share the middle: the first above row 480, the second below it.
        auto edge = [&](int y0, int y1) {
            int best = c.left ? 1 << 20 : -1;
            for (int y = y0; y < y1; ++y)
                for (int x = 0; x < 540; ++x)
                    if (PixelAt(s, x, y).r > 128) best = c.left ? std::min(best, x) : std::max(best, x);
            return best;
        };
        const int first = edge(440, 480), second = edge(480, 520);
        ASSERT_GE(first, 0);
        ASSERT_GE(second, 0);
        EXPECT_LE(std::abs(first - second), 1) << first << " and " << second;
        SDL_FreeSurface(s);
        o.SetActive(false);
    }
}

// A triangle image fills half its box: the whole left edge, narrowing to a tip at the middle of the right edge.
TEST_F(ScreenshotTest, ATriangleImagePointsRightInItsBox) {
    scene.Find("Canvas/Label")->SetActive(false);
    auto& o = Panel(*scene.Find("Canvas"), "Triangle", {0, 0}, {400, 200});
    auto* image = o.GetComponent<ui::Image>();
    image->color = {1, 1, 0, 1};
    image->triangle = true;
    SDL_Surface* s = RenderToSurface(scene, 270, 480);
    ASSERT_NE(s, nullptr);
    // The box is pixels 85..185 x 215..265.
    auto lit = [&](int x, int y) { return PixelAt(s, x, y).g > 200; };
    int inside = 0;
    for (int y = 215; y < 265; ++y)
        for (int x = 85; x < 185; ++x) inside += lit(x, y);
    EXPECT_NEAR(inside, 2500, 150);
    EXPECT_TRUE(lit(87, 218));    // the base's top end
    EXPECT_TRUE(lit(87, 262));    // and its bottom end
    EXPECT_TRUE(lit(182, 240));   // the tip
    EXPECT_FALSE(lit(182, 218));  // above the tip
    EXPECT_FALSE(lit(182, 262));  // below it
    SDL_FreeSurface(s);
}

TEST_F(ScreenshotTest, DrawListFollowsHierarchyOrderAndSkipsInvisible) {
    scene.SetWindowSize(270, 480);
    ui::LayoutRebuilder::Run(scene);
    DrawList list;
    DrawListBuilder::Build(scene, list);
    std::vector<std::string> sources;
    for (auto& c : list.commands) sources.push_back(c.source);
    EXPECT_EQ(sources, (std::vector<std::string>{"Canvas/Background", "Canvas/Red", "Canvas/Label"}));
    ASSERT_EQ(list.commands.back().kind, DrawCommand::Kind::Text);
    EXPECT_EQ(list.commands.back().lines.size(), 1u);

    // Fill amount crops the rectangle and its texture coordinates from the fill origin.
    auto* red = scene.Find("Canvas/Red")->GetComponent<ui::Image>();
    red->fillAmount = 0.25f;
    red->fillOrigin = 1;
    DrawListBuilder::Build(scene, list);
    const DrawCommand& cropped = list.commands[1];
    EXPECT_NEAR(cropped.rect.width, 50, 1e-3);
    EXPECT_NEAR(cropped.rect.x, 50, 1e-3);  // the right quarter of -100..100
    EXPECT_NEAR(cropped.uv.x, 0.75f, 1e-5);
    red->fillAmount = 0;
    DrawListBuilder::Build(scene, list);
    EXPECT_EQ(list.commands.size(), 2u);
}

}  // namespace
}  // namespace tessaline::engine::render

namespace tessaline::engine::render {
namespace {

// The snapshot is the camera's frame at its pixel size, bottom row first, in ARGB, with a bottom-left pivot.
TEST_F(ScreenshotTest, CameraSnapshotIsTheFrameBottomUpInArgb) {
    scene.SetWindowSize(270, 480);
    auto& cameraObject = scene.CreateObject("Camera");
    auto& camera = cameraObject.AddComponent<ui::Camera>();
    auto sprite = TakeSnapshot(camera);
    ASSERT_TRUE(sprite.has_value());
    ASSERT_NE(sprite->texture, nullptr);
    const Texture2D& t = *sprite->texture;
    EXPECT_EQ(t.width, 270);
    EXPECT_EQ(t.height, 480);
    EXPECT_EQ(sprite->rect.width, 270.f);
    EXPECT_EQ(sprite->rect.height, 480.f);
    EXPECT_EQ(sprite->pivot.x, 0.f);
    EXPECT_EQ(sprite->pivot.y, 0.f);

    // The red panel sits in the upper half of the frame: window row 90 is texture row 480 - 1 - 90.
    const std::uint32_t red = t.GetPixel(135 - 75, 480 - 1 - 90);
    EXPECT_EQ(red >> 24, 0xFFu);
    EXPECT_GT((red >> 16) & 0xFF, 240u);
    EXPECT_LT(red & 0xFF, 15u);
    // The same column low in the window shows the blue background, not the panel.
    const std::uint32_t low = t.GetPixel(135 - 75, 90);
    EXPECT_LT((low >> 16) & 0xFF, 15u);
    EXPECT_GT(low & 0xFF, 240u);
    EXPECT_EQ(t.GetPixel(-1, 0), 0u);
}

TEST_F(ScreenshotTest, CameraSnapshotOfAnEmptyScreenGivesNothing) {
    scene.SetWindowSize(0, 0);
    auto& camera = scene.CreateObject("Camera").AddComponent<ui::Camera>();
    EXPECT_FALSE(TakeSnapshot(camera).has_value());
}

}  // namespace
}  // namespace tessaline::engine::render
