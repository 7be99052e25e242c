// Lives, the no-more-groups hint, the field canvas fades, the page dots and the score table.
#include <gtest/gtest.h>

#include "app/config/config_providers.hpp"
#include "app/signals/feature_signals.hpp"
#include "app/signals/gameplay_signals.hpp"
#include "engine/anim/animation_component.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/template_context.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/engine_components.hpp"
#include "game/core/field/lives.hpp"
#include "game/presentation/gameplay_canvas.hpp"
#include "game/presentation/hint_no_more_groups_view.hpp"
#include "game/presentation/lifes_view.hpp"
#include "game/presentation/points_bar_view.hpp"
#include "game/presentation/score_table_views.hpp"
#include "presentation_fixture.hpp"

namespace tessaline::game::presentation {
namespace {

using app::signals::GameplaySignal;
using engine::scene::Color;

// Adds a component registry to the fixture, which the lives test needs to build hearts from a
// template.
class SmallViewsTest : public testing::PresentationFixture {
protected:
    SmallViewsTest() {
        engine::ui::RegisterEngineComponents(*registry);
        // The heart template names its component by text, so this type has to be registered before
        // a heart is made from it.
        registry->Register<LifeView>();
    }
    std::shared_ptr<engine::scene::ComponentRegistry> registry = std::make_shared<engine::scene::ComponentRegistry>();
};

// The number of hearts comes from the allowance of the level kind and the number of full ones from
// the lives left. Hearts are made when the object is enabled and gone once it is disabled.
TEST_F(SmallViewsTest, HeartsFollowTheLevelKindsAllowanceAndTheLivesLeft) {
    // The two allowances differ, so hearts counted from the wrong settings would give a row of the
    // wrong length.
    Live().daily_levels_settings.lifes = 3;
    Live().general_settings.life_count = 5;
    auto general = std::make_shared<app::config::GeneralSettingsConfigProvider>(settings);
    auto bonus = std::make_shared<app::config::BonusLevelsSettingsConfigProvider>(settings);
    auto daily = std::make_shared<app::config::DailySettingsConfigProvider>(settings);
    auto lifes = std::make_shared<field::Lifes>(bus, user, general, bonus, daily);

    // Starts inactive, so the view is not enabled before its template and dependencies are in
    // place.
    auto& root = Object("Lifes", nullptr, false);
    auto& view = root.AddComponent<LifesView>();
    // The enableState and disableState texts refer to the two children by name, so they must match
    // the names in the children list.
    view.lifeView = engine::scene::ObjectTemplate::ParseText(
        R"({"name":"Heart","components":[{"type":"LifeView","enableState":"Full","disableState":"Empty"}],
            "children":[{"name":"Full"},{"name":"Empty"}]})",
        "Heart");
    view.Inject(LifesView::Dependencies{lifes, general, bonus, daily, loader, registry});
    const auto full = [&] {
        std::vector<bool> out;
        for (auto* h : view.Hearts()) out.push_back(h->IsFull());
        return out;
    };

    LoadOfType(levels::LevelType::DailyChallenge);
    // GrantLifes takes a change, not a total. Adding 1 minus the current count gives exactly one
    // life, whatever the level load left.
    lifes->GrantLifes(1 - lifes->Count().Value());
    root.SetActive(true);
    EXPECT_EQ(full(), (std::vector<bool>{true, false, false}));
    lifes->GrantLifes(-1);
    EXPECT_EQ(full(), (std::vector<bool>{false, false, false}));

    // The row is switched off around the level change, because the new allowance is picked up on
    // enabling: three daily hearts become five.
    root.SetActive(false);
    EXPECT_TRUE(view.Hearts().empty());
    LoadDefault();
    lifes->GrantLifes(2 - lifes->Count().Value());
    root.SetActive(true);
    EXPECT_EQ(full(), (std::vector<bool>{true, true, false, false, false}));
    // The object stays enabled this time: a change in the lives fills the next heart without a
    // rebuild.
    lifes->GrantLifes(1);
    EXPECT_EQ(full(), (std::vector<bool>{true, true, true, false, false}));

