#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/render/screenshot.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"

namespace tessaline::engine::render {
namespace {

struct Shape {
    const char* name;
    scene::Vector2 size;  // canvas units; drawn at half size
    float radius;
};

// Faint white over black, as the menu's pills are: a pixel drawn twice is brighter than its neighbours.
const Shape kShapes[] = {
    {"pill", {360, 110}, 55},
    {"circle", {140, 140}, 70},
    {"rounded card", {400, 240}, 48},
};

void PrintTo(const Shape& shape, std::ostream* os) { *os << shape.name; }

class RoundedFill : public ::testing::TestWithParam<Shape> {};

TEST_P(RoundedFill, EveryInsidePixelIsCoveredOnce) {
    const Shape& shape = GetParam();
    scene::Scene scene;
    auto& root = scene.CreateObject("Canvas");
    root.AddComponent<ui::Canvas>();
    auto& o = scene.CreateObject("Shape", &root);
    o.GetTransform().SetAnchors({0, 1}, {0, 1});
    o.GetTransform().SetAnchoredPosition({230, -110});
    o.GetTransform().SetSizeDelta(shape.size);
    auto& image = o.AddComponent<ui::Image>();
    image.color = {1, 1, 1, 0.2f};
    image.cornerRadius = shape.radius;

    SDL_Surface* s = RenderToSurface(scene, 540, 960);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->format->format, SDL_PIXELFORMAT_RGBA32);
    const auto* px = static_cast<const Uint8*>(s->pixels);
    auto red = [&](int x, int y) { return static_cast<int>(px[y * s->pitch + x * 4]); };
    // The shape's centre is at window (115, 55); check the rows through it, where the arcs of a pill meet.
    const int halfWidth = static_cast<int>(shape.size.x / 4);
    const int inside = red(115, 55 - 10);
    EXPECT_GT(inside, 20);
    for (int y = 53; y <= 57; ++y)
        for (int x = 115 - halfWidth + 3; x < 115 + halfWidth - 3; ++x)
            ASSERT_EQ(red(x, y), inside) << shape.name << " at " << x << "," << y;
    SDL_FreeSurface(s);
}

INSTANTIATE_TEST_SUITE_P(Shapes, RoundedFill, ::testing::ValuesIn(kShapes), [](const auto& info) {
    std::string n = info.param.name;
    for (auto& ch : n)
        if (ch == ' ') ch = '_';
    return n;
});

}  // namespace
}  // namespace tessaline::engine::render
