// The combo meter and the live score of the gameplay screen.
#include <gtest/gtest.h>

#include "app/config/config_providers.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "game/presentation/combo_triangle_view.hpp"
#include "game/presentation/fill_combo_view.hpp"
#include "game/presentation/score_gameplay_view.hpp"
#include "presentation_fixture.hpp"

namespace tessaline::game::presentation {
namespace {

using app::signals::GameplaySignal;
using app::signals::ScoreComboSignals;
using engine::scene::Color;

// Builds a whole meter by code, with tables whose values tell the chain length they came from. The
// tests fire signals on the bus, let the driver's time run, then read the components back.
class ComboMeterTest : public testing::PresentationFixture {
protected:
    ComboMeterTest() {
        // Entry n holds fill 0.1 * n, daily fill 0.05 * n and multiplier n * 10. A chain of 4 must
        // read 0.4, 0.2 and x40, so a value from the wrong entry or table shows at once.
        for (int n = 1; n <= 7; ++n) {
            settings->fillValue.push_back({n, 0.1f * static_cast<float>(n)});
            settings->dailyFillValue.push_back({n, 0.05f * static_cast<float>(n)});
            settings->comboMultiplayer.push_back({n, n * 10});
        }
        settings->comboColors = {{1, Color(0, 0, 1, 1)}, {3, Color(0, 1, 0, 1)}, {6, Color(1, 1, 0, 1)}};
        // Differs from the three band colours above, so the wrong-chain test cannot pass on a
        // colour the fill already had.
        settings->incorrectColor = Color(1, 0, 0, 1);

        auto& root = Object("Combo");
        fill = &Object("Fill", &root).AddComponent<engine::ui::Image>();
        fill->fillAmount = 0;
        meter = &root.AddComponent<FillComboView>();
        meter->fillImage = {fill};
        // The five triangles are separate fields; this array lets the loop fill them in order, so
        // slots[0] is X1, matching index 0 of Shown().
        ComboTriangleView** slots[] = {&meter->comboX1Triangle, &meter->comboX2Triangle, &meter->comboX3Triangle,
                                       &meter->comboX4Triangle, &meter->comboX5Triangle};
        for (int i = 0; i < 5; ++i) {
            // Triangles start inactive: one found active later was switched on after the set-up.
            auto& t = Object("X" + std::to_string(i + 1), &root, false);
            auto& view = t.AddComponent<ComboTriangleView>();
            view.correctState = &Object("Correct", &t);
            view.incorrectState = &Object("Incorrect", &t);
            *slots[i] = &view;
        }
        meter->generalSmallTriangle = &Object("Small", &root, false).AddComponent<engine::ui::Image>();
        meter->generalBigTriangle = &Object("Big", &root, false).AddComponent<engine::ui::Image>();
        meter->comboText = &Label("Text", &root);
        meter->fillGlare = &Object("Glare", &root, false);
        meter->fxBigTriangle = &Object("Fx", &root, false);
        // The waits in the tests depend on this delay: 110 ms is just past it, while the 30 ms
        // gaps of the burst test stay inside it.
        meter->cancellationTokenDelay = 100;
        // Comes last, when the tables and fields are filled in. The daily test calls it a second
        // time to change the level type.
        meter->Initialize(settings, bus, levels::LevelType::Default);
    }

    // Sends the whole chain, not an addition to it: Chain(4) after Chain(3) means four tiles, not
    // seven.
    void Chain(int n) { bus->Fire(ScoreComboSignals::AllSelectedWords{Tiles(n)}); }
    // Reads the triangles' own active flags, X1 first. It dereferences all five pointers, so it
    // cannot be used once a test has set one to null.
    std::vector<bool> Shown() const {
        std::vector<bool> out;
        for (auto* t : {meter->comboX1Triangle, meter->comboX2Triangle, meter->comboX3Triangle, meter->comboX4Triangle,
                        meter->comboX5Triangle})
            out.push_back(t->GetSceneObject().IsActiveSelf());
        return out;
    }

