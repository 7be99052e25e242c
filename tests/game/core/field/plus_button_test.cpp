/*
 * Checks when another batch of words may be added to the field and when the interstitial gate
 * opens. The service measures the free height from the row counts, remembers the result and sends
 * it to the view together with the number of batches left. In these numbers a row is 100 high, or
 * as high as the template given to the auto tester, and holds 4 words. The gate is separate and
 * depends only on the clock and its interval.
 */
#include <gtest/gtest.h>

#include "app/config/config_providers.hpp"
#include "game/core/field/plus_button_service.hpp"
#include "game/core/score/rules_fixture.hpp"

namespace tessaline::game::field {
namespace {

using app::signals::PlusButtonSignal;
using app::signals::TutorialSignals;
using platform::time::TimeSpan;

class PlusButtonServiceTest : public rules_testing::RulesFixture {
protected:
    PlusButtonServiceTest() {
        level = LoadDefault();
        level->wordsPerPlus = 8;
        views = &Record<PlusButtonSignal::PlusButtonUpdateView>();
        steps = &Record<TutorialSignals::StepCompleted>();
    }
    // FieldRows takes all rows before active rows, the other way round from this helper. Leaving
    // out `all` makes the two counts equal.
    static FieldRows Rows(float height, int active, int all = -1) { return {height, all < 0 ? active : all, active}; }

