/*
 * Plays a returning player's level in the running game and judges the board by what is really
 * drawn: places, overlaps, draw order, colours and movement. The fixture brings the game from the
 * menu into the level, and the tests then act on the tiles through the scene's pointer. What they
 * measure comes from the frame's draw entries, filtered to visible graphics, and from object
 * rectangles turned into window pixels. Turns and fades advance as the tests run the shared app
 * driver, so a test first lets a turn settle, then runs on for the fades, or steps single frames
 * to catch a movement part-way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "app/content/screen_keys.hpp"
#include "app/states/app_state_machine.hpp"
#include "app/states/i_screen_flow.hpp"
#include "app/states/level_play_states.hpp"
#include "app/states/menu_states.hpp"
#include "composition/game_object_templates.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/ui/draw_order.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/layout_rebuilder.hpp"
#include "engine/ui/line_renderer.hpp"
#include "engine/ui/screen_point.hpp"
#include "engine/ui/text.hpp"
#include "game/core/field/field_play.hpp"
#include "game/core/field/game_field.hpp"
#include "game/core/field/game_play_field_manager.hpp"
#include "game/core/field/game_play_service.hpp"
#include "game/core/field/gameplay_layout.hpp"
#include "game/core/field/row.hpp"
#include "game/core/levels/level_loader.hpp"
#include "game/core/words/group_state.hpp"
#include "game/core/words/presenter.hpp"
#include "game/presentation/gameplay_ui.hpp"
#include "support/app/app_context_fixture.hpp"
#include "support/game/field_moves.hpp"
#include "support/game/pointer_drag.hpp"

namespace tessaline::composition {
namespace {

namespace sig = app::signals;
using engine::scene::Color;
using engine::scene::Rect;
using engine::scene::SceneObject;

// Screen rectangle (window pixels, y up) of an object's rect.
Rect ScreenRect(const SceneObject& o) {
    // The bounds start inside out, so the first corner sets all four. Going through the corners
    // instead of taking two opposite ones gives the enclosing box for a rotated object too.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const auto& c : o.GetTransform().GetWorldCorners()) {
        const auto p = engine::ui::WorldToScreen(o, c.XY());
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// The slack widens the outer rectangle on each side, against rounding: with an outer left edge at
// 0, an inner one at -0.4 passes and one at -0.6 does not.
bool Inside(const Rect& inner, const Rect& outer, float slack = 0.5f) {
    return inner.xMin() >= outer.xMin() - slack && inner.xMax() <= outer.xMax() + slack &&
           inner.yMin() >= outer.yMin() - slack && inner.yMax() <= outer.yMax() + slack;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: 0 to 10 beside
// 10 to 20 gives 10 < 10, which is false.
bool Overlap(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// Walks up the parents from the object itself, so the root counts as being under itself and its
// own graphics are included.
bool IsUnder(const SceneObject& o, const SceneObject& root) {
    for (const SceneObject* p = &o; p; p = p->GetParent())
        if (p == &root) return true;
    return false;
}

// WCAG contrast ratio of two opaque colours.
float Contrast(const Color& a, const Color& b) {
    // Undoes the sRGB curve, as luminance has to be summed from linear light; alpha plays no part.
    auto channel = [](float c) { return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); };
    auto luminance = [&](const Color& c) {
        return 0.2126f * channel(c.r) + 0.7152f * channel(c.g) + 0.0722f * channel(c.b);
    };
    const float la = luminance(a), lb = luminance(b);
    // Sorting the two luminances makes the order of the arguments irrelevant. Black on white gives
    // 1.05 / 0.05 = 21, and two equal colours give 1.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// The running game of a returning player, on the level of the save, looked at through what it draws.
class BoardLookTest : public ::testing::Test {
protected:
    // The save is written before the app starts, so the start-up finds a finished tutorial and
    // goes to the menu. A wait that runs out is a fatal failure here, and the test body is then
    // skipped.
    void SetUp() override {
        app.store->SetString("user", R"({"tutorial_finished": true, "current_level_index": 2})");
        app.withPresentation = true;
        app.Start();
        machine = app.Container().Resolve<app::states::AppStateMachine>();
        auto screens = app.Container().Resolve<app::states::IScreenFlow>();
        ASSERT_TRUE(app.Driver().RunUntil(
            [&] {
                return machine->IsCurrent<app::states::MainMenuState>() &&
                       screens->IsScreenShown<app::content::screen_keys::MainMenuScreen>();
            },
            1200));
        // These have to be resolved before the level is awaited, because Manager() reaches the
        // field through game.
        game = app.Container().Resolve<GameObjectTemplates>();
        service = app.Container().Resolve<game::IGamePlayService>();
        bus = app.Container().Resolve<engine::signals::SignalBus>();
        user = app.Container().Resolve<app::save::User>();
        machine->Enter<app::states::GameplayState>();
        auto loader = app.Container().Resolve<levels::ILevelLoader>();
        ASSERT_TRUE(app.Driver().RunUntil(
            [&] {
                // A loaded level is not enough: the tests need rows with tiles in them and the
                // gameplay screen whose parts Ui() looks up.
                return loader->HasLevelLoaded() && !Manager().CreatedRowsWithWordPresenter().empty() &&
                       screens->IsScreenShown<app::content::screen_keys::GameplayUi>();
            },
            900));
        Settle();
        // The tiles' fade-in.
        app.Driver().RunFor(1600);
    }
    // Screens still fading in when a test ends would resume after the screen service is gone.
    void TearDown() override { app.Driver().RunFor(1500); }

    engine::scene::Scene& Scene() { return app.Presentation()->Scene(); }
    game::GamePlayFieldManager& Manager() { return *game->Manager(); }
    // Waits for the turn and the level's set-up, then two frames more. It does not wait for fades,
    // which is why callers often add a RunFor. Running into the limit is not reported here; it
    // shows only in the checks that follow.
    void Settle() {
        app.Driver().RunUntil([&] { return !game->Play()->IsTurnRunning() && !Manager().IsSetupRunning(); }, 900);
        app.Driver().RunFrames(2);
    }
    // An empty list fails the test but returns from this helper only, so callers that need the
    // chain assert its size themselves.
    void Drag(const std::vector<game::Presenter*>& tiles) {
        ASSERT_FALSE(tiles.empty());
        testing::DragOverTiles(Scene(), app.Driver(), tiles);
        Settle();
    }
    // Presses on the first tile and moves over the rest without letting go.
    std::unique_ptr<engine::input::ScriptedPointer> Hold(const std::vector<game::Presenter*>& tiles) {
        // The caller owns the pointer and must keep it for as long as the chain is to be held. A
        // frame runs after each step, so the game sees the tiles one at a time instead of a single
        // jump to the last.
        auto pointer = std::make_unique<engine::input::ScriptedPointer>(engine::input::PointerInput::For(Scene()));
        for (size_t i = 0; i < tiles.size(); ++i) {
            const auto at = engine::ui::GetScreenCenter(tiles[i]->GetSceneObject());
            if (i == 0)
                pointer->Press(at);
            else
                pointer->Move(at);
            app.Driver().RunFrames(1);
        }
        return pointer;
    }
    std::vector<game::Presenter*> CorrectChain(int n) { return testing::CorrectChain(*service, Manager(), n); }
    bool InPlay(const game::Presenter* t) {
        const auto& tiles = Manager().WordPresenters();
        return std::find(tiles.begin(), tiles.end(), t) != tiles.end();
    }
    // What is drawn this frame, in draw order.
    std::vector<engine::ui::DrawEntry> Drawn() {
        // The layout is brought up to date first, so rectangles read from the result fit what is
        // shown. A graphic counts as drawn only when it is active and both the entry's alpha and
        // its own colour's alpha are above 0; a fully faded tile therefore counts as gone.
        engine::ui::LayoutRebuilder::Run(Scene());
        std::vector<engine::ui::DrawEntry> out;
        for (const auto& e : engine::ui::DrawOrder::Collect(Scene()))
            if (e.kind == engine::ui::DrawEntry::Kind::Graphic && e.alpha > 0 && e.graphic->IsActiveAndEnabled() &&
                e.graphic->DrawColor().a > 0)
                out.push_back(e);
        return out;
    }
    std::vector<const engine::ui::Graphic*> DrawnUnder(const SceneObject& root) {
        std::vector<const engine::ui::Graphic*> out;
        for (const auto& e : Drawn())
            if (IsUnder(e.graphic->GetSceneObject(), root)) out.push_back(e.graphic);
        return out;
    }
    // An object of the gameplay screen by its path under the screen.
    SceneObject& Ui(const char* path) {
        auto* screen = Scene().FindObjectOfType<game::presentation::GameplayUi>();
        SceneObject* o = screen ? screen->GetSceneObject().Find(path) : nullptr;
        // A missing path fails the test, yet a reference must still be returned, so the field
        // manager's object stands in for it. Later failures on the same path may be about that
        // object.
        EXPECT_NE(o, nullptr) << path;
        return o ? *o : Manager().GetSceneObject();
    }

    testing::AppContextFixture app;
    std::shared_ptr<app::states::AppStateMachine> machine;
    std::shared_ptr<GameObjectTemplates> game;
    std::shared_ptr<game::IGamePlayService> service;
    std::shared_ptr<engine::signals::SignalBus> bus;
    std::shared_ptr<app::save::User> user;
};

TEST_F(BoardLookTest, TilesThatLeaveTheFieldLeaveNothingDrawnBehind) {
    // A wrong pair first: its last tile wears the broken-heart mark until it leaves.
    auto wrong = testing::WrongPair(Manager());
    ASSERT_EQ(wrong.size(), 2u);
    Drag(wrong);
    app.Driver().RunFor(700);
    // Proves that the mark was drawn at all; otherwise the later checks that nothing stays behind
    // would pass without having tested it.
    ASSERT_FALSE(DrawnUnder(*wrong.back()->heartBrokenAnimation).empty());

    auto chain = CorrectChain(3);
    ASSERT_GE(chain.size(), 2u);
    std::vector<Rect> places;
    // The last tile of the chain stays and carries the merged group, so it is left out: three
    // tiles give two places. They are measured before the drag, while the tiles still stand there.
    for (size_t i = 0; i + 1 < chain.size(); ++i) places.push_back(ScreenRect(chain[i]->GetSceneObject()));
    const float tileArea = places[0].width * places[0].height;
    Drag(chain);
    app.Driver().RunFor(800);
    // Nothing tile-sized is drawn where a merged tile stood (no plate, no badge, no mark).
    for (const auto& place : places) {
        const auto centre = place.center();
        for (const auto& e : Drawn()) {
            const auto r = ScreenRect(e.graphic->GetSceneObject());
            // Large graphics such as the field's backdrop cover the place rightly, so anything
            // above four tile areas is passed over: for a tile of 100 by 40 that is above 16000
            // square pixels. The rest counts only if it covers the tile's centre.
            if (r.width * r.height > 4 * tileArea || !r.Contains(centre)) continue;
            // The background's blend strips run across the whole field.
            if (e.graphic->GetSceneObject().GetPath().find("/Background/") != std::string::npos) continue;
            ADD_FAILURE() << e.graphic->GetSceneObject().GetPath() << " is drawn where a merged tile stood";
        }
    }
    // Played to its end, every tile out of play draws nothing, its marks included.
    auto completed = std::make_shared<int>(0);
    auto sub = bus->Subscribe<sig::GameplaySignal::LevelCompleted>([completed] { ++*completed; });
    // Each turn first checks the tiles that have left, then merges a chain, or takes a new batch
    // when no chain is found. The cap of 60 turns keeps a level that makes no progress from
    // looping for ever.
    for (int turn = 0; turn < 60 && *completed == 0; ++turn) {
        for (auto* t : Manager().AllWordPresenters()) {
            if (InPlay(t) || !t->IsDisabled) continue;
            EXPECT_TRUE(DrawnUnder(t->GetSceneObject()).empty()) << t->Word << " still drawn after leaving";
        }
        auto next = CorrectChain(4);
        if (!next.empty()) {
            Drag(next);
            app.Driver().RunFor(800);
        } else if (Manager().WordsPlus() > 0) {
            testing::PlusClick(*bus, Manager(), *user, [this] { Settle(); });
            // Once the batch has faded in, every tile in play reads as its neighbours do.
            app.Driver().RunFor(1600);
            for (auto* t : Manager().WordPresenters())
                if (t->GetSceneObject().IsActiveInHierarchy() && !t->IsDisabled) {
                    EXPECT_FLOAT_EQ(t->text->color.a, 1.f) << t->Word << " after a batch";
                    EXPECT_FLOAT_EQ(t->backgroundImage->color.a, 1.f) << t->Word << " after a batch";
                }
        } else {
            // Neither a chain nor a batch is left, so the level cannot go on; without a completion
            // the count below then fails.
            break;
        }
    }
    // Exactly one: it fails when the level was never finished and also when its completion was
    // announced twice.
    EXPECT_EQ(*completed, 1);
}

TEST_F(BoardLookTest, AGroupBadgeStaysInsideItsTile) {
    auto chain = CorrectChain(2);
    ASSERT_GE(chain.size(), 2u);
    Drag(chain);
    app.Driver().RunFor(600);
    game::Presenter* group = chain.back();
    ASSERT_TRUE(group->GroupState);
    const Rect tile = ScreenRect(group->GetSceneObject());
    const auto badge = DrawnUnder(group->groupStateView->GetSceneObject());
    // An empty list would let the overlap loop below pass without comparing anything.
    ASSERT_FALSE(badge.empty());
    for (const auto* g : DrawnUnder(group->GetSceneObject()))
        EXPECT_TRUE(Inside(ScreenRect(g->GetSceneObject()), tile)) << g->GetSceneObject().GetPath();
    // Nor does it reach the tiles around it.
    for (auto* other : Manager().WordPresenters()) {
        if (other == group || !other->GetSceneObject().IsActiveInHierarchy()) continue;
        for (const auto* g : badge)
            EXPECT_FALSE(Overlap(ScreenRect(g->GetSceneObject()), ScreenRect(other->GetSceneObject())))
                << g->GetSceneObject().GetPath() << " over " << other->Word;
    }
}

TEST_F(BoardLookTest, TheFieldIsLaidOutBetweenTheMatchIndicationBandAndTheButtons) {
    const float h = static_cast<float>(Scene().GetScreen().windowHeight);
    // Layout constants are given for a height of 1920 and scaled to the window: at 960 pixels the
    // unit is 0.5, so 200 layout units become 100 pixels.
    const float unit = h / 1920.f;
    auto* field = dynamic_cast<game::BaseGameField*>(Manager().ActiveGameField());
    ASSERT_NE(field, nullptr);
    const Rect rows = ScreenRect(field->RowsParent()->GetSceneObject());
    // Screen y grows upwards, so a distance from the top is taken off the window height, while the
    // bottom one is used as it is.
    EXPECT_NEAR(rows.yMax(), h - game::GameplayLayout::FieldTop * unit, 1.f);
    EXPECT_NEAR(rows.yMin(), game::GameplayLayout::FieldBottom * unit, 1.f);
    // The screen's top bar is the band's upper edge; the buttons lie under the field.
    EXPECT_NEAR(ScreenRect(Ui("GamePlayUI/TopBar")).yMin(), h - game::GameplayLayout::TopBarHeight * unit, 1.f);
    for (const char* button : {"GamePlayUI/BottomBar/HintButton", "GamePlayUI/BottomBar/BroomButton"})
        EXPECT_LE(ScreenRect(Ui(button)).yMax(), rows.yMin()) << button;
    // The level's whole field (shown and hidden rows) sits in the middle of the area, not at its top.
    float top = -1e30f, bottom = 1e30f;
    for (auto* row : Manager().CreatedRowsWithWordPresenter()) {
        // Hidden rows take part in the centring too, so each is switched on and the layout rebuilt
        // before its rectangle is read.
        row->GetSceneObject().SetActive(true);
        engine::ui::LayoutRebuilder::ForceRebuild(Scene());
        const Rect r = ScreenRect(row->GetSceneObject());
        top = std::max(top, r.yMax());
        bottom = std::min(bottom, r.yMin());
    }
    EXPECT_LE(top, rows.yMax());
    EXPECT_GE(bottom, rows.yMin());
    // Equal margins mean centred: rows from 300 to 900 in an area from 200 to 1000 leave 100 on
    // both sides. Two pixels of difference are allowed.
    EXPECT_NEAR(rows.yMax() - top, bottom - rows.yMin(), 2.f);
}

TEST_F(BoardLookTest, TheMeterItsChipsTheScorePopupAndTheBroomNoteStayOnScreenAtPhoneSizes) {
    // The pieces that show only now and then are switched on to be measured.
    for (const char* path : {"GamePlayUI/TopBar/Combo/Bar/BigTriangle", "GamePlayUI/TopBar/Combo/Bar/SmallTriangle",
                             "GamePlayUI/TopBar/Combo/Bar/FxBig", "GamePlayUI/TopBar/Combo/Bar/Glare",
                             "GamePlayUI/TopBar/Combo/Bar/X1", "GamePlayUI/TopBar/Combo/Bar/X5"})
        Ui(path).SetActive(true);
    struct Size {
        int w, h;
    };
    for (const Size size : {Size{540, 960}, Size{720, 1280}, Size{1080, 1920}}) {
        SCOPED_TRACE(std::to_string(size.w) + "x" + std::to_string(size.h));
        // The layout has to be rebuilt after the resize, or the rectangles would still belong to
        // the previous size.
        Scene().SetWindowSize(size.w, size.h);
        engine::ui::LayoutRebuilder::ForceRebuild(Scene());
        const Rect screen{0, 0, static_cast<float>(size.w), static_cast<float>(size.h)};
        for (const char* path :
             {"GamePlayUI/TopBar/Combo", "GamePlayUI/TopBar/Score", "GamePlayUI/BottomBar/BroomButton/Description"}) {
            std::vector<SceneObject*> parts{&Ui(path)};
            // The list grows while it is walked, which gathers the whole subtree. It has to go by
            // index, as push_back may move the storage and leave iterators dangling.
            for (size_t i = 0; i < parts.size(); ++i)
                for (auto& c : parts[i]->ChildrenView()) parts.push_back(c.get());
            for (auto* part : parts) EXPECT_TRUE(Inside(ScreenRect(*part), screen)) << part->GetPath();
        }
        // The "+N" rises clear of the combo bar.
        EXPECT_FALSE(
            Overlap(ScreenRect(Ui("GamePlayUI/TopBar/Score/Popup")), ScreenRect(Ui("GamePlayUI/TopBar/Combo/Bar"))));
    }
    Scene().SetWindowSize(540, 960);
    bus->Fire(sig::ScoreComboSignals::UpdateCurrentLevelScore{40});
    for (int frame = 0; frame < 50; ++frame) {
        // The popup moves, so it is compared with the bar after every frame; a check at the end
        // alone would miss a crossing on the way.
        app.Driver().RunFrames(1);
        ASSERT_FALSE(
            Overlap(ScreenRect(Ui("GamePlayUI/TopBar/Score/Popup")), ScreenRect(Ui("GamePlayUI/TopBar/Combo/Bar"))))
            << "frame " << frame;
    }
}

TEST_F(BoardLookTest, AHeldChainShowsOneMultiplierReadableTilesAndItsLineUnderThem) {
    auto chain = CorrectChain(3);
    ASSERT_EQ(chain.size(), 3u);
    auto pointer = Hold(chain);
    app.Driver().RunFor(500);
    // One multiplier: the meter's text, nothing else in the meter reads "x...".
    int multipliers = 0;
    // Counts the visible texts that start with an x, whichever object they belong to, so a
    // leftover chip beside the meter's text would make it two.
    for (const auto* g : DrawnUnder(Ui("GamePlayUI/TopBar/Combo")))
        if (auto* t = dynamic_cast<const engine::ui::Text*>(g); t && !t->GetText().empty() && t->GetText()[0] == 'x')
            ++multipliers;
    EXPECT_EQ(multipliers, 1);
    // The selected words read well on their bubbles.
    for (auto* t : chain) {
        // The contrast below is meant for the selected look, so a tile that was never selected
        // must stop the test instead of passing in its normal colours.
        ASSERT_EQ(t->CurrentState, game::WordState::Selected) << t->Word;
        EXPECT_GE(Contrast(t->text->color, t->backgroundImage->color), 4.5f) << t->Word;
    }
    // The line is drawn before (under) every tile of the field, so it never crosses a word.
    const auto drawn = Drawn();
    // Indexes into the draw order, with -1 for not found. Only the first tile graphic is needed: a
    // line drawn before it lies under all the others. Both are asserted as found first, since a
    // missing line at -1 would pass the comparison.
    long firstTile = -1, firstLine = -1;
    for (size_t i = 0; i < drawn.size(); ++i) {
        const auto& o = drawn[i].graphic->GetSceneObject();
        if (o.GetComponentInParent<game::Presenter>() && firstTile < 0) firstTile = static_cast<long>(i);
        if (auto* l = dynamic_cast<const engine::ui::LineRenderer*>(drawn[i].graphic);
            l && l->GetPositionCount() >= 2 && firstLine < 0)
            firstLine = static_cast<long>(i);
    }
    ASSERT_GE(firstLine, 0);
    ASSERT_GE(firstTile, 0);
    EXPECT_LT(firstLine, firstTile);
    // It runs through the tiles' centres, one after the other: never a tab between their edges.
    const auto* line = dynamic_cast<const engine::ui::LineRenderer*>(drawn[static_cast<size_t>(firstLine)].graphic);
    ASSERT_GE(line->GetPositionCount(), 2);
    for (int i = 0; i < line->GetPositionCount(); ++i) {
        const auto p = line->GetPosition(i);
        // Each point is measured against its closest tile centre in the chain, so a point halfway
        // between two tiles fails.
        float nearest = 1e30f;
        for (auto* t : chain) {
            const auto c = t->GetTransform().GetPosition();
            nearest = std::min(nearest, std::hypot(p.x - c.x, p.y - c.y));
        }
        EXPECT_LT(nearest, 1.0f) << "point " << i;
    }
    pointer->Release();
    Settle();
}

TEST_F(BoardLookTest, TheTilesMoveAsTheyMergeAppearShakeAndLeave) {
    // A wrong chain shakes its tiles and reads well while it is wrong.
    auto wrong = testing::WrongPair(Manager());
    ASSERT_EQ(wrong.size(), 2u);
    // The shake moves the tile's background view, not the tile. Both positions are noted, so the
    // test can show that the view returns and the tile has not moved.
    auto& look = wrong[0]->backgroundview->GetTransform();
    const float x = look.GetAnchoredPosition().x;
    const auto place = wrong[0]->GetTransform().GetAnchoredPosition();
    // Drags without Settle(), which would run past the movement to be watched; the merge below
    // does the same.
    testing::DragOverTiles(Scene(), app.Driver(), wrong);
    float furthest = 0;
    for (int frame = 0; frame < 12; ++frame) {
        app.Driver().RunFrames(1);
        // Keeps the largest offset seen, because a shaking tile may be close to its resting place
        // in any single frame.
        furthest = std::max(furthest, std::abs(look.GetAnchoredPosition().x - x));
        if (wrong[0]->CurrentState == game::WordState::Incorrect)
            EXPECT_GE(Contrast(wrong[0]->text->color, wrong[0]->backgroundImage->color), 4.5f);
    }
    EXPECT_GT(furthest, 4.f);
    Settle();
    app.Driver().RunFor(700);
    EXPECT_FLOAT_EQ(look.GetAnchoredPosition().x, x);
    EXPECT_EQ(wrong[0]->GetTransform().GetAnchoredPosition(), place);

    // A merge pops the group's badge in while the merged words fade away.
    auto chain = CorrectChain(3);
    ASSERT_GE(chain.size(), 2u);
    testing::DragOverTiles(Scene(), app.Driver(), chain);
    // Both start at full value and keep the lowest one seen, so they drop only if a frame caught
    // the badge smaller or the word fainter.
    float badge = 1, fade = 1;
    for (int frame = 0; frame < 30; ++frame) {
        app.Driver().RunFrames(1);
        badge = std::min(badge, chain.back()->groupStateView->GetTransform().GetLocalScale().x);
        fade = std::min(fade, chain.front()->backgroundImage->color.a);
    }
    EXPECT_LT(badge, 0.95f);
    EXPECT_LT(fade, 0.5f);
    Settle();
    app.Driver().RunFor(600);
    EXPECT_FLOAT_EQ(chain.back()->groupStateView->GetTransform().GetLocalScale().x, 1.f);

    // A batch of words fades in.
    ASSERT_GT(Manager().WordsPlus(), 0);
    // The tiles already shown are remembered, so that only those the batch brings are examined for
    // fading.
    std::vector<game::Presenter*> before;
    for (auto* t : Manager().WordPresenters())
        if (t->GetSceneObject().IsActiveInHierarchy()) before.push_back(t);
    // Three frames take the place of the usual settling, so the new words are caught while still
    // faint.
    testing::PlusClick(*bus, Manager(), *user, [this] { app.Driver().RunFrames(3); });
    int fading = 0;
    for (auto* t : Manager().WordPresenters())
        if (t->GetSceneObject().IsActiveInHierarchy() && std::find(before.begin(), before.end(), t) == before.end())
            fading += t->text->color.a < 0.9f ? 1 : 0;
    EXPECT_GT(fading, 0);
    Settle();
}

}  // namespace
}  // namespace tessaline::composition
