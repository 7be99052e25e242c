/*
 * Checks how the screen factory shares template loads between preloads and creations, and how the
 * resolver maps a screen class to its content key. The factory tests run on the harness, where a
 * read finishes on a later frame, so they can act while a load is still under way and then count
 * loads. The resolver tests need only a set of tables; a resolver must be initialised before it
 * gives out keys.
 */
#include <gtest/gtest.h>

#include "foundation/ui_core/screen_resources_resolver.hpp"
#include "foundation/ui_core/test_screens.hpp"

namespace ui_core_test {
namespace {

using tessaline::engine::tasks::Task;
using ScreenFactoryTest = ScreenTest;

TEST_F(ScreenFactoryTest, TwoCreationsGiveTwoInstancesFromOneLoadTheSecondOnTop) {
    auto& parent = h.ScreenParent();
    // Nothing is cached yet, so this creation needs frames to load its template. The next one
    // finds the template in the cache.
    auto first = h.factory->Create<TestScreen>(&parent);
    h.driver.RunUntil([&] { return first.IsCompleted(); });
    auto second = h.factory->Create<TestScreen>(&parent);
    ASSERT_TRUE(second.IsCompleted()) << "a cached template creates within the call";
    ASSERT_NE(first.Result(), second.Result());
    EXPECT_EQ(h.factory->LoadCount(), 1);
    auto& a = first.Result()->GetSceneObject();
    auto& b = second.Result()->GetSceneObject();
    EXPECT_EQ(a.GetName(), "TestScreen");
    EXPECT_EQ(b.GetName(), "TestScreen");
    // The last child has index count - 1, so the newer screen comes after all its siblings.
    EXPECT_EQ(b.GetSiblingIndex(), static_cast<int>(parent.GetChildCount()) - 1);
    EXPECT_LT(a.GetSiblingIndex(), b.GetSiblingIndex());
}

TEST_F(ScreenFactoryTest, ACreationDuringAPreloadWaitsForItInsteadOfLoading) {
    // No frame has run since this call, so the load is still open for the three checks that
    // follow.
    auto preload = h.factory->PreloadScreen<TestScreen>();
    EXPECT_TRUE(h.factory->IsInLoad(typeid(TestScreen)));
    auto again = h.factory->PreloadScreen<TestScreen>();
    EXPECT_TRUE(again.IsCompleted()) << "a preload of a class being preloaded finishes at once";
    auto create = h.factory->Create<TestScreen>(&h.ScreenParent());
    EXPECT_FALSE(create.IsCompleted());
    h.Frames(1);
    EXPECT_TRUE(preload.IsCompletedSuccessfully());
    EXPECT_FALSE(h.factory->IsInLoad(typeid(TestScreen)));
    // The waiting creation may need a little longer than the preload, but the small limit stops it
    // from waiting unnoticed for long.
    h.driver.RunUntil([&] { return create.IsCompleted(); }, 2);
    EXPECT_TRUE(create.IsCompletedSuccessfully());
    EXPECT_EQ(h.factory->LoadCount(), 1);
    EXPECT_TRUE(h.factory->PreloadScreen<TestScreen>().IsCompleted()) << "cached";
}

TEST_F(ScreenFactoryTest, AFailedPreloadReleasesTheCreationsWaitingForIt) {
    auto preload = h.factory->PreloadScreen<BrokenScreen>();
    // The key for BrokenScreen names no catalog entry, so the preload fails. The creation first
    // waits for it, then finds no cached template and tries a load of its own.
    auto create = h.factory->Create<BrokenScreen>(&h.ScreenParent());
    EXPECT_TRUE(h.driver.RunUntil([&] { return create.IsCompleted(); }, 10));
    EXPECT_TRUE(preload.IsFaulted());
    EXPECT_NE(preload.Exception(), nullptr);
    // The in-load mark has to be cleared on failure too, or later creations would wait for a load
    // that has already ended.
    EXPECT_FALSE(h.factory->IsInLoad(typeid(BrokenScreen)));
    EXPECT_FALSE(h.factory->IsCached(typeid(BrokenScreen)));
    EXPECT_TRUE(create.IsFaulted()) << "the creation loaded for itself and failed with the load's error";
    EXPECT_NE(create.Exception(), nullptr);
    // Failed attempts count as well: one for the preload and one for the creation.
    EXPECT_EQ(h.factory->LoadCount(), 2);
}

TEST_F(ScreenFactoryTest, TwoCreationsOfAnUncachedClassBothLoad) {
    // Only a preload makes others wait. Two creations started together do not know of each other,
    // so both load and the count is 2.
    auto first = h.factory->Create<OtherScreen>(&h.ScreenParent());
    auto second = h.factory->Create<OtherScreen>(&h.ScreenParent());
    h.driver.RunUntil([&] { return first.IsCompleted() && second.IsCompleted(); });
    EXPECT_TRUE(first.IsCompletedSuccessfully());
    EXPECT_TRUE(second.IsCompletedSuccessfully());
    EXPECT_EQ(h.factory->LoadCount(), 2);
    EXPECT_TRUE(h.factory->IsCached(typeid(OtherScreen)));
}

TEST(ScreenResourcesResolverTest, KeysAreForExactlyTheListedClasses) {
    auto tables = std::make_shared<uc::ScreenResourcesTables>();
    // OtherScreen is listed twice within one table, which is allowed: k3 replaces k2.
    tables->Add("A", {uc::ScreenTableEntry::Of<TestScreen>("k1"), uc::ScreenTableEntry::Of<OtherScreen>("k2"),
                      uc::ScreenTableEntry::Of<OtherScreen>("k3")});
    uc::ScreenResourcesResolver resolver(tables);
    EXPECT_FALSE(resolver.GetScreenGuidByType(typeid(TestScreen))) << "empty until initialised";
    resolver.Initialize();
    EXPECT_EQ(resolver.GetScreenGuidByType(typeid(TestScreen)), "k1");
    EXPECT_EQ(resolver.GetScreenGuidByType(typeid(OtherScreen)), "k3") << "a class listed twice keeps its later key";
    // The lookup uses the exact type. DerivedScreen inherits from TestScreen, yet it does not get
    // k1.
    EXPECT_FALSE(resolver.GetScreenGuidByType(typeid(DerivedScreen))) << "a listed base class gives no key";
    EXPECT_FALSE(resolver.GetScreenGuidByType(typeid(TestDialog)));
}

// Across tables a repeated class is an error, unlike a repeat inside one table, where the later
// key wins.
TEST(ScreenResourcesResolverTest, AClassInTwoTablesIsAStartUpError) {
    auto tables = std::make_shared<uc::ScreenResourcesTables>();
    tables->Add("A", {uc::ScreenTableEntry::Of<TestScreen>("k1")});
    tables->Add("B", {uc::ScreenTableEntry::Of<TestScreen>("k2")});
    uc::ScreenResourcesResolver resolver(tables);
    EXPECT_THROW(resolver.Initialize(), tessaline::engine::InvalidOperationException);
}

}  // namespace
}  // namespace ui_core_test
