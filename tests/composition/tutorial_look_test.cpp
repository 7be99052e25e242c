// The first-level tutorial as a new player sees it in the running game: the intro popup over the gameplay
// screen, the tutorial field laid out at phone sizes, and the tutorial win screen that still moves after the
// tutorial's own tweens were stopped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/states/app_state_machine.hpp"
#include "app/states/i_screen_flow.hpp"
#include "app/states/menu_states.hpp"
#include "engine/input/event_system.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/draw_order.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/layout_rebuilder.hpp"
#include "engine/ui/screen_point.hpp"
#include "game/core/words/group_state.hpp"
#include "game/core/words/presenter.hpp"
#include "support/app/app_context_fixture.hpp"
#include "support/app/tutorial_walkthrough.hpp"

namespace tessaline::composition {
namespace {

namespace keys = app::content::screen_keys;
using engine::scene::Rect;
using engine::scene::SceneObject;

// Gives the upright box around an object in screen coordinates. Each world corner is converted on
// its own, so a rotated or scaled object yields the smallest upright rectangle that holds all its
// corners.
Rect ScreenRect(const SceneObject& o) {
    // The bounds start inverted and huge, so the first corner replaces all four of them.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const auto& c : o.GetTransform().GetWorldCorners()) {
        const auto p = engine::ui::WorldToScreen(o, c.XY());
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    // Rect takes position and size, not two corners: bounds 10 to 110 across and 20 to 70 up
    // become {10, 20, 100, 50}.
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rectangles overlap only if they share more than the slack on both axes, so touching edges and
// rounding do not count. With a ending at x = 100 and the default 0.5, a b that starts at 99.7 is
// clear of it, while one that starts at 99 overlaps if the y ranges do too.
bool Overlap(const Rect& a, const Rect& b, float slack = 0.5f) {
    return a.xMin() < b.xMax() - slack && b.xMin() < a.xMax() - slack && a.yMin() < b.yMax() - slack &&
           b.yMin() < a.yMax() - slack;
}

// Starts the game with no saved player, so every test begins at the first-launch tutorial with the
// intro popup and the gameplay screen both up. If that wait fails, gtest skips the test body but
// still runs TearDown.
class TutorialLookTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.withPresentation = true;
        app.Start();
        machine = app.Container().Resolve<app::states::AppStateMachine>();
        screens = app.Container().Resolve<app::states::IScreenFlow>();
        bus = app.Container().Resolve<engine::signals::SignalBus>();
        walk = std::make_unique<testing::TutorialWalkthrough>(Scene(), app.Driver(), *bus);
        ASSERT_TRUE(app.Driver().RunUntil(
            [&] {
                return screens->IsScreenShown<keys::TutorialDialog>() && screens->IsScreenShown<keys::GameplayUi>();
            },
            1500));
    }
    // The game runs on for a while before the members are destroyed, so pending work can end. The
    // check on machine covers a SetUp that broke off before it was resolved.
    void TearDown() override {
        if (machine) app.Driver().RunFor(1500);
    }
    engine::scene::Scene& Scene() { return app.Presentation()->Scene(); }
    // Finds the first active object of that name with an ancestor called under at any depth, or
    // null. The ancestor matters because names such as "closeButton" need not be unique in the
    // scene. The object itself does not count as its own ancestor.
    SceneObject* Named(const std::string& name, const std::string& under) {
        for (auto* t : Scene().FindObjectsOfType<engine::scene::RectTransform>()) {
            auto& o = t->GetSceneObject();
            if (o.GetName() != name || !o.IsActiveInHierarchy()) continue;
            for (auto* p = o.GetParent(); p; p = p->GetParent())
                if (p->GetName() == under) return &o;
        }
        return nullptr;
    }
    // Collects the active tiles at the moment of the call. The pointers are not owned, and a merge
    // changes the set, so a test that waits for a change has to call it again.
    std::vector<game::Presenter*> ShownTiles() {
        std::vector<game::Presenter*> out;
        for (auto* t : Scene().FindObjectsOfType<game::Presenter>())
            if (t->GetSceneObject().IsActiveInHierarchy()) out.push_back(t);
        return out;
    }

