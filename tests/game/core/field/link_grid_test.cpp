// The pair search's grid: every box a segment touches is visited, once.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "game/core/field/link_grid.hpp"

namespace tessaline::game {
namespace {

using engine::scene::Vector2;

// Whether segment p-q has a point inside the box (Liang-Barsky clip).
bool Touches(const LinkGrid::Box& b, Vector2 p, Vector2 q) {
    float t0 = 0, t1 = 1;
    const float d[2] = {q.x - p.x, q.y - p.y};
    const float lo[2] = {b.minX - p.x, b.minY - p.y}, hi[2] = {b.maxX - p.x, b.maxY - p.y};
    for (int k = 0; k < 2; ++k) {
        if (d[k] == 0) {
            if (lo[k] > 0 || hi[k] < 0) return false;
            continue;
        }
        float a = lo[k] / d[k], c = hi[k] / d[k];
        if (a > c) std::swap(a, c);
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
        if (t0 > t1) return false;
    }
    return true;
}

TEST(LinkGridTest, VisitsEveryBoxASegmentTouchesExactlyOnce) {
    // Tile-like boxes in rows, plus segments of every slant, some starting outside the grid.
    std::vector<LinkGrid::Box> boxes;
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 4; ++c) boxes.push_back({c * 1.4f, r * 0.5f, c * 1.4f + 1.3f, r * 0.5f + 0.42f});
    LinkGrid grid;
    grid.Build(boxes);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> x(-1.f, 6.5f), y(-1.f, 5.f);
    std::vector<std::pair<Vector2, Vector2>> segments = {
        {{0.65f, 0.2f}, {0.65f, 3.7f}},  // vertical
        {{0.1f, 1.21f}, {5.5f, 1.21f}},  // horizontal
        {{1.4f, 0.5f}, {2.8f, 1.0f}},    // corner to corner
        {{3.f, 3.f}, {3.f, 3.f}},        // a point
        {{-2.f, -2.f}, {-1.5f, 9.f}},    // left of everything
    };
    for (int i = 0; i < 500; ++i) segments.push_back({{x(random), y(random)}, {x(random), y(random)}});
    for (const auto& [p, q] : segments) {
        std::multiset<size_t> visited;
        EXPECT_TRUE(grid.ForEachNear(p, q, [&](size_t k) {
            visited.insert(k);
            return true;
        }));
        for (size_t k = 0; k < boxes.size(); ++k) {
            if (Touches(boxes[k], p, q)) EXPECT_EQ(visited.count(k), 1u) << k << " from " << p.x << "," << p.y;
            EXPECT_LE(visited.count(k), 1u);
        }
    }
}

TEST(LinkGridTest, StopsWhenTheVisitorSaysSoAndCopesWithNoBoxes) {
    LinkGrid grid;
    grid.Build({{0, 0, 1, 1}, {2, 0, 3, 1}});
    int calls = 0;
    EXPECT_FALSE(grid.ForEachNear({0.5f, 0.5f}, {2.5f, 0.5f}, [&](size_t) { return ++calls < 1; }));
    EXPECT_EQ(calls, 1);
    LinkGrid empty;
    empty.Build({});
    EXPECT_TRUE(empty.ForEachNear({0, 0}, {1, 1}, [](size_t) { return false; }));
}

}  // namespace
}  // namespace tessaline::game
