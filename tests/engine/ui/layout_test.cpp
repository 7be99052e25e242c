/*
 * Builds small object trees with layout groups, fitters and text, runs LayoutRebuilder over the
 * scene and compares the resulting rectangles with sizes worked out by hand. Further tests count
 * layout passes to pin down which root objects a change makes the rebuilder visit, and follow
 * canvases in and out of their registry. Objects and settings have to be in place before Run,
 * since rectangles are read only after it.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/layout_element.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/layout_rebuilder.hpp"
#include "engine/ui/text.hpp"

namespace tessaline::engine::ui {
namespace {

using scene::Scene;
using scene::SceneObject;

// Child rect relative to the group's top-left corner: x from the left edge, y down from the top edge.
struct Placed {
    float x, y, w, h;
};

// World y grows upwards while Placed counts down from the top, hence the swapped subtraction for
// y. Corners 0, 1 and 2 are bottom left, top left and top right, which gives width and height
// directly as long as nothing is rotated.
Placed PlacedIn(const SceneObject& group, const SceneObject& child) {
    const auto gc = group.GetTransform().GetWorldCorners();
    const auto cc = child.GetTransform().GetWorldCorners();
    return {cc[1].x - gc[1].x, gc[1].y - cc[1].y, cc[2].x - cc[1].x, cc[1].y - cc[0].y};
}

struct StackCase {
    const char* name;
    bool vertical;
    // With control on, the group gives a child its preferred 60 x 40; with control off the child
    // keeps its own 50 x 30. Expanding shares the space left inside the padding among the
    // children.
    bool controlWidth, controlHeight, expandWidth, expandHeight;
    // Alignment places the whole block inside the padding, an area of 270 x 180. Two kept children
    // stacked are 30 + 4 + 30 = 64 high, so centred they begin at 5 + (180 - 64) / 2 = 63 and 10 +
    // (270 - 50) / 2 = 120.
    TextAnchor alignment;
    // For lower right in a row, the block is 104 wide and begins at 300 - 20 - 104 = 176, with its
    // top at 200 - 15 - 30 = 155. Expanded heights are (180 - 4) / 2 = 88, and expanded widths in
    // a row (270 - 4) / 2 = 133.
    Placed first, second;
};

// Group 300 x 200, padding l10 r20 t5 b15, spacing 4; children fixed 50 x 30 with preferred size 60 x 40.
const StackCase kStacks[] = {
    {"vertical, sizes kept, upper left",
     true,
     false,
     false,
     false,
     false,
     TextAnchor::UpperLeft,
     {10, 5, 50, 30},
     {10, 39, 50, 30}},
    {"vertical, centred",
     true,
     false,
     false,
     false,
     false,
     TextAnchor::MiddleCenter,
     {120, 63, 50, 30},
     {120, 97, 50, 30}},
    {"vertical, controls size",
     true,
     true,
     true,
     false,
     false,
     TextAnchor::UpperLeft,
     {10, 5, 60, 40},
     {10, 49, 60, 40}},
    {"vertical, expands width",
     true,
     true,
     true,
     true,
     false,
     TextAnchor::UpperLeft,
     {10, 5, 270, 40},
     {10, 49, 270, 40}},
    {"vertical, expands height",
     true,
     true,
     true,
     false,
     true,
     TextAnchor::UpperLeft,
     {10, 5, 60, 88},
     {10, 97, 60, 88}},
    {"horizontal, sizes kept, lower right",
     false,
     false,
     false,
     false,
     false,
     TextAnchor::LowerRight,
     {176, 155, 50, 30},
     {230, 155, 50, 30}},
    {"horizontal, expands width",
     false,
     true,
     true,
     true,
     false,
     TextAnchor::UpperLeft,
     {10, 5, 133, 40},
     {147, 5, 133, 40}},
};

class StackLayout : public ::testing::TestWithParam<StackCase> {};

TEST_P(StackLayout, PlacesChildrenByPaddingSpacingAlignmentAndSizeControl) {
    const StackCase& c = GetParam();
    Scene scene;
    auto& g = scene.CreateObject("group");
    g.GetTransform().SetSizeDelta({300, 200});
    // Both groups are set up through their common base, so one test body serves rows and columns.
    // The cast gives the two branches of the conditional a common type.
    HorizontalOrVerticalLayoutGroup* group =
        c.vertical ? static_cast<HorizontalOrVerticalLayoutGroup*>(&g.AddComponent<VerticalLayoutGroup>())
                   : &g.AddComponent<HorizontalLayoutGroup>();
    group->padding = {10, 20, 5, 15};
    group->spacing = 4;
    group->childAlignment = c.alignment;
    group->childControlWidth = c.controlWidth;
    group->childControlHeight = c.controlHeight;
    group->childForceExpandWidth = c.expandWidth;
    group->childForceExpandHeight = c.expandHeight;
    SceneObject* kids[2];
    for (auto*& k : kids) {
        k = &scene.CreateObject("child", &g);
        k->GetTransform().SetSizeDelta({50, 30});
        auto& le = k->AddComponent<LayoutElement>();
        le.preferredWidth = 60;
        le.preferredHeight = 40;
    }
    // Neither this child nor the inactive one below may take up room or add spacing. If they did,
    // the centred, lower right and expanded cases would come out differently.
    auto& ignored = scene.CreateObject("ignored", &g);
    ignored.AddComponent<LayoutElement>().ignoreLayout = true;
    scene.CreateObject("inactive", &g).SetActive(false);

    LayoutRebuilder::Run(scene);
    const Placed got[2] = {PlacedIn(g, *kids[0]), PlacedIn(g, *kids[1])};
    const Placed want[2] = {c.first, c.second};
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 0.01) << c.name << " child " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 0.01) << c.name << " child " << i;
        EXPECT_NEAR(got[i].w, want[i].w, 0.01) << c.name << " child " << i;
        EXPECT_NEAR(got[i].h, want[i].h, 0.01) << c.name << " child " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StackLayout, ::testing::ValuesIn(kStacks));

TEST(GridLayout, FillsRowsOfFixedColumnsFromUpperLeft) {
    Scene scene;
    auto& g = scene.CreateObject("grid");
    g.GetTransform().SetSizeDelta({400, 400});
    auto& grid = g.AddComponent<GridLayoutGroup>();
    grid.cellSize = {100, 50};
    grid.spacing = {10, 5};
    // The order is left, right, top, bottom, so cells begin 8 from the left and 4 from the top.
    grid.padding = {8, 0, 4, 0};
    grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid.constraintCount = 3;
    std::vector<SceneObject*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(&scene.CreateObject("cell", &g));
    LayoutRebuilder::Run(scene);
    const Placed p4 = PlacedIn(g, *cells[4]);  // row 1, column 1
    // One column on is a cell plus spacing, 100 + 10, and one row down is 50 + 5.
    EXPECT_NEAR(p4.x, 8 + 110, 0.01);
    EXPECT_NEAR(p4.y, 4 + 55, 0.01);
    EXPECT_NEAR(p4.w, 100, 0.01);
    EXPECT_NEAR(p4.h, 50, 0.01);
    // Five cells in three columns make two rows, with one gap between them and the top padding of
    // 4.
    EXPECT_NEAR(grid.GetPreferredHeight(), 4 + 50 * 2 + 5, 0.01);
}

TEST(GridLayout, FlexibleColumnsFollowTheWidth) {
    Scene scene;
    auto& g = scene.CreateObject("grid");
    g.GetTransform().SetSizeDelta({250, 400});
    auto& grid = g.AddComponent<GridLayoutGroup>();
    // Without a column count, the grid fits as many 100 wide cells as 250 allows, which is two, so
    // the third cell starts the second row at y = 100.
    grid.cellSize = {100, 100};
    for (int i = 0; i < 3; ++i) scene.CreateObject("cell", &g);
    LayoutRebuilder::Run(scene);
    EXPECT_NEAR(PlacedIn(g, *g.GetChild(2)).y, 100, 0.01);  // two per row
}

TEST(ContentSizeFitter, GrowsToNestedGroupAndWrappedText) {
    Scene scene;
    auto& list = scene.CreateObject("list");
    list.GetTransform().SetSizeDelta({400, 0});
    auto& v = list.AddComponent<VerticalLayoutGroup>();
    // The group has to set widths before heights are asked for: the label's height depends on how
    // its text wraps at the width it is given.
    v.childControlWidth = v.childControlHeight = true;
    v.childForceExpandWidth = true;
    v.spacing = 10;
    // The list starts with height 0 and gets all of it from the fitter, which asks the group on
    // the same object for its preferred height.
    list.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    auto& label = scene.CreateObject("label", &list);
    auto& text = label.AddComponent<Text>();
    text.SetFontSize(40);
    text.SetText("one two three four five six seven eight nine ten eleven twelve");
    auto& spacer = scene.CreateObject("spacer", &list);
    spacer.AddComponent<LayoutElement>().preferredHeight = 100;

    LayoutRebuilder::Run(scene);
    const float lines = static_cast<float>(text.GetLines().size());
    EXPECT_GT(lines, 1);  // wrapped at the 400 width the group gave it
    EXPECT_NEAR(label.GetTransform().GetRect().width, 400, 0.01);
    // Wrapped lines, one gap of 10 and the spacer of 100. With the short text below, this becomes
    // a single line plus 110.
    EXPECT_NEAR(list.GetTransform().GetRect().height, lines * text.GetLineHeight() + 10 + 100, 0.5);
    // The pass itself resizes the list, and that must not leave the scene marked dirty, or each
    // frame would lay out again.
    EXPECT_FALSE(scene.IsLayoutDirty());

    text.SetText("short");  // a change marks the layout dirty and the next pass shrinks the list
    EXPECT_TRUE(scene.IsLayoutDirty());
    LayoutRebuilder::Run(scene);
    EXPECT_NEAR(list.GetTransform().GetRect().height, text.GetLineHeight() + 110, 0.5);
}

TEST(Text, PreferredSizeMeasuresWithTheFont) {
    Scene scene;
    auto& t = scene.CreateObject("t").AddComponent<Text>();
    t.SetFontSize(50);
    t.SetText("WWW");
    const Vector2 wide = t.GetPreferredSize();
    t.SetText("iii");
    const Vector2 narrow = t.GetPreferredSize();
    EXPECT_GT(wide.x, narrow.x * 1.5f);  // a real proportional font, not an estimate
    EXPECT_NEAR(wide.y, t.GetLineHeight(), 1e-3);
    // Line breaks in the text count even where no width forces a wrap, so three lines give three
    // line heights.
    t.SetText("a\nb\nc");
    EXPECT_NEAR(t.GetPreferredSize().y, 3 * t.GetLineHeight(), 1e-3);
    t.SetBold(true);
    t.SetText("WWW");
    // Compared with the regular width of the same text at the same size, so this fails if bold
    // text is measured with the regular face.
    EXPECT_GT(t.GetPreferredSize().x, wide.x);
}

// Counts the layout passes over its object.
struct PassProbe : scene::Component, ILayoutElement {
    int passes = 0;
    // This hook runs once per pass over the object, so the count equals the number of passes.
    void CalculateLayoutInputHorizontal() override { ++passes; }
};

TEST(LayoutRebuilder, RunsOnlyUnderTheRootObjectsAChangeMarked) {
    Scene scene;
    auto& a = scene.CreateObject("a");
    auto& b = scene.CreateObject("b");
    auto& inA = scene.CreateObject("inA", &a);
    auto& deepInA = scene.CreateObject("deep", &inA);
    auto& probeA = a.AddComponent<PassProbe>();
    auto& probeB = b.AddComponent<PassProbe>();
    auto& elementB = b.AddComponent<LayoutElement>();
    // New objects start out marked, so the first run visits both roots once. The cases below count
    // from this settled state.
    LayoutRebuilder::Run(scene);
    ASSERT_EQ(probeA.passes, 1);
    ASSERT_EQ(probeB.passes, 1);

    // The cases share one scene and run in order, each building on the one before. Moving inA
    // under b marks both the old and the new root, and because it then lives under b, destroying
    // it marks only b.
    struct Case {
        const char* name;
        std::function<void()> change;
        int passesA, passesB;
    };
    const Case cases[] = {
        {"nothing", [] {}, 0, 0},
        {"a deep rectangle",
         [&] {
             deepInA.GetTransform().SetSizeDelta({10, 20});
         },
         1, 0},
        {"a component added", [&] { inA.AddComponent<LayoutElement>(); }, 1, 0},
        {"a component disabled", [&] { elementB.SetEnabled(false); }, 0, 1},
        {"a child created", [&] { scene.CreateObject("x", &b); }, 0, 1},
        {"a child deactivated", [&] { inA.SetActive(false); }, 1, 0},
        {"a child moved across", [&] { inA.SetParent(&b); }, 1, 1},
        {"a child destroyed",
         [&] {
             // Destroy only marks the object. DestroyPending removes it, and that has to happen
             // before the rebuild for the change to be seen there.
             inA.Destroy();
             scene.DestroyPending();
         },
         0, 1},
        {"the screen", [&] { scene.SetWindowSize(800, 600); }, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The probes keep running totals, so each case compares the difference.
        const int beforeA = probeA.passes, beforeB = probeB.passes;
        c.change();
        LayoutRebuilder::Run(scene);
        EXPECT_EQ(probeA.passes - beforeA, c.passesA);
        EXPECT_EQ(probeB.passes - beforeB, c.passesB);
        EXPECT_FALSE(scene.IsLayoutDirty());
    }
    // The last case left nothing marked, so an ordinary Run would not visit the probe here.
    const int before = probeA.passes;
    LayoutRebuilder::ForceRebuild(scene);  // marked or not
    EXPECT_EQ(probeA.passes, before + 1);
}

TEST(LayoutRebuilder, PlacesTheEnabledActiveCanvasesOfItsRegistry) {
    Scene scene;
    scene.SetWindowSize(540, 960);
    auto& o = scene.CreateObject("canvas");
    auto& canvas = o.AddComponent<Canvas>();
    auto& nested = scene.CreateObject("nested", &o).AddComponent<Canvas>();
    auto registered = [&] { return CanvasRegistry::For(scene).canvases.size(); };
    EXPECT_EQ(registered(), 2u);
    // Disabling one canvas component takes out only that one: the nested canvas stays registered.
    // Deactivating the object further down removes both, since the nested one sits beneath it.
    canvas.SetEnabled(false);
    EXPECT_EQ(registered(), 1u);
    canvas.SetEnabled(true);
    o.SetActive(false);
    EXPECT_EQ(registered(), 0u);
    // The window changes while no canvas is registered, and again after they return. The final
    // size must come from the current screen, not from one remembered earlier.
    scene.SetWindowSize(1080, 1920);
    o.SetActive(true);
    EXPECT_EQ(registered(), 2u);
    // The letterbox turns this into a viewport of 540 x 960, so the scale is 0.5 and the canvas
    // rectangle times the scale has to give the viewport back.
    scene.SetWindowSize(540, 1920);
    LayoutRebuilder::Run(scene);
    const float scale = canvas.GetScaleFactor();
    const auto& vp = scene.GetScreen().viewport;
    EXPECT_NEAR(o.GetTransform().GetRect().width * scale, vp.width, 0.01);
    EXPECT_NEAR(o.GetTransform().GetRect().height * scale, vp.height, 0.01);
    // Destruction has to take a canvas out of the registry as well, or the next layout run would
    // reach an object that no longer exists.
    nested.GetSceneObject().Destroy();
    scene.DestroyPending();
    EXPECT_EQ(registered(), 1u);
}

}  // namespace
}  // namespace tessaline::engine::ui