    // Members are destroyed in reverse order, so walk, built from the scene, driver and bus, goes
    // before the app that provides them.
    testing::AppContextFixture app;
    std::shared_ptr<app::states::AppStateMachine> machine;
    std::shared_ptr<app::states::IScreenFlow> screens;
    std::shared_ptr<engine::signals::SignalBus> bus;
    std::unique_ptr<testing::TutorialWalkthrough> walk;
};

// The intro popup opens before the gameplay screen, which must still open beneath it: a tap on the popup's
// close button reaches the button, not the step panel or the field behind it.
TEST_F(TutorialLookTest, TheIntroPopupLiesAboveTheGameplayScreen) {
    app.Driver().RunFor(800);
    auto* close = Named("closeButton", "TutorialDialog");
    ASSERT_NE(close, nullptr);
    auto* hit = engine::input::EventSystem::RaycastTopmost(Scene(), engine::ui::GetScreenCenter(*close));
    ASSERT_NE(hit, nullptr);
    // The ray may stop at a graphic inside the button, so a descendant counts as a hit on the
    // button.
    EXPECT_TRUE(hit == close || hit->IsChildOf(*close)) << hit->GetPath();
    // The skip button need not be active while the popup is up; if it is, whatever lies topmost at
    // its centre must belong to the popup.
    auto* skip = Named("skipButton", "TutorialField");
    if (skip) {
        auto* over = engine::input::EventSystem::RaycastTopmost(Scene(), engine::ui::GetScreenCenter(*skip));
        ASSERT_NE(over, nullptr);
        EXPECT_NE(over->GetPath().find("TutorialDialog"), std::string::npos) << over->GetPath();
    }
}

// At phone sizes the category strip sits above the rows, and neither it, the step panel nor the plus button
// covers a tile.
TEST_F(TutorialLookTest, TheTutorialFieldKeepsItsStripPanelAndPlusButtonClearOfTheTiles) {
    ASSERT_TRUE(walk->CloseIntro());
    ASSERT_TRUE(walk->WaitForStep());
    app.Driver().RunFor(600);
    auto* strip = Named("TutorialIndicatorPanel", "TutorialField");
    auto* panel = Named("TutorialPanel", "TutorialField");
    SceneObject* plus = nullptr;
    // This search ignores the parent, unlike Named, and keeps the last active match.
    for (auto* t : Scene().FindObjectsOfType<engine::scene::RectTransform>())
        if (t->GetSceneObject().GetName() == "PlusButtonArea" && t->GetSceneObject().IsActiveInHierarchy())
            plus = &t->GetSceneObject();
    ASSERT_NE(strip, nullptr);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(plus, nullptr);
    const auto tiles = ShownTiles();
    // A lower bound on the tiles keeps the loop below from passing on an empty or nearly empty
    // field.
    ASSERT_GE(tiles.size(), 9u);
    struct Size {
        int w, h;
    };
    // All three sizes have the ratio 9:16, so the rounds differ in scale and not in shape.
    for (const Size size : {Size{540, 960}, Size{720, 1280}, Size{1080, 1920}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        Scene().SetWindowSize(size.w, size.h);
        app.Driver().RunFrames(2);
        // The rectangles are read straight after a resize, so the layout is rebuilt first;
        // otherwise they could still belong to the previous size.
        engine::ui::LayoutRebuilder::ForceRebuild(Scene());
        const Rect stripRect = ScreenRect(*strip), panelRect = ScreenRect(*panel), plusRect = ScreenRect(*plus);
        float top = -1e30f;
        for (auto* tile : tiles) {
            const Rect r = ScreenRect(tile->GetSceneObject());
            top = std::max(top, r.yMax());
            EXPECT_FALSE(Overlap(r, stripRect)) << tile->Word;
            EXPECT_FALSE(Overlap(r, panelRect)) << tile->Word;
            EXPECT_FALSE(Overlap(r, plusRect)) << tile->Word;
            EXPECT_GE(r.yMin(), 0.f) << tile->Word;
            EXPECT_LE(r.yMax(), static_cast<float>(size.h)) << tile->Word;
        }
        // Screen y grows upward: the lowest edge of the strip must be at or above the highest edge
        // of any tile collected in top.
        EXPECT_GE(stripRect.yMin(), top);
        EXPECT_LE(stripRect.yMax(), static_cast<float>(size.h));
        EXPECT_FALSE(Overlap(panelRect, plusRect));
    }
    Scene().SetWindowSize(540, 960);
}

// The group tile the first pair makes wears its badge inside the tile, as a group tile does on a level: no
// tab over its edge.
TEST_F(TutorialLookTest, TheTutorialGroupTileKeepsItsBadgeInside) {
    ASSERT_TRUE(walk->CloseIntro());
    ASSERT_TRUE(walk->WaitForStep());
    ASSERT_TRUE(walk->FollowOnce());
    game::Presenter* group = nullptr;
    // The group tile appears some time after the drag, so the shown tiles are collected afresh on
    // each check until one of them has a group state.
    ASSERT_TRUE(app.Driver().RunUntil(
        [&] {
            for (auto* t : ShownTiles())
                if (t->GroupState) group = t;
            return group != nullptr;
        },
        600));
    // The tile is measured only after further time has passed, so that the merge motion does not
    // distort its rectangle.
    app.Driver().RunFor(800);
    const Rect tile = ScreenRect(group->GetSceneObject());
    ASSERT_NE(group->groupStateView, nullptr);
    // The badge and the win mark; the selection glow rings the tile on purpose.
    auto marks = [&](const SceneObject& o) {
        // A graphic belongs to the marks if it is one of the two roots or lies below one. The win
        // mark may be null and is skipped then, while the badge is dereferenced here and so was
        // asserted above. The casts give both list elements one type.
        for (const SceneObject* root : {static_cast<const SceneObject*>(&group->groupStateView->GetSceneObject()),
                                        static_cast<const SceneObject*>(group->winAnimationView)})
            if (root && (&o == root || o.IsChildOf(*root))) return true;
        return false;
    };
    // The win mark is switched on by hand so that its graphics enter the draw list and are
    // measured too; the layout run that follows places them.
    if (group->winAnimationView) group->winAnimationView->SetActive(true);
    engine::ui::LayoutRebuilder::Run(Scene());
    int drawn = 0;
    for (const auto& e : engine::ui::DrawOrder::Collect(Scene())) {
        // Only what a player could see is measured: entries that are no graphic, are fully
        // transparent or disabled, or lie outside the marks are skipped. The kind is tested first,
        // before e.graphic is used.
        if (e.kind != engine::ui::DrawEntry::Kind::Graphic || e.alpha <= 0 || !e.graphic->IsActiveAndEnabled() ||
            e.graphic->DrawColor().a <= 0 || !marks(e.graphic->GetSceneObject()))
            continue;
        ++drawn;
        const Rect r = ScreenRect(e.graphic->GetSceneObject());
        // Half a unit of tolerance absorbs rounding: a tile from x = 100 to 200 accepts graphics
        // from 99.5 to 200.5.
        EXPECT_TRUE(r.xMin() >= tile.xMin() - 0.5f && r.xMax() <= tile.xMax() + 0.5f &&
                    r.yMin() >= tile.yMin() - 0.5f && r.yMax() <= tile.yMax() + 0.5f)
            << e.graphic->GetSceneObject().GetPath();
    }
    // At least three graphics must have been measured, so the test cannot pass because the filter
    // let nothing through.
    EXPECT_GT(drawn, 2);
    if (group->winAnimationView) group->winAnimationView->SetActive(false);
}

// The end of the tutorial stops the tutorial's tweens; the win screen shown after it still moves.
TEST_F(TutorialLookTest, TheTutorialWinScreenConfettiMovesAfterTheTutorialEnds) {
    ASSERT_TRUE(walk->CloseIntro());
    ASSERT_TRUE(walk->PlayUntil([&] { return screens->IsScreenShown<keys::TutorialWinScreen>(); }));
    app.Driver().RunFor(400);
    std::vector<SceneObject*> bits;
    for (auto* t : Scene().FindObjectsOfType<engine::scene::RectTransform>()) {
        auto* parent = t->GetSceneObject().GetParent();
        // Only direct children of the confetti object count, so a nested part that merely moves
        // with its parent is not counted twice.
        if (parent && parent->GetName() == "confetti" && t->GetSceneObject().IsActiveInHierarchy())
            bits.push_back(&t->GetSceneObject());
    }
    ASSERT_FALSE(bits.empty());
    std::vector<engine::scene::Vector2> before;
    // Positions are stored in the order of bits, and the second reading below pairs them by index.
    for (auto* b : bits) before.push_back(b->GetTransform().GetAnchoredPosition());
    app.Driver().RunFor(300);
    int moved = 0;
    for (size_t i = 0; i < bits.size(); ++i) {
        const auto now = bits[i]->GetTransform().GetAnchoredPosition();
        // The shifts on both axes are added: 0.3 across and 0.3 up make 0.6 and count as moved,
        // while a drift of 0.2 on each axis does not.
        if (std::abs(now.x - before[i].x) + std::abs(now.y - before[i].y) > 0.5f) ++moved;
    }
    // Every piece has to move; one frozen piece is enough to fail.
    EXPECT_EQ(moved, static_cast<int>(bits.size()));
}

}  // namespace
}  // namespace tessaline::composition