    PlusButtonService service{bus, user};
    levels::LevelInfoPtr level;
    std::vector<PlusButtonSignal::PlusButtonUpdateView>* views = nullptr;
    std::vector<TutorialSignals::StepCompleted>* steps = nullptr;
};

TEST_F(PlusButtonServiceTest, RoomRuleComparesFreeHeightWithTheBatchRows) {
    struct Case {
        float height;
        int activeRows;
        int wordsPerPlus;
        bool room;
        float free, needed;
    };
    // Free height is height - active * 100 - active * 20, and the need is 100 for each whole group
    // of 4 words. For {680, 4, 8}: 680 - 400 - 80 = 200 free, and 8 / 4 = 2 rows need 200. In the
    // last case nothing is needed, yet -20 is still below 0, so there is no room.
    const Case cases[] = {
        {900, 7, 8, false, 60, 200},                               // 900 - 700 - 140
        {900, 5, 8, true, 300, 200}, {680, 4, 8, true, 200, 200},  // equal counts as room
        {900, 5, 6, true, 300, 100},                               // 6 words need one row
        {0, 0, 3, true, 0, 0},                                     // fewer than a row: needs nothing
        {100, 1, 3, false, -20, 0},
    };
    for (const auto& c : cases) {
        level->wordsPerPlus = c.wordsPerPlus;
        // Two extra inactive rows are passed in, so a measurement that used all rows would give a
        // different free height.
        EXPECT_EQ(service.IsEnoughSpaceOnTheField(level.get(), Rows(c.height, c.activeRows, c.activeRows + 2), 20),
                  c.room)
            << c.height << "/" << c.activeRows;
        EXPECT_EQ(service.IsEnabledPlusButton(), c.room);
        EXPECT_FLOAT_EQ(service.Size(), c.free);
        EXPECT_FLOAT_EQ(service.SizeOnPlus(), c.needed);
    }
    // Without a level nothing is measured.
    EXPECT_FALSE(service.IsEnoughSpaceOnTheField(nullptr, Rows(5000, 0), 20));
    // -20 is left over from the last case in the table; measuring this field would have given
    // 5000.
    EXPECT_FLOAT_EQ(service.Size(), -20);
}

TEST_F(PlusButtonServiceTest, ViewUpdateCarriesRoomAndBatchesLeft) {
    EXPECT_TRUE(service.UpdatedFieldSizeAndView(level.get(), Rows(680, 4), 2, 20));  // exactly enough
    // 900 - 700 - 140 = 60 is less than the 200 needed, so the state is false although one batch
    // is left.
    service.OnWordsConnected(level.get(), Rows(900, 7), 1, 20);
    service.OnPlusButtonClick(level.get(), Rows(900, 5), 0, 20);
    ASSERT_EQ(views->size(), 3u);
    EXPECT_TRUE((*views)[0].State);
    EXPECT_EQ((*views)[0].PlusCount, 2);
    EXPECT_FALSE((*views)[1].State);
    EXPECT_EQ((*views)[1].PlusCount, 1);
    EXPECT_FALSE((*views)[2].State);  // room, but no batch left
    EXPECT_EQ((*views)[2].PlusCount, 0);
    EXPECT_TRUE(steps->empty());
}

TEST_F(PlusButtonServiceTest, TutorialClickCompletesAStepAndConnectionsChangeNothing) {
    // This measurement finds no room. The later fields with one active row would have 900 - 100 -
    // 20 = 780 free, so a new measurement would turn the result to true.
    service.UpdatedFieldSizeAndView(level.get(), Rows(900, 7), 1, 20);
    user->SetIsTutorialFromSettings(true);
    views->clear();
    service.OnPlusButtonClick(level.get(), Rows(900, 1), 1, 20);
    service.OnWordsConnected(level.get(), Rows(900, 1), 1, 20);
    EXPECT_EQ(steps->size(), 1u);
    EXPECT_TRUE(views->empty());
    EXPECT_FALSE(service.IsEnabledPlusButton());  // the measurement was not retaken
}

// A missing level or template height gives no room, while a field without rows has room even at
// height 10. Otherwise all 5 rows count, not the 2 active ones: 440 + 170 = 610 just fits and 609
// does not.
TEST_F(PlusButtonServiceTest, AutoTesterRoomUsesTheRowTemplateHeight) {
    EXPECT_FALSE(service.IsPossibleAddWordsAutoTest(nullptr, Rows(900, 1), 80.f));
    EXPECT_FALSE(service.IsPossibleAddWordsAutoTest(level.get(), Rows(900, 1), std::nullopt));
    EXPECT_TRUE(service.IsPossibleAddWordsAutoTest(level.get(), Rows(10, 0, 0), 80.f));
    // 5 rows of 80 with 10 between: 440 used; 8 words need 2 rows: 170.
    EXPECT_TRUE(service.IsPossibleAddWordsAutoTest(level.get(), Rows(610, 2, 5), 80.f));
    EXPECT_FALSE(service.IsPossibleAddWordsAutoTest(level.get(), Rows(609, 2, 5), 80.f));
    EXPECT_FLOAT_EQ(service.SizeOnPlus(), 170);
}

// The gate is asked at 0, 30, 59.5 and 91 seconds of clock time. The first answer is ready without
// a wait, and the refusals do not restart the interval, or the last 31.5 seconds would be too few.
TEST_F(PlusButtonServiceTest, InterstitialIsReadyOncePerInterval) {
    Live().general_settings.plus_button_interstitial_interval = 60;
    PlusButtonInterstitialTickableService gate(std::make_shared<app::config::GeneralSettingsConfigProvider>(settings),
                                               clock);
    EXPECT_TRUE(gate.IsReady());
    clock->Advance(TimeSpan::FromSeconds(30));
    EXPECT_FALSE(gate.IsReady());
    clock->Advance(TimeSpan::FromSeconds(29.5));  // 59.5 s: not yet a whole minute
    EXPECT_FALSE(gate.IsReady());
    clock->Advance(TimeSpan::FromSeconds(31.5));  // 61 s after the first answer
    EXPECT_TRUE(gate.IsReady());
    // A ready answer restarts the interval.
    clock->Advance(TimeSpan::FromSeconds(59));
    // This is 150 seconds after the start but only 59 after the last ready answer, so a refusal
    // here shows that the interval is counted from that answer.
    EXPECT_FALSE(gate.IsReady());
}

}  // namespace
}  // namespace tessaline::game::field
