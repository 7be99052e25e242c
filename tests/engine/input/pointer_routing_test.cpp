/*
 * Plays scripted presses, moves and releases against a small UI scene and checks which button
 * receives the click. Each simulated frame rebuilds the layout, prepares that frame's pointer
 * snapshot and lets the event system route it. The tests read click counters afterwards, so
 * routing is judged by its effect. Pointer positions are window pixels, while rectangles are in
 * canvas units, two of which make one pixel.
 */
#include <gtest/gtest.h>

#include "engine/input/event_system.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/layout_rebuilder.hpp"
#include "engine/ui/rect_mask_2d.hpp"
#include "engine/ui/scroll_rect.hpp"

namespace tessaline::engine::input {
namespace {

using scene::SceneObject;
using scene::Vector2;

// Window 540 x 960 (canvas scale 0.5): canvas point (x, y) from the centre is screen (270 + x/2, 480 + y/2).
class PointerRouting : public ::testing::Test {
protected:
    void SetUp() override {
        scene.SetWindowSize(540, 960);
        canvasObject = &scene.CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<ui::Canvas>();
    }
    // A null parent puts the panel directly on the canvas. The Image is what the pointer can hit,
    // and a panel created later is drawn over its earlier siblings.
    SceneObject& Panel(const char* name, SceneObject* parent, Vector2 pos, Vector2 size) {
        auto& o = scene.CreateObject(name, parent ? parent : canvasObject);
        o.GetTransform().SetAnchoredPosition(pos);
        o.GetTransform().SetSizeDelta(size);
        o.AddComponent<ui::Image>();
        return o;
    }
    // The listener holds a reference to the counter, so the counter must live as long as frames
    // are run.
    ui::Button& ButtonAt(const char* name, SceneObject* parent, Vector2 pos, int& clicks) {
        auto& o = Panel(name, parent, pos, {200, 100});
        auto& b = o.AddComponent<ui::Button>();
        b.onClick.AddListener([&clicks] { ++clicks; });
        return b;
    }
    // Layout comes first so that hit tests see rectangles changed since the last frame, and
    // BeginFrame must precede Process because routing reads the snapshot it prepares.
    void Frame() {
        ui::LayoutRebuilder::Run(scene);
        auto& in = PointerInput::For(scene);
        in.BeginFrame();
        EventSystem::For(scene).Process(scene, in);
    }
    void Tap(Vector2 screen) {
        pointer.Press(screen);
        Frame();
        pointer.Release(screen);
        Frame();
    }
    scene::Scene scene;
    SceneObject* canvasObject = nullptr;
    ui::Canvas* canvas = nullptr;
    // Built from the scene's PointerInput, so it must stay declared after scene.
    ScriptedPointer pointer{PointerInput::For(scene)};
};

// In window pixels the first button spans x 220 to 320 and the second 245 to 345, so 270 is on
// both and 225 on the first alone.
TEST_F(PointerRouting, TopmostByDrawOrderGetsTheClick) {
    int below = 0, above = 0;
    auto& a = ButtonAt("below", nullptr, {0, 0}, below);
    ButtonAt("above", nullptr, {50, 0}, above);
    Tap({270, 480});  // both overlap here
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    a.GetSceneObject().SetAsLastSibling();
    Tap({270, 480});
    EXPECT_EQ(below, 1);
    Tap({270 - 45, 480});  // only the lower button reaches here
    EXPECT_EQ(below, 2);
    EXPECT_EQ(above, 1);
}

// The icon covers the middle of the button but has no Button of its own, so the click goes up to
// its parent.
TEST_F(PointerRouting, ChildImageBubblesToTheButtonAndSortingOrderWins) {
    int clicks = 0, overlayClicks = 0;
    auto& b = ButtonAt("button", nullptr, {0, 0}, clicks);
    Panel("icon", &b.GetSceneObject(), {0, 0}, {50, 50});
    Tap({270, 480});
    EXPECT_EQ(clicks, 1);

    auto& overlayObject = scene.CreateObject("Overlay");
    auto& overlay = overlayObject.AddComponent<ui::Canvas>();
    ButtonAt("popup", &overlayObject, {0, 0}, overlayClicks);
    overlay.sortingOrder = -1;  // drawn below the main canvas
    Tap({270, 480});
    EXPECT_EQ(clicks, 2);
    overlay.sortingOrder = 5;
    Tap({270, 480});
    EXPECT_EQ(overlayClicks, 1);
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerRouting, NestedCanvasWithOverrideSortingDrawsAboveLaterSiblings) {
    int lifted = 0, later = 0;
    auto& holder = scene.CreateObject("holder", canvasObject);
    auto& nested = holder.AddComponent<ui::Canvas>();
    ButtonAt("lifted", &holder, {0, 0}, lifted);
    ButtonAt("later", nullptr, {0, 0}, later);
    Tap({270, 480});
    EXPECT_EQ(later, 1);  // same canvas: the later sibling is on top
    // Without this flag the nested canvas draws at its holder's place among the siblings, under
    // the later button. With it, order 10 lifts the whole canvas above them.
    nested.overrideSorting = true;
    nested.sortingOrder = 10;
    Tap({270, 480});
    EXPECT_EQ(lifted, 1);
    EXPECT_EQ(later, 1);
}

TEST_F(PointerRouting, CanvasGroupsDecidePassThroughAndInteractivity) {
    int below = 0, above = 0;
    ButtonAt("below", nullptr, {0, 0}, below);
    auto& top = ButtonAt("above", nullptr, {0, 0}, above);
    auto& group = top.GetSceneObject().AddComponent<ui::CanvasGroup>();

    group.interactable = false;  // still blocks, does not react
    Tap({270, 480});
    EXPECT_EQ(above, 0);
    EXPECT_EQ(below, 0);

    group.blocksRaycasts = false;  // the pointer passes to what lies below
    Tap({270, 480});
    EXPECT_EQ(below, 1);

    group.blocksRaycasts = true;
    group.interactable = true;
    // Sits on the canvas object, so it governs both buttons, and the inner group's own
    // interactable = true does not outvote it.
    auto& outer = canvasObject->AddComponent<ui::CanvasGroup>();
    outer.interactable = false;  // inherited from above
    Tap({270, 480});
    EXPECT_EQ(above, 0);
    group.ignoreParentGroups = true;
    Tap({270, 480});
    EXPECT_EQ(above, 1);
}

// The cover is added after the button and so lies on top. It is taken out in three ways, one at a
// time; the last tap, with everything restored, leaves the count at 3 and so proves that the cover
// really blocks.
TEST_F(PointerRouting, InactiveDisabledAndNonTargetGraphicsAreSkipped) {
    int clicks = 0;
    ButtonAt("button", nullptr, {0, 0}, clicks);
    auto& cover = Panel("cover", nullptr, {0, 0}, {400, 400});
    cover.GetComponent<ui::Image>()->raycastTarget = false;
    Tap({270, 480});
    EXPECT_EQ(clicks, 1);
    cover.GetComponent<ui::Image>()->raycastTarget = true;
    cover.SetActive(false);
    Tap({270, 480});
    EXPECT_EQ(clicks, 2);
    cover.SetActive(true);
    cover.GetComponent<ui::Image>()->SetEnabled(false);
    Tap({270, 480});
    EXPECT_EQ(clicks, 3);
    cover.GetComponent<ui::Image>()->SetEnabled(true);
    Tap({270, 480});
    EXPECT_EQ(clicks, 3);
}

TEST_F(PointerRouting, ClickNeedsReleaseOverThePressedButtonAndSameFrameTapCounts) {
    int a = 0, b = 0;
    ButtonAt("a", nullptr, {-200, 0}, a);
    ButtonAt("b", nullptr, {200, 0}, b);
    pointer.Press({170, 480});  // over a
    Frame();
    pointer.Move({370, 480});
    pointer.Release({370, 480});  // over b
    Frame();
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);

