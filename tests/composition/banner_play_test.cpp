// A level played with the bottom banner shown, in the running game: the screens and the play field leave the
// strip its room (no control under it), chains dragged through the scene's pointer start on the tile pressed,
// the plus button takes its tap, also when the banner comes or goes after the field was laid out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/input/pointer_input.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/screen_point.hpp"
#include "game/core/field/game_field.hpp"
#include "game/core/field/plus_button_view.hpp"
#include "services/ads/mediation/ad_screen_host.hpp"
#include "support/composition/full_game_fixture.hpp"
#include "support/services/recording_ads_front.hpp"

namespace tessaline::composition {
namespace {

using engine::scene::Rect;
using engine::scene::SceneObject;

// Where the object's rectangle lies on screen (window pixels, y up).
Rect OnScreen(const SceneObject& o) {
    const auto& t = o.GetTransform();
    const auto r = t.GetRect();
    const auto a = engine::ui::WorldToScreen(o, t.TransformPoint(r.min()));
    const auto b = engine::ui::WorldToScreen(o, t.TransformPoint(r.max()));
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

bool Under(const SceneObject& o, const SceneObject* ancestor) {
    for (auto* p = &o; p; p = p->GetParent())
        if (p == ancestor) return true;
    return false;
}

class BannerPlayTest : public testing::FullGameFixture {
protected:
    void SetUp() override {
        // Past the banner's start level, before the event's (its in-level bubble would hold the field).
        ReturningPlayer(4);
        Start();
        host = app->Container().Resolve<services::ads::mediation::AdScreenHost>();
        ASSERT_TRUE(Driver().RunUntil([&] { return host->BannerStrip() != nullptr; }, 60 * 5));
    }
    void TearDown() override {
        host.reset();
        FullGameFixture::TearDown();
    }

    // Every shown control and tile in play lies above the strip; without the banner the field reaches lower.
    void ExpectNothingUnderTheStrip() {
        auto* strip = host->BannerStrip();
        ASSERT_NE(strip, nullptr);
        const float top = OnScreen(*strip).yMax();
        for (auto* button : Scene().FindObjectsOfType<engine::ui::Button>()) {
            const auto& o = button->GetSceneObject();
            if (Under(o, strip)) continue;
            EXPECT_GE(OnScreen(o).yMin(), top - 0.5f) << o.GetName() << " sits under the banner";
        }
        ExpectTheTilesInTheRowsArea();
        for (auto* tile : InPlay())
            if (tile->GetSceneObject().IsActiveInHierarchy())
                EXPECT_GE(OnScreen(tile->GetSceneObject()).yMin(), top - 0.5f) << tile->Word << " under the banner";
    }
    // The rows were fitted to the area they stand in now.
    void ExpectTheTilesInTheRowsArea() {
        auto* field = Manager().ActiveGameField();
        ASSERT_TRUE(field && field->RowsParent());
        const Rect area = OnScreen(field->RowsParent()->GetSceneObject());
        for (auto* tile : InPlay()) {
            if (!tile->GetSceneObject().IsActiveInHierarchy()) continue;
            const Rect r = OnScreen(tile->GetSceneObject());
            EXPECT_GE(r.yMin(), area.yMin() - 0.5f) << tile->Word << " below the rows area";
            EXPECT_LE(r.yMax(), area.yMax() + 0.5f) << tile->Word << " above the rows area";
        }
    }

    // A correct chain through the pointer joins: the press starts on the first tile, wherever the field stands.
    void ExpectAChainJoins() {
        auto correct = Record<app::signals::GameplaySignal::CorrectWordSelected>();
        const auto chain = CorrectChain(3);
        ASSERT_GE(chain.size(), 2u);
        Drag(chain);
        EXPECT_EQ(correct->size(), 1u) << "the chain from " << chain.front()->Word << " did not join";
    }

    // A tap on the plus button's centre adds its batch.
    void ExpectThePlusButtonAddsWords() {
        auto* view = game->Field()->game->GetComponentInChildren<game::field::PlusButtonView>(true);
        ASSERT_NE(view, nullptr);
        auto* button = view->addWordsButton ? view->addWordsButton : view->GetComponent<engine::ui::Button>();
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsInteractable() && !view->IsDisabled());
        const int before = Manager().WordsPlus();
        engine::input::ScriptedPointer pointer(engine::input::PointerInput::For(Scene()));
        const auto at = engine::ui::GetScreenCenter(button->GetSceneObject());
        pointer.Press(at);
        Driver().RunFrames(1);
        pointer.Release(at);
        // The plus button may open an interstitial first: closed once it can be.
        EXPECT_TRUE(Driver().RunUntil(
            [&] {
                app->Ads().CloseWhenClosable();
                return Manager().WordsPlus() < before && !app->Ads().Overlay();
            },
            60 * 10));
        Settle();
    }

    std::shared_ptr<services::ads::mediation::AdScreenHost> host;
};

TEST_F(BannerPlayTest, ALevelPlaysWithTheBannerShownAndAfterItComesOrGoesMidLevel) {
    // The field, hidden on the menu, is laid out with the room before its level is set up.
    EXPECT_GE(OnScreen(*game->Field()->game).yMin(), OnScreen(*host->BannerStrip()).yMax() - 0.5f);
    EnterLevel();
    ASSERT_GT(Manager().WordsPlus(), 0) << "the level needs a batch for the plus button";

    SCOPED_TRACE("the banner shown before the level");
    ExpectNothingUnderTheStrip();
    ExpectAChainJoins();

    // Ads removed mid-level: the strip goes at once, the field takes the room back and still plays.
    const float shownBottom = OnScreen(*game->Field()->game).yMin();
    bus->Fire<app::signals::RemoveAdsSignal>();
    EXPECT_EQ(host->BannerStrip(), nullptr);
    Driver().RunFrames(2);
    Settle();
    ASSERT_EQ(host->BannerStrip(), nullptr);
    EXPECT_LT(OnScreen(*game->Field()->game).yMin(), shownBottom);
    ExpectTheTilesInTheRowsArea();
    ExpectAChainJoins();

    // Shown again over the laid-out field (as a banner loaded late is).
    app->Ads().ShowBanner();
    ASSERT_TRUE(Driver().RunUntil([&] { return host->BannerStrip() != nullptr; }, 60 * 5));
    Driver().RunFrames(2);
    Settle();
    ExpectNothingUnderTheStrip();
    ExpectAChainJoins();
    ExpectThePlusButtonAddsWords();
    ExpectNothingUnderTheStrip();
}

}  // namespace
}  // namespace tessaline::composition
