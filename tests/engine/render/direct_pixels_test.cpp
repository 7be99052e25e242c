/*
 * Compares two ways of drawing the same command list: through SDL's software renderer, and with
 * the backend writing the surface's pixels itself. Render draws a list on a surface of its own and
 * returns the picture in a layout-independent form, so the two results can be compared channel by
 * channel for each shape case and pixel format. A separate test keeps one backend alive over
 * several frames to check text that is redrawn at changing sizes.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/draw_list.hpp"
#include "engine/render/sdl_draw_backend.hpp"

namespace tessaline::engine::render {
namespace {

constexpr int kSize = 160;

// A software renderer on its own surface; `direct` lets the backend write the surface's pixels itself.
std::vector<Uint32> Render(const DrawList& list, bool direct, Uint32 format) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, format);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    {
        // The inner scope ends the backend before the renderer and surface that it draws with are
        // destroyed.
        SdlDrawBackend backend(r, direct ? s : nullptr);
        backend.Draw(list);
        // SDL may queue drawing commands; presenting flushes them, so the pixels are read only
        // after this.
        SDL_RenderPresent(r);
    }
    std::vector<Uint32> out(kSize * kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            Uint8 cr, cg, cb, ca;
            // The pitch is in bytes and may exceed the width times four, so the row is found
            // through a byte pointer.
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
            SDL_GetRGBA(row[x], s->format, &cr, &cg, &cb, &ca);
            // Repacked as 0xRRGGBB whatever the surface's layout; alpha is dropped and so takes no
            // part in the comparison.
            out[y * kSize + x] = (Uint32{cr} << 16) | (Uint32{cg} << 8) | cb;
        }
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
    return out;
}

DrawCommand Shape(Rect rect, Color color, float radius = 0) {
    DrawCommand c;
    // Any positive radius makes a rounded rect; zero, the default, a plain one.
    c.kind = radius > 0 ? DrawCommand::Kind::RoundedRect : DrawCommand::Kind::Rect;
    c.rect = rect;
    c.color = color;
    c.radius = radius;
    return c;
}
DrawCommand Clip(Rect r) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::PushClip;
    c.clip = r;
    return c;
}
DrawCommand PopClip() {
    DrawCommand c;
    c.kind = DrawCommand::Kind::PopClip;
    return c;
}

struct Case {
    const char* name;
    std::vector<DrawCommand> commands;
};
// GoogleTest finds this by argument lookup and prints a failing case by its name instead of
// dumping its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Color kRed{0.9f, 0.2f, 0.1f, 1}, kGlass{0.3f, 0.6f, 1.0f, 0.35f}, kFaint{1, 1, 1, 0.2f};

// Each case aims at an edge: fills running off the surface, a radius of 36 on a 71 wide circle
// (more than half), and clips. In "clip through a corner" the clip starts at (30, 25), within the
// 32 pixel corner square of the card at (10, 10), and the last fill at y 120 lies below the clip,
// so it shows only once the clip is popped.
const Case kCases[] = {
    {"opaque rect", {Shape({20, 30, 90, 50}, kRed)}},
    {"translucent layers", {Shape({0, 0, 160, 160}, kGlass), Shape({0, 40, 160, 41}, kFaint)}},
    {"rect past the edges", {Shape({-30, 120, 100, 80}, kGlass)}},
    {"rounded card", {Shape({10, 20, 120, 90}, kGlass, 24)}},
    {"pill", {Shape({10, 60, 140, 40}, kFaint, 20)}},
    {"circle", {Shape({40, 40, 71, 71}, kRed, 36)}},
    {"rounded card over another", {Shape({0, 0, 160, 160}, kRed), Shape({15, 15, 100, 70}, kGlass, 30)}},
    {"clip through a corner",
     {Clip({30, 25, 60, 60}), Shape({10, 10, 120, 90}, kGlass, 32), PopClip(), Shape({0, 120, 50, 20}, kFaint)}},
    {"overlapping fills across clips",
     {Shape({0, 0, 160, 160}, kRed), Shape({20, 20, 80, 80}, kGlass), Clip({0, 0, 60, 160}),
      Shape({40, 40, 80, 30}, kFaint), PopClip(), Shape({50, 0, 20, 160}, kGlass), Shape({45, 10, 30, 30}, kFaint)}},
    {"zero alpha", {Shape({10, 10, 100, 100}, {1, 1, 1, 0}, 10)}},
};

class DirectPixels : public ::testing::TestWithParam<std::tuple<Case, Uint32>> {};

// The backend's own blending must put the same picture on the surface as SDL's drawing does, give or take
// rounding, in any 32-bit layout.
TEST_P(DirectPixels, MatchSdlDrawing) {
    const auto& [c, format] = GetParam();
    DrawList list;
    list.windowWidth = list.windowHeight = kSize;
    list.viewport = {0, 0, kSize, kSize};
    list.commands = c.commands;
    const auto sdl = Render(list, false, format), direct = Render(list, true, format);
    int worst = 0, wx = 0, wy = 0;
    for (int i = 0; i < kSize * kSize; ++i)
        for (int shift : {0, 8, 16}) {
            // Shifts 0, 8 and 16 pick blue, green and red. The worst difference is kept with its
            // pixel: index 325 is x 5, y 2.
            const int d =
                std::abs(static_cast<int>((sdl[i] >> shift) & 0xff) - static_cast<int>((direct[i] >> shift) & 0xff));
            if (d > worst) worst = d, wx = i % kSize, wy = i / kSize;
        }
    EXPECT_LE(worst, 3) << c.name << ": worst at " << wx << "," << wy << " sdl " << std::hex << sdl[wy * kSize + wx]
                        << " direct " << direct[wy * kSize + wx];
}

// Ten cases in two formats give twenty tests.
INSTANTIATE_TEST_SUITE_P(Shapes, DirectPixels,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGBA32)),
                         [](const auto& info) {
                             std::string n = std::get<0>(info.param).name;
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "rounded card" becomes rounded_card_argb; the suffix
                             // keeps the two formats' names unique.
                             for (auto& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n + (std::get<1>(info.param) == SDL_PIXELFORMAT_RGBA32 ? "_rgba" : "_argb");
                         });

// A line whose size changes from frame to frame is drawn from its last rendering, scaled. A narrow, tall line
// ("i") keeps its width at the next size but not its height: the direct path must not read that rendering's
// coverage at the new height (under the address sanitizer a read past it fails the test).
TEST(DirectText, LineResizedBetweenFramesIsDrawnWithinItsRendering) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
    {
        // One backend serves all five sizes; a new one for each frame would have no earlier
        // rendering to reuse.
        SdlDrawBackend backend(r, s);
        for (float size : {30.f, 31.f, 32.f, 33.f, 34.f}) {
            DrawList list;
            list.windowWidth = list.windowHeight = kSize;
            list.viewport = {0, 0, kSize, kSize};
            DrawCommand c;
            c.kind = DrawCommand::Kind::Text;
            c.color = {1, 1, 1, 1};
            // Drawn y is 120 minus local y: at size 30 the line height is 36, so the line's
            // position (0, 36) lands at (20, 84).
            c.transform = {1, 0, 0, -1, 20, 120};  // local y up, drawn y down
            c.fontSize = size;
            c.lineHeight = size * 1.2f;
            c.lines = {TextLine{"i", {0, c.lineHeight}, 40}};
            list.commands.push_back(c);
            backend.Draw(list);
            SDL_RenderPresent(r);
        }
    }
    int lit = 0;
    for (int y = 0; y < kSize; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        // The low byte is blue in this format, and the text is white, so a high value means a
        // pixel mostly covered by the glyph.
        for (int x = 0; x < kSize; ++x) lit += (row[x] & 0xff) > 0xc0;
    }
    EXPECT_GT(lit, 20);  // the line is there
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
}

}  // namespace
}  // namespace tessaline::engine::render
