/*
 * Checks helpers that work on scene objects: the world rectangle of a transform, and safe-area
 * components that must leave the layout alone when the screen has no insets. Two short tests cover
 * minimising without a window and turning an object into JSON text. The scene has to be updated
 * once before the component results mean anything.
 */
#include <gtest/gtest.h>

#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "foundation/utils/app_minimizer.hpp"
#include "foundation/utils/module_installer.hpp"
#include "foundation/utils/rect_transform_extensions.hpp"
#include "foundation/utils/safe_area.hpp"

namespace fu = tessaline::foundation::utils;
using tessaline::engine::scene::Vector2;

namespace {

TEST(RectTransformExtensionsTest, WorldRectSpansTheFirstAndThirdCorners) {
    tessaline::engine::scene::Scene scene;
    auto& object = scene.CreateObject("Panel");
    auto& rect = object.GetTransform();
    rect.SetAnchors(Vector2{0.5f, 0.5f}, Vector2{0.5f, 0.5f});
    rect.SetSizeDelta(Vector2{200, 100});
    rect.SetAnchoredPosition(Vector2{10, 20});
    const auto corners = rect.GetWorldCorners();
    const auto world = fu::RectTransformExtensions::GetWorldRect(rect);
    // Corners 0 and 2 lie opposite each other, so the minimum and the absolute difference give
    // origin and size whichever of them is lower.
    EXPECT_FLOAT_EQ(world.x, std::min(corners[0].x, corners[2].x));
    EXPECT_FLOAT_EQ(world.y, std::min(corners[0].y, corners[2].y));
    EXPECT_FLOAT_EQ(world.width, std::fabs(corners[2].x - corners[0].x));
    EXPECT_FLOAT_EQ(world.height, std::fabs(corners[2].y - corners[0].y));
    // Guards against a rectangle of zero size, for which the comparisons above could pass without
    // proving anything.
    EXPECT_GT(world.width, 0.0f);
}

TEST(SafeAreaComponents, LeaveTheLayoutAsAuthoredOnADesktopScreen) {
    tessaline::engine::scene::Scene scene;
    auto& object = scene.CreateObject("Bar");
    object.GetTransform().SetAnchoredPosition(Vector2{5, 7});
    object.AddComponent<fu::SafeAreaPosition>().offset = fu::Offset::Top;
    auto& area = object.AddComponent<fu::SafeArea>();
    area.top = true;
    area.bottom = true;
    // The components get their chance to act here. A top inset would move y away from 7, and the
    // two flags would pull the vertical anchors in from 0 and 1.
    scene.Update();
    EXPECT_FLOAT_EQ(object.GetTransform().GetAnchoredPosition().x, 5);
    EXPECT_FLOAT_EQ(object.GetTransform().GetAnchoredPosition().y, 7);
    EXPECT_FLOAT_EQ(object.GetTransform().GetAnchorMax().y, 1.0f);
    EXPECT_FLOAT_EQ(object.GetTransform().GetAnchorMin().y, 0.0f);
}

TEST(AppMinimizerTest, HeadlessIsANoOp) { fu::AppMinimizer::Minimize(); }

// Passes itself to its base as a template argument so that the base can call this ToJson. The
// ordered JSON type keeps insertion order, so "b" stays before "a"; the default JSON type would
// sort them.
struct Record : fu::JsonSerializedObject<Record> {
    nlohmann::ordered_json ToJson() const { return {{"b", 1}, {"a", "x"}}; }
};

TEST(JsonSerializedObjectTest, CompactTextInMemberOrder) {
    EXPECT_EQ(Record{}.GetSerializedData(), R"({"b":1,"a":"x"})");
}

}  // namespace