    // Hides the rule fixture's member of the same name: inside this class, settings means the
    // combo tables.
    std::shared_ptr<app::content::ComboSettings> settings = std::make_shared<app::content::ComboSettings>();
    FillComboView* meter = nullptr;
    engine::ui::Image* fill = nullptr;
};

// One meter goes through all the cases without a reset, so a round also proves that the triangle
// of the round before was hidden again.
TEST_F(ComboMeterTest, AChainShowsItsMultiplierBandOnceTheFillPassesHalfItsTarget) {
    struct Case {
        int tiles;
        int triangle;  // index of the one shown
    };
    // Three tiles, for example, must give x30, a fill of 0.3 and index 1, which is X2; seven tiles
    // reach the last triangle.
    for (const Case c : {Case{1, 0}, Case{3, 1}, Case{4, 2}, Case{5, 3}, Case{7, 4}}) {
        SCOPED_TRACE(c.tiles);
        Chain(c.tiles);
        driver.RunFor(110);  // past the debounce, the fill just started
        EXPECT_EQ(meter->comboText->GetText(), "x" + std::to_string(c.tiles * 10));
        // The change from small to big lies between two and three tiles, so exactly one of the two
        // general triangles is on.
        EXPECT_EQ(meter->generalBigTriangle->GetSceneObject().IsActiveSelf(), c.tiles > 2);
        EXPECT_EQ(meter->generalSmallTriangle->GetSceneObject().IsActiveSelf(), c.tiles < 3);
        driver.RunFor(400);  // the fill has ended
        EXPECT_NEAR(fill->fillAmount, 0.1f * static_cast<float>(c.tiles), 1e-4);
        std::vector<bool> expected(5, false);
        expected[static_cast<std::size_t>(c.triangle)] = true;
        EXPECT_EQ(Shown(), expected);
    }
}

// The chains come at 0, 30 and 60 ms, each before the 100 ms delay of the previous one has run
// out, so the pending display is replaced and x40 is what remains.
TEST_F(ComboMeterTest, BurstOfChainChangesShowsOnlyTheLast) {
    Chain(2);
    driver.RunFor(30);
    Chain(3);
    driver.RunFor(30);
    Chain(4);
    driver.RunFor(600);
    EXPECT_EQ(meter->comboText->GetText(), "x40");
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true, false, false}));
}

TEST_F(ComboMeterTest, LongChainsTurnTheTextOrangeAndShowTheEffects) {
    Chain(6);
    driver.RunFor(500);
    EXPECT_EQ(meter->comboText->color, FillComboView::OrangeText);
    EXPECT_TRUE(meter->fillGlare->IsActiveSelf());
    EXPECT_TRUE(meter->fxBigTriangle->IsActiveSelf());
    // One tile fewer than the orange length: a shrinking chain has to take the white text back and
    // drop the glare.
    Chain(5);
    driver.RunFor(500);
    EXPECT_EQ(meter->comboText->color, Color::White());
    EXPECT_FALSE(meter->fillGlare->IsActiveSelf());
}

TEST_F(ComboMeterTest, WrongChainDropsThePendingDisplayFlashesAndEmptiesSlowly) {
    // This chain gets time to be shown, so there is a fill of 0.3 for the wrong chain to empty.
    Chain(3);
    driver.RunFor(500);
    Chain(4);  // pending when the chain turns out wrong
    bus->Fire(GameplaySignal::IncorrectWordSelected{});
    // No driver time has passed since the signal: the colours change inside Fire itself.
    EXPECT_EQ(fill->color, settings->incorrectColor);
    EXPECT_EQ(meter->generalBigTriangle->color, settings->incorrectColor);
    // A chain of three ends on X2, yet X1 is asked here: a triangle that is not on show loses its
    // correct look too.
    EXPECT_FALSE(meter->comboX1Triangle->correctState->IsActiveSelf());
    driver.RunFor(300);
    EXPECT_GT(fill->fillAmount, 0.0f);  // the slow empty takes 0.5 s
    EXPECT_NE(meter->comboText->GetText(), "x40");
    driver.RunFor(600);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f);
    EXPECT_FLOAT_EQ(fill->color.a, 0.0f);
    // A triangle enabled again takes its correct look.
    meter->comboX1Triangle->GetSceneObject().SetActive(true);
    EXPECT_TRUE(meter->comboX1Triangle->correctState->IsActiveSelf());
}