    // Both events arrive before a single Frame, so the snapshot reports down and up together,
    // while held is false because the pointer is already up again.
    pointer.Press({370, 480});
    pointer.Release({370, 480});
    Frame();
    const auto& snap = PointerInput::For(scene).GetSnapshot();
    EXPECT_TRUE(snap.down);
    EXPECT_TRUE(snap.up);
    EXPECT_FALSE(snap.held);
    EXPECT_EQ(b, 1);
}

TEST_F(PointerRouting, DragOnScrollRectCancelsTheButtonClickAndScrolls) {
    auto& view = Panel("view", nullptr, {0, 0}, {400, 400});
    view.AddComponent<ui::RectMask2D>();
    auto& content = scene.CreateObject("content", &view);
    // Stretches across the view and hangs from its top edge, so an anchored y of 0 shows the top
    // of the list and a larger y is scrolled further down. With 1000 units in a 400 unit view, 600
    // can be scrolled.
    content.GetTransform().SetAnchors({0, 1}, {1, 1});
    content.GetTransform().SetPivot({0.5f, 1});
    content.GetTransform().SetSizeDelta({0, 1000});
    auto& scroll = view.AddComponent<ui::ScrollRect>();
    scroll.content = &content.GetTransform();
    int clicks = 0;
    // Anchored to the content's top centre, the 100 unit high item fills canvas y 100 to 200
    // before any scrolling.
    ButtonAt("item", &content, {0, -50}, clicks).GetTransform().SetAnchors({0.5f, 1}, {0.5f, 1});

    pointer.Press({270, 480 + 75});  // canvas y 150: on the item
    Frame();
    pointer.Move({270, 480 + 125});  // 50 px up: a drag
    Frame();
    pointer.Release({270, 480 + 125});
    Frame();
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(content.GetTransform().GetAnchoredPosition().y, 100,
                0.01);  // 50 screen px = 100 canvas units
    EXPECT_NEAR(scroll.GetVerticalNormalizedPosition(), 1 - 100.f / 600.f, 1e-3);

    // Dragging down past the top clamps.
    pointer.Press({270, 480});
    Frame();
    // These 380 pixels are 760 canvas units against only 100 scrolled so far, so an unclamped
    // offset would be -660.
    pointer.Move({270, 100});
    Frame();
    pointer.Release({270, 100});
    Frame();
    EXPECT_NEAR(content.GetTransform().GetAnchoredPosition().y, 0, 0.01);
}

// The mask reaches 50 window pixels to each side of the centre and the button 150, so the taps at
// 40 and 120 are both on the button but only the first is inside the mask.
TEST_F(PointerRouting, MaskClipsHits) {
    auto& view = Panel("view", nullptr, {0, 0}, {200, 200});
    view.GetComponent<ui::Image>()->raycastTarget = false;
    view.AddComponent<ui::RectMask2D>();
    int clicks = 0;
    ButtonAt("wide", &view, {0, 0}, clicks).GetTransform().SetSizeDelta({600, 100});
    Tap({270 + 40, 480});  // inside the mask
    EXPECT_EQ(clicks, 1);
    Tap({270 + 120, 480});  // on the button but outside the mask
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerRouting, DestroyedButtonDuringPressGetsNoClick) {
    int clicks = 0;
    auto& b = ButtonAt("b", nullptr, {0, 0}, clicks);
    pointer.Press({270, 480});
    Frame();
    b.GetSceneObject().Destroy();
    scene.DestroyPending();
    pointer.Release({270, 480});
    Frame();
    EXPECT_EQ(clicks, 0);
}

// The release of a running press and then a whole tap come while routing is off. The single click
// at the end shows that neither was kept for later.
TEST_F(PointerRouting, SwitchedOffInputDropsTapsAndEndsAPressWithoutAClick) {
    int clicks = 0;
    ButtonAt("b", nullptr, {0, 0}, clicks);
    auto& events = EventSystem::For(scene);
    pointer.Press({270, 480});
    Frame();
    events.SetEnabled(false);
    pointer.Release({270, 480});
    Frame();
    Tap({270, 480});
    EXPECT_EQ(clicks, 0);
    events.SetEnabled(true);
    Tap({270, 480});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace tessaline::engine::input
