/*
 * Drives a complete headless run through RunGame and compares two pictures of its last frame pixel
 * by pixel. The driver callback brings the game to the menu, measures the label with TextBox and
 * renders the background picture, and RunGame writes the screenshot. The label box, the background
 * and the frame count are carried out of the callback in captured locals, so they are checked only
 * after the run has ended.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "app/bootstrap/run_game.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/menu_states.hpp"
#include "composition/project_context.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/draw_list_builder.hpp"
#include "engine/render/screenshot.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/layout_rebuilder.hpp"
#include "engine/ui/text.hpp"
#include "platform/storage/sqlite_key_value_store.hpp"
#include "support/app/app_context_fixture.hpp"

namespace tessaline::app::device {
namespace {

// Layout, clamping and the background picture all use this size, and the PNG must have it too for
// the pixel loop to line up.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

struct PixelBox {
    int x0, y0, x1, y1;  // window pixels, [x0, x1) x [y0, y1)
    // The right and bottom edges are excluded, so x1 - x0 is the exact width in pixels.
    bool Contains(int x, int y) const { return x >= x0 && x < x1 && y >= y0 && y < y1; }
};

// The window-pixel box of the text drawn for the object whose path ends with `name`.
std::optional<PixelBox> TextBox(engine::scene::Scene& scene, const std::string& name) {
    engine::render::DrawList list;
    engine::render::DrawListBuilder::Build(scene, list);
    for (const auto& cmd : list.commands) {
        if (cmd.kind != engine::render::DrawCommand::Kind::Text) continue;
        // The length is tested first because the subtraction below is unsigned and would wrap for
        // a short path. The slash is part of the match: for "tagline", "Menu/tagline" fits but
        // "Menu/subtagline" does not.
        if (cmd.source.size() < name.size() + 1 ||
            cmd.source.compare(cmd.source.size() - name.size() - 1, std::string::npos, "/" + name) != 0)
            continue;
        float xs[4], ys[4];
        const engine::scene::Vector2 corners[4] = {
            cmd.rect.min(), cmd.rect.max(), {cmd.rect.xMin(), cmd.rect.yMax()}, {cmd.rect.xMax(), cmd.rect.yMin()}};
        // All four corners are transformed, since under a rotation or a flip any of them may
        // become the outermost one.
        for (int i = 0; i < 4; ++i) {
            const auto p = cmd.transform.Apply(corners[i]);
            xs[i] = p.x;
            ys[i] = p.y;
        }
        // Rounds outwards so that partly covered edge pixels belong to the box: a span from 10.3
        // to 20.2 becomes 10 to 21.
        PixelBox box{static_cast<int>(std::floor(*std::min_element(xs, xs + 4))),
                     static_cast<int>(std::floor(*std::min_element(ys, ys + 4))),
                     static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))),
                     static_cast<int>(std::ceil(*std::max_element(ys, ys + 4)))};
        // A label entirely outside the window collapses to an empty box here, which the area check
        // in the test then catches.
        box.x0 = std::clamp(box.x0, 0, kWidth);
        box.x1 = std::clamp(box.x1, 0, kWidth);
        box.y0 = std::clamp(box.y0, 0, kHeight);
        box.y1 = std::clamp(box.y1, 0, kHeight);
        return box;
    }
    return std::nullopt;
}

Uint32 PixelAt(SDL_Surface* s, int x, int y) {
    // Rows are stepped by the pitch, which can be larger than width times 4. The surface must have
    // 4 bytes per pixel.
    return *reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4);
}

// The game as the executable runs it headless: the main menu after the start-up, written to a PNG. The label
// under the logo is found in the frame's draw list; the same frame drawn with that label transparent is the
// background. The PNG differs from that background inside the label's box, and nowhere else.
TEST(GameFrame, HeadlessScreenshotOfTheMenuHasTheLabelDrawn) {
    testing::ScratchFolder data;
    {
        // The inner block closes the database before the game opens the same data folder.
        platform::storage::SqliteKeyValueStore store(data.Path() / "prefs.sqlite");
        store.SetString("user", R"({"tutorial_finished": true})");
        store.Flush();
    }
    const auto shot = data.Path() / "menu.png";
    bootstrap::GameOptions options;
    options.dataDir = data.Path().string();
    options.headless = true;
    options.stats = true;
    options.screenshot = shot.string();
    options.context = composition::ProjectContext::Create;

    std::optional<PixelBox> label;
    SDL_Surface* background = nullptr;
    long long menuFrames = 0;
    options.driver = [&](engine::di::Container& c, engine::loop::FrameLoop& loop, engine::scene::Scene& scene) {
        auto machine = c.Resolve<states::AppStateMachine>();
        // At most 900 frames, so a start-up that never reaches the menu ends with exit code 1
        // instead of hanging the test.
        for (int i = 0; i < 900 && !machine->IsCurrent<states::MainMenuState>(); ++i) loop.RunFrame();
        if (!machine->IsCurrent<states::MainMenuState>()) return 1;
        for (int i = 0; i < 60; ++i) loop.RunFrame();  // the screen's fade-in has ended
        // Read after the last frame the driver runs, because the test expects the same number in
        // the printed statistics.
        menuFrames = loop.GetTime().frameCount();

        // The new size and the layout pass must come before measuring, or the box would belong to
        // the previous layout.
        scene.SetWindowSize(kWidth, kHeight);
        engine::ui::LayoutRebuilder::Run(scene);
        label = TextBox(scene, "tagline");
        for (auto* text : scene.FindObjectsOfType<engine::ui::Text>()) {
            if (text->GetSceneObject().GetName() != "tagline") continue;
            // The label is hidden only while the background is rendered. Its colour is put back
            // before the callback returns, so the screenshot still shows it.
            const auto authored = text->color;
            text->color.a = 0;
            background = engine::render::RenderToSurface(scene, kWidth, kHeight);
            text->color = authored;
        }
        return 0;
    };

    ::testing::internal::CaptureStdout();
    const int exitCode = bootstrap::RunGame(options);
    const std::string out = ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(exitCode, 0);
    ASSERT_TRUE(label.has_value()) << "no label drawn";
    ASSERT_NE(background, nullptr);
    EXPECT_NE(out.find("MainMenuState entered"), std::string::npos);
    EXPECT_NE(out.find("Frames: " + std::to_string(menuFrames) + ", CPU time per frame p50 "), std::string::npos)
        << out.substr(out.size() > 400 ? out.size() - 400 : 0);

    SDL_Surface* loaded = IMG_Load(shot.string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    // The loaded file may use another channel order, so it is converted to the background's format
    // before raw pixel values are compared.
    SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, background->format->format, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(png->w, kWidth);
    ASSERT_EQ(png->h, kHeight);
    int inside = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            // Equal pixels count for neither side; only differences are sorted into inside and
            // outside the box.
            if (PixelAt(png, x, y) == PixelAt(background, x, y)) continue;
            (label->Contains(x, y) ? inside : outside)++;
        }
    const int area = (label->x1 - label->x0) * (label->y1 - label->y0);
    EXPECT_GT(area, 0);
    // Asks for more than a few stray pixels, so that a nearly invisible label does not pass.
    EXPECT_GT(inside, 100) << "label box " << label->x0 << "," << label->y0 << " - " << label->x1 << "," << label->y1;
    // Also proves that nothing else on the screen moved or changed between the two renderings.
    EXPECT_EQ(outside, 0);
    SDL_FreeSurface(png);
    SDL_FreeSurface(background);
}

}  // namespace
}  // namespace tessaline::app::device
