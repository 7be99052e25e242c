/*
 * Checks picking and shuffling of lists, conditional builder steps and integer geometry by exact
 * results. Random picks become repeatable by seeding the shared source or by replacing its draw
 * for one scope. That replacement is shared state and has to be cleared before other tests draw.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "foundation/utils/geometry_extensions.hpp"
#include "foundation/utils/list_extensions.hpp"

namespace fu = tessaline::foundation::utils;

namespace {

struct Weighted : fu::IWeightRandomInfo {
    explicit Weighted(float w) : w(w) {}
    float Weight() const override { return w; }
    float w;
};

// Fixes the shared random draw to one value until the end of the scope. The destructor clears the
// override and does not restore an earlier one, so two of these must not be nested.
struct DrawAt {
    explicit DrawAt(float r) {
        fu::ListRandom::FloatOverride() = [r](float, float) { return r; };
    }
    ~DrawAt() { fu::ListRandom::FloatOverride() = nullptr; }
};

TEST(ListExtensionsTest, RandomObjectOfEmptyAndSingleLists) {
    EXPECT_FALSE(fu::ListExtensions::RandomObject(std::vector<int>{}).has_value());
    fu::ListRandom::Seed(7);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(fu::ListExtensions::RandomObject(std::vector<int>{5}), 5);
}

TEST(ListExtensionsTest, WeightedPickByDraw) {
    const auto zero = std::make_shared<Weighted>(0.0f);
    const auto one = std::make_shared<Weighted>(1.0f);
    const auto two = std::make_shared<Weighted>(2.0f);
    using List = std::vector<std::shared_ptr<Weighted>>;
    struct Case {
        List list;
        float draw;
        std::shared_ptr<Weighted> expected;
    };
    // An item wins when the draw is below the running sum of weights. With weights 1 and 2, a draw
    // of 0.99 gives the first; 1.0 is no longer below 1 and gives the second. A draw of 3.0 equals
    // the total, so the last positive item is taken and the trailing zero skipped.
    const Case cases[] = {
        {{zero, one}, 0.0f, one},      {{zero, one}, 0.5f, one},
        {{zero, one}, 1.0f, one},  // draw on the total: the last positive item, not nothing
        {{one, two, zero}, 3.0f, two}, {{one, two}, 0.99f, one},
        {{one, two}, 1.0f, two},       {{zero, zero}, 0.0f, nullptr},  // all zero: nothing
        {{}, 0.0f, nullptr},
    };
    for (const auto& c : cases) {
        DrawAt draw(c.draw);
        EXPECT_EQ(fu::ListExtensions::RandomObjectWithWeight(c.list), c.expected) << c.draw;
    }
}

TEST(ListExtensionsTest, MixKeepsTheMultiset) {
    fu::ListRandom::Seed(3);
    std::vector<int> list{1, 2, 2, 3, 3, 3, 4};
    // The input is already in order, so this copy can be compared after sorting. The repeated
    // values expose a shuffle that loses or doubles an item.
    auto sorted = list;
    fu::ListExtensions::Mix(list);
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, sorted);
}

TEST(BuilderTemplate, WithEvaluatesTheConditionAndRejectsMissingFunctions) {
    int value = 0, checks = 0;
    fu::BuilderTemplateExtensions::With<int>(value, [](int& v) { v += 1; });
    // A null action is accepted when a condition is given, even one that yields true, and the
    // condition still runs. Without a condition the null action throws, as checked further down.
    fu::BuilderTemplateExtensions::With<int>(value, nullptr, std::function<bool()>([&] {
                                                 ++checks;
                                                 return true;
                                             }));
    fu::BuilderTemplateExtensions::With<int>(
        value, [](int& v) { v += 10; }, std::function<bool()>([&] {
            ++checks;
            return false;
        }));
    fu::BuilderTemplateExtensions::With<int>(
        value, [](int& v) { v += 100; }, true);
    // 1 + 100, with the 10 skipped by its false condition; each of the two callable conditions ran
    // once.
    EXPECT_EQ(value, 101);
    EXPECT_EQ(checks, 2);
    EXPECT_THROW(fu::BuilderTemplateExtensions::With<int>(value, nullptr), tessaline::engine::ArgumentNullException);
    EXPECT_THROW(fu::BuilderTemplateExtensions::With<int>(
                     value, [](int&) {}, std::function<bool()>()),
                 tessaline::engine::ArgumentNullException);
}

TEST(GeometryExtensionsTest, IntersectionAndRoundingTables) {
    using G = fu::GeometryExtensions;
    EXPECT_EQ(G::Intersection({0, 0, 10, 10}, {5, 5, 10, 10}), (fu::RectInt{5, 5, 5, 5}));
    // Without overlap the size goes negative and is not clamped: the nearer right edge 2 minus the
    // farther left edge 5 gives -3.
    EXPECT_EQ(G::Intersection({0, 0, 2, 2}, {5, 5, 1, 1}), (fu::RectInt{5, 5, -3, -3}));
    // Halves round to the even neighbour: 0.5 to 0, 1.5 and 2.5 both to 2, and below 3.5 to 4 and
    // -2.5 to -2.
    EXPECT_EQ(G::ToRectInt({0.5f, 1.5f, 2.5f, -0.5f}), (fu::RectInt{0, 2, 2, 0}));
    EXPECT_EQ(G::ToRectInt({3.5f, -2.5f, 2.4f, 2.6f}), (fu::RectInt{4, -2, 2, 3}));
}

TEST(GeometryExtensionsTest, IntegerVectorConversions) {
    using G = fu::GeometryExtensions;
    EXPECT_EQ(G::Abs(fu::Vector2Int{-3, 4}), (fu::Vector2Int{3, 4}));
    EXPECT_EQ(G::ToVector3Int(fu::Vector2Int{-3, 4}), (fu::Vector3Int{-3, 4, 0}));
    EXPECT_EQ(G::ToVector3(fu::Vector2Int{-3, 4}), (tessaline::engine::scene::Vector3{-3.f, 4.f, 0.f}));
    EXPECT_EQ(G::ToVector2(fu::Vector2Int{-3, 4}), (tessaline::engine::scene::Vector2{-3.f, 4.f}));
    EXPECT_EQ(G::ToVector2Int(fu::Vector3Int{7, -8, 9}), (fu::Vector2Int{7, -8}));
}

}  // namespace
