#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/window_renderer.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/layout_rebuilder.hpp"
#include "engine/ui/text.hpp"

namespace tessaline::engine::render {
namespace {

// A window of SDL's dummy video driver with the software renderer: no display needed.
class WindowRendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        if (!window.Open("test", 120, 200)) GTEST_SKIP() << "no dummy window: " << SDL_GetError();
        int w = 0, h = 0;
        window.GetSize(w, h);
        scene.SetWindowSize(w, h);
        auto& canvas = scene.CreateObject("Canvas");
        canvas.AddComponent<ui::Canvas>();
        auto& o = scene.CreateObject("Card", &canvas);
        o.GetTransform().SetSizeDelta({400, 300});
        image = &o.AddComponent<ui::Image>();
        image->cornerRadius = 30;
        ui::LayoutRebuilder::Run(scene);
    }
    void TearDown() override {
        window.Close();
        SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ::unsetenv("SDL_VIDEODRIVER");
    }
    WindowRenderer window;
    scene::Scene scene;
    ui::Image* image = nullptr;
};

TEST_F(WindowRendererTest, RedrawsOnlyAChangedFrameOrAnInvalidatedWindow) {
    EXPECT_STREQ(SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION), "0");  // the surface shown as it is
    EXPECT_TRUE(window.Render(scene));
    EXPECT_FALSE(window.Render(scene));  // nothing changed
    image->color = {1, 0, 0, 1};
    EXPECT_TRUE(window.Render(scene));
    EXPECT_FALSE(window.Render(scene));
    image->GetTransform().SetAnchoredPosition({5, 0});
    ui::LayoutRebuilder::Run(scene);
    EXPECT_TRUE(window.Render(scene));
    window.Invalidate();
    EXPECT_TRUE(window.Render(scene));

    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    SDL_Event moved = exposed;
    moved.window.event = SDL_WINDOWEVENT_MOVED;
    SDL_Event reset{};
    reset.type = SDL_RENDER_TARGETS_RESET;
    EXPECT_TRUE(WindowRenderer::NeedsRedraw(exposed));
    EXPECT_TRUE(WindowRenderer::NeedsRedraw(reset));
    EXPECT_FALSE(WindowRenderer::NeedsRedraw(moved));
}

// A line shown at a new size right after another size (a page title that reads as the row label just hidden)
// is first drawn from the old rendering, scaled; the unchanged frame is drawn once more with the line rendered
// at its size, and only then left as it is.
TEST_F(WindowRendererTest, TextDrawnFromAScaledRenderingIsDrawnAgainAtItsSize) {
    auto& o = scene.CreateObject("Title", &image->GetSceneObject());
    o.GetTransform().SetSizeDelta({400, 120});
    auto& text = o.AddComponent<ui::Text>();
    text.SetText("Language");
    text.SetFontSize(40);
    ui::LayoutRebuilder::Run(scene);
    ASSERT_TRUE(window.Render(scene));
    EXPECT_FALSE(window.Render(scene));
    text.SetFontSize(72);
    EXPECT_TRUE(window.Render(scene));
    EXPECT_TRUE(window.Render(scene));  // the same list, now at its size
    EXPECT_FALSE(window.Render(scene));
}

}  // namespace
}  // namespace tessaline::engine::render
