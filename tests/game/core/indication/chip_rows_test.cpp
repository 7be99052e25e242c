/*
 * Checks how chips are divided into rows and how the scroll puts that division into the scene.
 * PackChipRows gives each chip a row index and ChipRowsHeight turns a row count into a content
 * height. IndicatorsScroll uses both results: it moves the chips under row objects, reuses rows
 * from earlier updates and sizes the container.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/component_registry.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/engine_components.hpp"
#include "engine/ui/layout_group.hpp"
#include "game/core/indication/chip_rows.hpp"
#include "game/core/indication/indicators_scroll.hpp"

namespace tessaline::game::indication {
namespace {

TEST(ChipRowsTest, ChipsFillARowWhileTheWidthLeftStaysAboveZero) {
    struct Case {
        const char* name;
        std::vector<float> widths;
        float container, spacing;
        std::vector<int> rows;
    };
    // Each chip uses its width plus the spacing, and it stays in the row only if something is left
    // over. In the second case 600 - 300 - 300 = 0, so the second chip opens a new row. A row
    // takes at least one chip whatever its width, so a too-wide first chip leaves no empty row
    // before it and a zero-wide container still gets through the list.
    const Case cases[] = {
        {"two fit, the third opens row 2", {200, 200, 200}, 600, 10, {0, 0, 1}},
        {"exactly used up is not above zero", {290, 290, 100}, 600, 10, {0, 1, 1}},
        {"no chips", {}, 600, 10, {}},
        {"a chip wider than the row takes a row of its own", {100, 900, 100}, 600, 10, {0, 1, 2}},
        {"a first chip wider than the row", {900, 100, 100}, 600, 10, {0, 1, 1}},
        {"every chip too wide", {700, 700, 700}, 600, 10, {0, 1, 2}},
        {"a zero-wide container still ends", {10, 10}, 0, 10, {0, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(PackChipRows(c.widths, c.container, c.spacing), c.rows) << c.name;
}

TEST(ChipRowsTest, TheBoxHeightCoversItsRowsAndHasAFloor) {
    EXPECT_FLOAT_EQ(ChipRowsHeight(1, 30, 10, IndicatorsScroll::MinScrollHeight), 267);
    // 12 rows of 30 with 11 gaps of 10 make 360 + 110 = 470. One row, or none, is far below the
    // minimum of 267, which is then used.
    EXPECT_FLOAT_EQ(ChipRowsHeight(12, 30, 10, IndicatorsScroll::MinScrollHeight), 470);
    EXPECT_FLOAT_EQ(ChipRowsHeight(0, 30, 10, IndicatorsScroll::MinScrollHeight), 267);
}

// A chip with a fixed width that counts its entry animations. The scene owns the object; the chip
// only points to it.
class FakeChip : public IScrollChip {
public:
    FakeChip(engine::scene::SceneObject& object, float width) : object(&object), width(width) {}
    engine::scene::SceneObject& ChipObject() override { return *object; }
    float GetIndicatorWidth() const override { return width; }
    void PlayEntryAnimation() override { ++entries; }
    engine::scene::SceneObject* object;
    float width;
    int entries = 0;
};

// A scroll whose content is 600 wide with rows 30 high and 10 apart.
class IndicatorsScrollTest : public ::testing::Test {
protected:
    IndicatorsScrollTest() {
        engine::ui::RegisterEngineComponents(*registry);
        auto& root = scene.CreateObject("Scroll");
        root.GetTransform().SetSizeDelta({600, 300});
        auto& content = scene.CreateObject("Content");
        content.SetParent(&root);
        content.GetTransform().SetSizeDelta({600, 0});
        auto& layout = content.AddComponent<engine::ui::VerticalLayoutGroup>();
        layout.spacing = 10;
        scroll = &root.AddComponent<IndicatorsScroll>();
        scroll->Inject(registry);
        scroll->container = &content;
        scroll->layoutGroup = &layout;
        // The row height of 30 comes from this template and the gap of 10 from the layout group;
        // the expected content heights rest on both.
        scroll->rowTemplate = engine::scene::ObjectTemplate::Parse(
            nlohmann::json{{"name", "Row"}, {"rect", {{"sizeDelta", {0, 30}}}}}, "Row");
        pool = &scene.CreateObject("Pool");
    }
    // Chips start inactive under the pool, so the scroll has to both move and show them. They are
    // held by unique_ptr, so the returned pointers stay valid when `chips` grows in a later call.
    std::vector<IScrollChip*> Chips(const std::vector<float>& widths) {
        std::vector<IScrollChip*> out;
        for (float w : widths) {
            auto& o = scene.CreateObject("Chip");
            o.SetParent(pool);
            o.SetActive(false);
            chips.push_back(std::make_unique<FakeChip>(o, w));
            out.push_back(chips.back().get());
        }
        return out;
    }
    std::vector<size_t> RowSizes() {
        std::vector<size_t> out;
        for (const auto& [row, placed] : scroll->IndicatorsByRow()) out.push_back(placed.size());
        return out;
    }
    // Surplus rows stay in Rows() and are only switched off, so the size of that list does not
    // tell how many are shown.
    int ShownRows() {
        int n = 0;
        for (auto* row : scroll->Rows()) n += row->IsActiveSelf() ? 1 : 0;
        return n;
    }

    std::shared_ptr<engine::scene::ComponentRegistry> registry = std::make_shared<engine::scene::ComponentRegistry>();
    engine::scene::Scene scene;
    IndicatorsScroll* scroll = nullptr;
    engine::scene::SceneObject* pool = nullptr;
    std::vector<std::unique_ptr<FakeChip>> chips;
};

TEST_F(IndicatorsScrollTest, ChipsStandInRowsInOrderAndSurplusRowsHide) {
    // Two chips use 2 * 210 = 420 of 600 and a third would need 630, so it opens row 2. The 900
    // and the 50 then get a row each.
    auto list = Chips({200, 200, 200, 900, 50});
    scroll->UpdateScroll(list, false);
    // The too-wide chip takes a row of its own, and the chip after it the next one.
    EXPECT_EQ(RowSizes(), (std::vector<size_t>{2, 1, 1, 1}));
    ASSERT_EQ(scroll->Rows().size(), 4u);
    for (size_t i = 0; i < list.size(); ++i) EXPECT_TRUE(list[i]->ChipObject().IsActiveSelf()) << i;
    EXPECT_EQ(list[1]->ChipObject().GetParent(), scroll->Rows()[0]);
    EXPECT_EQ(list[1]->ChipObject().GetSiblingIndex(), 1);
    EXPECT_EQ(list[3]->ChipObject().GetParent(), scroll->Rows()[2]);
    // Four rows need only 4 * 30 + 3 * 10 = 150, so the minimum height applies.
    EXPECT_FLOAT_EQ(scroll->container->GetTransform().GetSizeDelta().y, 267);

    // Fewer chips: the rows are reused and the surplus hidden.
    scroll->UpdateScroll({list[0]}, false);
    EXPECT_EQ(scroll->Rows().size(), 4u);
    EXPECT_EQ(ShownRows(), 1);
    // Without the plus flag no entry is played, even for chips that were hidden before the first
    // update.
    for (auto& c : chips) EXPECT_EQ(c->entries, 0);
}

TEST_F(IndicatorsScrollTest, AfterAPlusPressOnlyChipsThatWereHiddenPlayTheirEntry) {
    auto list = Chips({100, 100, 100});
    // Shows the first chip in advance. In the second update only the other two come from hidden,
    // so that state has to be read before the chips are switched on.
    scroll->UpdateScroll({list[0]}, false);
    scroll->UpdateScroll(list, true);
    EXPECT_EQ(chips[0]->entries, 0);
    EXPECT_EQ(chips[1]->entries, 1);
    EXPECT_EQ(chips[2]->entries, 1);
}

TEST_F(IndicatorsScrollTest, TwelveRowsSizeTheContentToThem) {
    // 590 + 10 uses up the 600 exactly, which leaves no room for a second chip and gives 12 rows.
    scroll->UpdateScroll(Chips(std::vector<float>(12, 590)), false);
    EXPECT_EQ(scroll->Rows().size(), 12u);
    EXPECT_FLOAT_EQ(scroll->container->GetTransform().GetSizeDelta().y, 470);
}

}  // namespace
}  // namespace tessaline::game::indication