    root.SetActive(false);
    Live().general_settings.life_count = -2;  // a broken allowance makes no hearts
    root.SetActive(true);
    EXPECT_TRUE(view.Hearts().empty());
}

TEST_F(SmallViewsTest, HidingTheNoMoreGroupsHintAlwaysTellsTheButtonsAndPlaysOnlyWhenVisible) {
    auto& root = Object("Hint");
    auto& view = root.AddComponent<HintNoMoreGroupsView>();
    view.canvasGroup = &root.AddComponent<engine::ui::CanvasGroup>();
    auto& anim = root.AddComponent<engine::anim::AnimationComponent>();
    // Both clips last 250 ms, so the 400 ms wait further down sees Show through to an alpha of 1.
    anim.Deserialize(nlohmann::json::parse(R"({"clips":[
        {"name":"Show","tracks":[{"property":"alpha","to":1,"duration":0.25}]},
        {"name":"Hide","tracks":[{"property":"alpha","to":0,"duration":0.25}]}]})"),
                     engine::scene::TemplateContext(root));
    view.animation = &anim;
    auto& hidden = Record<app::signals::BoosterSignal::NoMoreGroupsHintHide>();

    // An alpha of 0 makes the hint count as hidden: the hide signal still goes out, but no clip is
    // played.
    view.canvasGroup->alpha = 0;
    view.SetState(*bus, false);
    EXPECT_EQ(hidden.size(), 1u);
    EXPECT_FALSE(anim.IsPlaying());
    view.SetState(*bus, true);
    EXPECT_TRUE(anim.Player().IsPlaying("Show"));
    driver.RunFor(400);
    view.SetState(*bus, false);
    // The recorded list keeps growing through the test: one signal per hide, and none from the
    // show in between.
    EXPECT_EQ(hidden.size(), 2u);
    EXPECT_TRUE(anim.Player().IsPlaying("Hide"));
}

// Covers the whole cycle twice: the canvas is off until a level loads, on while it fades, and off
// again after the fade out.
TEST_F(SmallViewsTest, FieldCanvasFadesInOnLoadAndOutOnUnloadAlsoAfterAGlobalTweenKill) {
    // Created inactive so that the bus is injected before the view is enabled for the first time.
    auto& root = Object("Canvas", nullptr, false);
    auto& canvas = root.AddComponent<engine::ui::Canvas>();
    auto& group = root.AddComponent<engine::ui::CanvasGroup>();
    auto& view = root.AddComponent<GameplayCanvas>();
    view.Inject(bus);
    root.SetActive(true);
    driver.RunFrames(1);
    EXPECT_FALSE(canvas.IsEnabled());

    // The second round begins after the global kill at the end of the first, so it fails if the
    // view relies on a tween that the kill has ended.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        bus->Fire(GameplaySignal::LevelLoaded{});
        // The canvas is on as soon as the signal has fired, before any fade time has run;
        // otherwise the fade could not be seen.
        EXPECT_TRUE(canvas.IsEnabled());
        driver.RunFor(120);
        // At 120 ms the alpha must lie strictly between 0 and 1, which proves a gradual fade and
        // not a jump; at 320 ms it has arrived.
        EXPECT_GT(group.alpha, 0.0f);
        EXPECT_LT(group.alpha, 1.0f);
        driver.RunFor(200);
        EXPECT_FLOAT_EQ(group.alpha, 1.0f);
        bus->Fire(GameplaySignal::LevelUnloaded{});
        driver.RunFor(320);
        EXPECT_FLOAT_EQ(group.alpha, 0.0f);
        EXPECT_FALSE(canvas.IsEnabled());
        engine::tween::TweenManager::Current().KillAll();  // as a skipped tutorial does
    }
}