TEST_F(ComboMeterTest, ReleaseEmptiesTheMeter110MsLaterAndACorrectChainAtOnce) {
    Chain(3);
    driver.RunFor(500);
    bus->Fire(GameplaySignal::SelectionEnded{});
    // At 90 ms the display must still stand and at 150 ms it must be gone, which brackets the 110
    // ms wait.
    driver.RunFor(90);
    EXPECT_TRUE(meter->generalBigTriangle->GetSceneObject().IsActiveSelf());
    driver.RunFor(60);
    EXPECT_FALSE(meter->generalBigTriangle->GetSceneObject().IsActiveSelf());
    driver.RunFor(500);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f);
    // The label goes back to the resting multiplier (one tile's): the ended chain's "x30" does not stay.
    EXPECT_EQ(meter->comboText->GetText(), "x10");

    Chain(3);
    driver.RunFor(500);
    bus->Fire(GameplaySignal::AllCorrectWordsSelected{});
    // Read with no time run after the signal, unlike the release above: the triangles go at once,
    // while the fill may take the next 450 ms to empty.
    EXPECT_EQ(Shown(), std::vector<bool>(5, false));
    driver.RunFor(450);
    EXPECT_FLOAT_EQ(fill->fillAmount, 0.0f);
    EXPECT_FLOAT_EQ(fill->color.a, 0.0f);
}

TEST_F(ComboMeterTest, DailyChallengeUsesTheDailyFillTable) {
    // The same tables with another level type: four tiles now aim at 0.05 * 4 = 0.2 instead of
    // 0.4.
    meter->Initialize(settings, bus, levels::LevelType::DailyChallenge);
    Chain(4);
    driver.RunFor(600);
    EXPECT_NEAR(fill->fillAmount, 0.2f, 1e-4);
}

// With all five triangles set, three tiles light X2. With X3 null, X2 stays off as well, while the
// multiplier text is still updated.
TEST_F(ComboMeterTest, MissingTriangleLeavesTheOthersAlone) {
    meter->comboX3Triangle = nullptr;
    Chain(3);
    driver.RunFor(600);
    EXPECT_FALSE(meter->comboX2Triangle->GetSceneObject().IsActiveSelf());
    EXPECT_EQ(meter->comboText->GetText(), "x30");
}

TEST_F(ComboMeterTest, ScoreCounterShowsTheRunningScoreAndThePointsAdded) {
    user->ScoreData().SetupCurrentLevelScore(40);
    user->ScoreData().SetupCurrentBonusDailyScore(7);
    auto& root = Object("Score");
    auto& view = root.AddComponent<ScoreGameplayView>();
    view.text = &Label("Value", &root);
    view.collectionScoreText = &Label("Popup", &root);

    // The level type picks the starting score: the bonus level reads the daily bonus score of 7,
    // the default level the level score of 40.
    view.Initialize(bus, user, levels::LevelType::BonusLevel);
    EXPECT_EQ(view.text->GetText(), "7");
    view.Initialize(bus, user, levels::LevelType::Default);
    EXPECT_EQ(view.text->GetText(), "40");
    bus->Fire(ScoreComboSignals::UpdateCurrentLevelScore{100});
    EXPECT_EQ(view.text->GetText(), "100");
    // The popup shows the step from the score on display to the new total: 100 - 40 gives +60.
    EXPECT_EQ(view.collectionScoreText->GetText(), "+60");
    root.SetActive(false);
    bus->Fire(ScoreComboSignals::UpdateCurrentLevelScore{150});
    EXPECT_EQ(view.text->GetText(), "100");  // not heard while disabled
}

}  // namespace
}  // namespace tessaline::game::presentation
