/*
 * Checks the geometry of RectTransform: where a rect's corners land in the world, and whether
 * positions, offsets and sizes agree when set one way and read another. A table of cases covers
 * anchors, pivot, scale and rotation one rect at a time under a fixed parent. The other tests
 * cover changes passing down a chain of parents, and setters that must work back from a wanted
 * result.
 */
#include <gtest/gtest.h>

#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"

namespace tessaline::engine::scene {
namespace {

struct CornerCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Vector3 scale;
    float rotation;
    // The corners keep their local identity and are not sorted: mirrored in x, the bottom-left one
    // lies at 1010, right of the top-right one at 990. Turned by 90 degrees, the local corner
    // (-10, -5) becomes (5, -10), so positive angles run counter-clockwise.
    Vector2 bottomLeft, topRight;  // expected world corners [0] and [2]
};

// Parent: 200 x 100 rect with its pivot at the centre, placed at (1000, 500).
const CornerCase kCases[] = {
    {"centred fixed size", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {20, 10}, {1, 1, 1}, 0, {990, 495}, {1010, 505}},
    {"offset pivot", {.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0}, {20, 10}, {1, 1, 1}, 0, {1000, 500}, {1020, 510}},
    {"anchored top-left", {0, 1}, {0, 1}, {0, 1}, {5, -5}, {20, 10}, {1, 1, 1}, 0, {905, 535}, {925, 545}},
    {"stretched full", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {1, 1, 1}, 0, {900, 450}, {1100, 550}},
    {"stretched with insets", {0, 0}, {1, 1}, {.5f, .5f}, {5, 0}, {-20, -10}, {1, 1, 1}, 0, {915, 455}, {1095, 545}},
    {"horizontal stretch", {0, .5f}, {1, .5f}, {.5f, 0}, {0, 10}, {0, 30}, {1, 1, 1}, 0, {900, 510}, {1100, 540}},
    {"scaled about pivot", {.5f, .5f}, {.5f, .5f}, {0, 0}, {10, 0}, {20, 10}, {2, 3, 1}, 0, {1010, 500}, {1050, 530}},
    {"rotated 90", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {20, 10}, {1, 1, 1}, 90, {1005, 490}, {995, 510}},
    {"mirrored x", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {20, 10}, {-1, 1, 1}, 0, {1010, 495}, {990, 505}},
};

class RectCorners : public ::testing::TestWithParam<CornerCase> {};

TEST_P(RectCorners, WorldCornersFollowAnchorsPivotScaleRotation) {
    const CornerCase& c = GetParam();
    Scene scene;
    auto& parent = scene.CreateObject("parent");
    parent.GetTransform().SetSizeDelta({200, 100});
    parent.GetTransform().SetAnchoredPosition({1000, 500});
    auto& o = scene.CreateObject("o", &parent);
    auto& t = o.GetTransform();
    t.SetAnchors(c.anchorMin, c.anchorMax);
    t.SetPivot(c.pivot);
    t.SetAnchoredPosition(c.anchoredPosition);
    // The size adds to the span between the anchors: for the insets case 200 - 20 = 180 wide and
    // 100 - 10 = 90 high, centred on (1005, 500).
    t.SetSizeDelta(c.sizeDelta);
    t.SetLocalScale(c.scale);
    t.SetLocalRotationZ(c.rotation);
    const auto corners = t.GetWorldCorners();
    EXPECT_NEAR(corners[0].x, c.bottomLeft.x, 1e-3) << c.name;
    EXPECT_NEAR(corners[0].y, c.bottomLeft.y, 1e-3) << c.name;
    EXPECT_NEAR(corners[2].x, c.topRight.x, 1e-3) << c.name;
    EXPECT_NEAR(corners[2].y, c.topRight.y, 1e-3) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Cases, RectCorners, ::testing::ValuesIn(kCases));

TEST(RectTransform, ParentChangesReachCachedDescendants) {
    Scene scene;
    auto& a = scene.CreateObject("a");
    a.GetTransform().SetSizeDelta({100, 100});
    auto& b = scene.CreateObject("b", &a);
    b.GetTransform().SetAnchors({0, 0}, {1, 1});
    auto& c = scene.CreateObject("c", &b);
    c.GetTransform().SetAnchors({1, 1}, {1, 1});
    // This read comes before the parent changes so that a position already worked out has to be
    // refreshed; c sits at b's top-right corner, 100 / 2 = 50.
    EXPECT_NEAR(c.GetTransform().GetPosition().x, 50, 1e-4);
    a.GetTransform().SetSizeDelta({300, 100});  // b stretches, c follows its corner
    EXPECT_NEAR(c.GetTransform().GetPosition().x, 150, 1e-4);
    a.GetTransform().SetLocalZ(5);
    c.GetTransform().SetLocalZ(-1);
    // Depth adds up along the chain: 5 from a, 0 from b and -1 from c.
    EXPECT_NEAR(c.GetTransform().GetWorldZ(), 4, 1e-4);
}

TEST(RectTransform, SetPositionRoundTripsUnderRotatedScaledParent) {
    Scene scene;
    auto& p = scene.CreateObject("p");
    p.GetTransform().SetAnchoredPosition({30, -20});
    p.GetTransform().SetLocalRotationZ(30);
    p.GetTransform().SetLocalScale({2, 0.5f, 1});
    p.GetTransform().SetSizeDelta({100, 40});
    auto& o = scene.CreateObject("o", &p);
    // Anchoring to the parent's corner, away from its pivot, makes SetPosition account for the
    // anchor offset as well as undo the parent's rotation and uneven scale.
    o.GetTransform().SetAnchors({0, 0}, {0, 0});
    o.GetTransform().SetPosition({7, 9, 1});
    const Vector3 w = o.GetTransform().GetPosition();
    EXPECT_NEAR(w.x, 7, 1e-3);
    EXPECT_NEAR(w.y, 9, 1e-3);
    EXPECT_NEAR(w.z, 1, 1e-5);
}

TEST(RectTransform, OffsetsAndSizeWithCurrentAnchors) {
    Scene scene;
    auto& p = scene.CreateObject("p");
    p.GetTransform().SetSizeDelta({200, 100});
    auto& o = scene.CreateObject("o", &p);
    auto& t = o.GetTransform();
    t.SetAnchors({0, 0}, {1, 1});
    // Offsets are measured from the anchored corners, so a positive minimum and a negative maximum
    // both shrink the rect: 200 - 10 - 30 = 160 by 100 - 20 - 40 = 40.
    t.SetOffsets({10, 20}, {-30, -40});
    EXPECT_EQ(t.GetRect().width, 160);
    EXPECT_EQ(t.GetRect().height, 40);
    EXPECT_EQ(t.GetOffsetMin(), (Vector2{10, 20}));
    EXPECT_EQ(t.GetOffsetMax(), (Vector2{-30, -40}));
    // The anchors stay stretched over the parent's 200 units, so a width of 50 needs a size delta
    // of -150.
    t.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 50);
    EXPECT_EQ(t.GetRect().width, 50);
}

}  // namespace
}  // namespace tessaline::engine::scene
