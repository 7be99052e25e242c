/*
 * Checks 2D collider shapes and the scene-wide point, circle and ray queries against distances
 * worked out by hand. Each test places objects in a scene through the fixture, adds colliders and
 * then asks. The shape tests put world-space points to the colliders directly, while the query
 * tests go through the scene, so their answers also depend on which objects are active and which
 * colliders are enabled. Tables of named points and rays drive the larger tests.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/physics2d/collider_2d.hpp"
#include "engine/physics2d/physics_2d.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"

namespace tessaline::engine::physics2d {
namespace {

using scene::Scene;
using scene::SceneObject;

struct Owner : scene::Component {};

// GoogleTest builds a new fixture for each test, so colliders left in the scene by one test cannot
// answer the queries of another.
class Physics2DTest : public ::testing::Test {
protected:
    // Position, rotation (in degrees) and scale are relative to the parent, and equal the world
    // values only when there is none.
    SceneObject& Place(const char* name, Vector2 pos, float rotation = 0, Vector2 scale = {1, 1},
                       SceneObject* parent = nullptr) {
        auto& o = scene.CreateObject(name, parent);
        o.GetTransform().SetAnchoredPosition(pos);
        o.GetTransform().SetLocalRotationZ(rotation);
        o.GetTransform().SetLocalScale({scale.x, scale.y, 1});
        return o;
    }
    Scene scene;
};

struct PointCase {
    const char* name;
    Vector2 point;
    bool box, circle, capsule;
};

// Box 2 x 1 at (10, 0); circle r 1 at (0, 10); vertical capsule 1 x 3 at (-10, 0) (core from y -1 to 1, r
// 0.5).
const PointCase kPoints[] = {
    {"box centre", {10, 0}, true, false, false},
    {"box edge", {11, 0.5f}, true, false, false},
    {"outside box corner", {11.1f, 0.6f}, false, false, false},
    {"circle rim", {0.7f, 10.7f}, false, true, false},
    {"circle outside diagonal", {0.8f, 10.8f}, false, false, false},
    {"capsule round end", {-10, 1.45f}, false, false, true},
    {"capsule beyond end", {-10, 1.55f}, false, false, false},
    {"capsule side", {-9.55f, 0}, false, false, true},
    {"capsule corner cut off", {-9.6f, 1.4f}, false, false, false},
};

TEST_F(Physics2DTest, PointContainmentPerShape) {
    auto& b = Place("box", {10, 0}).AddComponent<BoxCollider2D>();
    b.size = {2, 1};
    auto& c = Place("circle", {0, 10}).AddComponent<CircleCollider2D>();
    c.radius = 1;
    auto& k = Place("capsule", {-10, 0}).AddComponent<CapsuleCollider2D>();
    k.size = {1, 3};
    // Each point is put to all three shapes, so a collider that answers for another's area fails
    // too. The diagonal points tell round from square: (0.7, 10.7) is 0.99 from the circle's
    // centre and (0.8, 10.8) is 1.13, while (-9.6, 1.4) is 0.57 from the capsule's core end,
    // beyond its 0.5.
    for (const auto& pc : kPoints) {
        EXPECT_EQ(b.OverlapPoint(pc.point), pc.box) << pc.name;
        EXPECT_EQ(c.OverlapPoint(pc.point), pc.circle) << pc.name;
        EXPECT_EQ(k.OverlapPoint(pc.point), pc.capsule) << pc.name;
    }
}

TEST_F(Physics2DTest, ShapesFollowRotationScaleAndParent) {
    auto& parent = Place("parent", {100, 0}, 0, {2, 2});
    auto& o = Place("child", {5, 0}, 90, {1, 1}, &parent);  // world (110, 0), rotated, doubled
    auto& cap = o.AddComponent<CapsuleCollider2D>();
    // The core is the length less the two round ends: 3 - 1 = 2, with radius 0.5. The parent's
    // scale doubles both, so the core runs from y -2 to 2 at x 110 with radius 1.
    cap.size = {3, 1};
    cap.direction = CapsuleCollider2D::Direction::Horizontal;  // long local x axis, turned to world y
    Vector2 a, b;
    float r;
    cap.GetWorldShape(a, b, r);
    EXPECT_NEAR(a.x, 110, 1e-4);
    EXPECT_NEAR(a.y, -2, 1e-4);
    EXPECT_NEAR(b.y, 2, 1e-4);
    EXPECT_NEAR(r, 1, 1e-4);
    EXPECT_TRUE(cap.OverlapPoint({110, 2.9f}));
    EXPECT_FALSE(cap.OverlapPoint({111.1f, 0}));
    cap.size = {1, 3};  // not elongated along its direction: a circle of half the larger side
    cap.GetWorldShape(a, b, r);
    EXPECT_EQ(a, b);
    EXPECT_NEAR(r, 3, 1e-4);

    auto& circle = Place("c", {0, 0}, 0, {1, 3}).AddComponent<CircleCollider2D>();
    // The offset is scaled with the object: local y 1 times 3 puts the centre at world y 3. The
    // radius stays at its default.
    circle.offset = {0, 1};
    EXPECT_NEAR(circle.GetWorldRadius(), 1.5f, 1e-5);
    EXPECT_NEAR(circle.GetWorldCentre().y, 3, 1e-5);
}

TEST_F(Physics2DTest, CircleOverlapFindsShapesWithinReachAndFillsBuffer) {
    for (int i = 0; i < 5; ++i) {
        auto& b = Place("b", {static_cast<float>(i) * 3, 0}).AddComponent<BoxCollider2D>();
        b.size = {1, 1};
    }
    // Box 0 ends at x 0.5 and box 1 starts at x 2.5, both exactly 1 from the centre, so touching
    // counts as overlap.
    EXPECT_EQ(Physics2D::OverlapCircleAll(scene, {1.5f, 0}, 1.0f).size(), 2u);  // touches boxes 0 and 1
    EXPECT_EQ(Physics2D::OverlapCircleAll(scene, {1.5f, 0}, 0.9f).size(), 0u);
    EXPECT_EQ(Physics2D::OverlapCircleAll(scene, {6, 0.53f}, 0.031f).size(), 1u);  // grazes the top edge
    std::array<Collider2D*, 2> buffer{};
    // All five boxes are within reach, but the result stops at the buffer's two slots: it is the
    // number stored, not the number that would match.
    EXPECT_EQ(Physics2D::OverlapCircle(scene, {6, 0}, 100, buffer), 2);
    EXPECT_NE(buffer[1], nullptr);
}

struct RayCase {
    const char* name;
    Vector2 origin, direction;
    float maxDistance;
    const char* hit;  // nullptr: nothing
    float distance;
};

// Distances run from the origin to the surface that is met: "near" starts at x 4.5, the capsule's
// lower end is at y -1.5 (10 - 1.5 = 8.5) and the circle's left side is at x 29. The direction's
// length does not scale them, so (5, 0) still gives 4.5 and not 0.9. An origin inside a shape
// gives 0.
const RayCase kRays[] = {
    {"nearest of two boxes", {0, 0}, {1, 0}, 100, "near", 4.5f},
    {"short ray stops before", {0, 0}, {1, 0}, 4, nullptr, 0},
    {"unnormalised direction", {0, 0}, {5, 0}, 100, "near", 4.5f},
    {"misses above", {0, 2}, {1, 0}, 100, nullptr, 0},
    {"capsule round end from below", {20, -10}, {0, 1}, 100, "capsule", 8.5f},
    {"circle from the left", {25, 10}, {1, 0}, 100, "circle", 4},
    {"starts inside", {10, 0.2f}, {1, 0}, 100, "far", 0},
    {"zero direction is a containment query", {5, 0}, {0, 0}, 100, "near", 0},
    {"zero direction outside", {7, 0}, {0, 0}, 100, nullptr, 0},
};

TEST_F(Physics2DTest, RaycastReturnsNearestHitWithDistance) {
    Place("near", {5, 0}).AddComponent<BoxCollider2D>().size = {1, 2};
    Place("far", {10, 0}).AddComponent<BoxCollider2D>().size = {1, 2};
    auto& cap = Place("capsule", {20, 0}).AddComponent<CapsuleCollider2D>();
    cap.size = {1, 3};
    Place("circle", {30, 10}).AddComponent<CircleCollider2D>().radius = 1;
    for (const auto& rc : kRays) {
        const RaycastHit2D hit = Physics2D::Raycast(scene, rc.origin, rc.direction, rc.maxDistance);
        if (!rc.hit) {
            EXPECT_FALSE(hit) << rc.name;
            continue;
        }
        // Fatal, because the next line follows the hit's collider pointer.
        ASSERT_TRUE(hit) << rc.name;
        EXPECT_EQ(hit.collider->GetSceneObject().GetName(), rc.hit) << rc.name;
        EXPECT_NEAR(hit.distance, rc.distance, 1e-3) << rc.name;
    }
}

TEST_F(Physics2DTest, OnlyEnabledCollidersOfActiveObjectsAnswer) {
    auto& o = Place("o", {0, 0});
    auto& b = o.AddComponent<BoxCollider2D>();
    EXPECT_EQ(Physics2D::OverlapPoint(scene, {0, 0}), &b);
    b.SetEnabled(false);
    EXPECT_EQ(Physics2D::OverlapPoint(scene, {0, 0}), nullptr);
    b.SetEnabled(true);
    o.SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint(scene, {0, 0}), nullptr);
    // Active again, so that the last query comes up empty because of the destruction and not the
    // inactive state.
    o.SetActive(true);
    o.Destroy();
    // Neither o nor b is used after this call, since their object may be gone.
    scene.DestroyPending();
    EXPECT_EQ(Physics2D::OverlapPoint(scene, {0, 0}), nullptr);
}

TEST_F(Physics2DTest, OwnerLookupWalksUpTheParents) {
    auto& tile = Place("tile", {0, 0});
    auto& owner = tile.AddComponent<Owner>();
    auto& shapeHolder = Place("collider", {0, 0}, 0, {1, 1}, &tile);
    auto& shape = shapeHolder.AddComponent<CapsuleCollider2D>();
    Collider2D* hit = Physics2D::OverlapPoint(scene, {0, 0});
    ASSERT_EQ(hit, &shape);
    // The collider sits on the child and the owner on the tile above it, so the lookup has to
    // start at the hit's object and climb.
    EXPECT_EQ(hit->GetSceneObject().GetComponentInParent<Owner>(), &owner);
    auto& loose = Place("loose", {50, 0}).AddComponent<BoxCollider2D>();
    EXPECT_EQ(loose.GetSceneObject().GetComponentInParent<Owner>(), nullptr);
}

}  // namespace
}  // namespace tessaline::engine::physics2d