TEST_F(SmallViewsTest, PageDotsMoveRightAndStayAtTheLastOrWithoutAHighlight) {
    auto& root = Object("Dots");
    auto& bar = root.AddComponent<PointsBarView>();
    for (int i = 0; i < 3; ++i) bar.points.push_back(&Object("Dot", &root).AddComponent<engine::ui::Image>());
    // Turns the dots into flags by comparing colours, so the expected lists read as positions.
    const auto colors = [&] {
        std::vector<bool> selected;
        for (auto* p : bar.points) selected.push_back(p->color == bar.selectedColor);
        return selected;
    };
    for (auto* p : bar.points) p->color = bar.defaultColor;
    // No dot has the selected colour yet, so there is no place to move on from and nothing is lit.
    bar.ActivateNextPoint();
    EXPECT_EQ(colors(), (std::vector<bool>{false, false, false}));
    // The test sets the position just by painting the middle dot. The bar moves on from there, so
    // it takes its place from the colours.
    bar.points[1]->color = bar.selectedColor;
    bar.ActivateNextPoint();
    EXPECT_EQ(colors(), (std::vector<bool>{false, false, true}));
    // The highlight is already on the last dot: it neither wraps round to the first nor goes out.
    bar.ActivateNextPoint();
    EXPECT_EQ(colors(), (std::vector<bool>{false, false, true}));
}

// Gives fixed scores in place of the real service. The values differ between the current score,
// the month and all time, so a row filled from the wrong one of these is noticed.
class FakeScores : public app::ports::score::IScoreService {
public:
    void Initialize() override {}
    app::save::ScoreData& ScoreData() override { return data; }
    int ScoreValue() override { return 120; }
    int ComboMultiplier() override { return 1; }
    // The flag decides whether the row shows its record label. It is true for today and the week,
    // and false for the month and all time, whose 300 and 900 lie above the current 120.
    app::ports::score::ScoreViewData TodayScore() override { return {true, 120}; }
    app::ports::score::ScoreViewData WeeklyScore() override { return {true, 120}; }
    app::ports::score::ScoreViewData MonthlyScore() override { return {false, 300}; }
    app::ports::score::ScoreViewData AllTimeScore() override { return {false, 900}; }
    app::save::ScoreData data;
};

TEST_F(SmallViewsTest, ScoreTableFillsTheYourScoreLineAndThePeriodRowsWithTheirRecordLabels) {
    auto& root = Object("Table");
    auto& table = root.AddComponent<ScoreView>();
    // Builds a row with its label switched off, so a label found active later was turned on by the
    // table.
    auto row = [&](const char* name) {
        auto& o = Object(name, &root);
        auto& r = o.AddComponent<ScoreRowView>();
        r.value = &Label("Value", &o);
        r.label = &Object("New", &o, false);
        return &r;
    };
    table.todayScore = row("Today");
    table.weeklyScore = row("Week");
    table.monthlyScore = row("Month");
    table.allTimeScore = row("All");
    auto& your = Object("Your", &root).AddComponent<YourScoreView>();
    // This line is built like the rows, its label off at the start, but its text holds a caption
    // as well as the number, so the test searches for 120 instead of comparing the whole text.
    your.yourScore = &Label("Text", &your.GetSceneObject());
    your.labelView = &Object("New", &your.GetSceneObject(), false);
    table.yourScoreView = &your;

    table.Initialize(std::make_shared<FakeScores>());
    driver.RunFrames(2);
    EXPECT_EQ(table.todayScore->value->GetText(), "120");
    EXPECT_EQ(table.allTimeScore->value->GetText(), "900");
    EXPECT_TRUE(table.todayScore->label->IsActiveSelf());
    EXPECT_TRUE(table.weeklyScore->label->IsActiveSelf());
    EXPECT_FALSE(table.monthlyScore->label->IsActiveSelf());
    EXPECT_FALSE(table.allTimeScore->label->IsActiveSelf());
    // The label lookup has no localisation tables here: the key stands in and the number still reads.
    EXPECT_NE(your.yourScore->GetText().find("120"), std::string::npos);
    EXPECT_TRUE(your.labelView->IsActiveSelf());
}

}  // namespace
}  // namespace tessaline::game::presentation
