/*
 * Places chips in rows and scrolls to one of them. UpdateScroll measures the chips, has
 * PackChipRows assign rows, fetches each row through GetRow, moves the chips into it, and then
 * sets sibling order and content height. MoveScroll takes a chip's parent as its row, so it
 * depends on an earlier UpdateScroll having placed the chip. _rowsList only grows, and a row's
 * position in it is its row index.
 */
#include "game/core/indication/indicators_scroll.hpp"

#include <cmath>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "engine/scene/template_context.hpp"
#include "engine/scene/template_instantiator.hpp"
#include "engine/ui/layout_group.hpp"
#include "engine/ui/scroll_rect.hpp"
#include "game/core/indication/chip_rows.hpp"

namespace tessaline::game::indication {

void IndicatorsScroll::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    auto object = [&](const char* key) -> engine::scene::SceneObject* {
        auto it = f.find(key);
        return it != f.end() && it->is_string() ? ctx.GetObject(it->get<std::string>()) : nullptr;
    };
    container = object("container");
    // The authored value names an object, and the component is then taken from it. Without a
    // layout group the spacing counts as 0.
    if (auto* o = object("layoutGroup")) layoutGroup = o->GetComponent<engine::ui::HorizontalOrVerticalLayoutGroup>();
    if (auto* o = object("scrollRect")) scrollRect = o->GetComponent<engine::ui::ScrollRect>();
    if (auto it = f.find("rowTemplate"); it != f.end() && it->is_object())
        rowTemplate = engine::scene::ObjectTemplate::Parse(*it, "IndicatorsRow");
}

float IndicatorsScroll::Spacing() const { return layoutGroup ? layoutGroup->spacing : 0.0f; }

// Returns the row for an index, or null when a new one is needed but the template or container is
// missing. Indices must be asked for in rising order without gaps, because a new row is appended
// and must land at its own index.
engine::scene::SceneObject* IndicatorsScroll::GetRow(int index) {
    if (index < static_cast<int>(_rowsList.size())) {
        auto* row = _rowsList[index];
        if (!row->IsActiveSelf()) row->SetActive(true);
        // Rows are fetched from 0 upwards, so moving each to the end leaves them in index order.
        row->SetAsLastSibling();
        return row;
    }
    if (!rowTemplate || !container) return nullptr;
    engine::scene::TemplateInstantiator instantiator(*_registry);
    auto& row = instantiator.Instantiate(*rowTemplate, container->GetScene(), container);
    row.SetName("Row" + std::to_string(index));
    row.SetAsLastSibling();
    auto& rect = row.GetTransform();
    // The container's width is added to the template's own x delta: -20 in a container 600 wide
    // gives 580. The y delta is kept.
    rect.SetSizeDelta({rect.GetSizeDelta().x + container->GetTransform().GetRect().width, rect.GetSizeDelta().y});
    _rowsList.push_back(&row);
    return &row;
}

void IndicatorsScroll::UpdateScroll(const std::vector<IScrollChip*>& indicators, bool onPlusClicked) {
    _categoriesIndicators = indicators;
    // Cleared before the container check, so after a call without a container no chips of the
    // previous layout are reported.
    _indicatorsByRow.clear();
    if (!container) return;
    const float spacing = Spacing();
    std::vector<float> widths;
    widths.reserve(indicators.size());
    for (auto* chip : indicators) widths.push_back(chip->GetIndicatorWidth());
    const auto rowOf = PackChipRows(widths, container->GetTransform().GetRect().width, spacing);

    int rows = 0;
    engine::scene::SceneObject* row = nullptr;
    for (size_t i = 0; i < indicators.size(); ++i) {
        // `rows` counts the rows opened so far. For rowOf 0, 0, 1 the first chip opens row 0 and
        // makes it 1, the second stays, and the third opens row 1 because 1 >= 1.
        if (!row || rowOf[i] >= rows) {
            row = GetRow(rowOf[i]);
            rows = rowOf[i] + 1;
            _indicatorsByRow[rowOf[i]];
        }
        if (!row) {
            spdlog::warn("[IndicatorsScroll] no row template; {} chips are not shown", indicators.size() - i);
            break;
        }
        auto* chip = indicators[i];
        auto& object = chip->ChipObject();
        // Must be read before SetActive below, which would make every chip look shown. After a
        // plus press only the chips that were hidden animate.
        const bool wasHidden = !object.IsActiveSelf();
        object.SetParent(row, true);
        object.SetActive(true);
        _indicatorsByRow[rowOf[i]].push_back(chip);
        if (onPlusClicked && wasHidden) chip->PlayEntryAnimation();
    }
    // Rows left over from a longer layout are hidden, not destroyed, so that GetRow can show them
    // again.
    for (int r = rows; r < static_cast<int>(_rowsList.size()); ++r) _rowsList[r]->SetActive(false);
    // Done once the chips are in their rows: a chip that was already in its row may still hold its
    // old place among the siblings.
    for (auto& [index, chips] : _indicatorsByRow)
        for (size_t i = 0; i < chips.size(); ++i) chips[i]->ChipObject().SetSiblingIndex(static_cast<int>(i));

    // The first row's height stands for all rows. With spacing 10 and height 100, three rows give
    // 110 x 3 - 10 = 320, while two give 210 and are raised to 267. With no rows the minimum
    // applies too.
    float rowHeight = 0;
    if (!_rowsList.empty()) rowHeight = _rowsList.front()->GetTransform().GetRect().height;
    auto& content = container->GetTransform();
    content.SetSizeDelta({0, ChipRowsHeight(rows, rowHeight, spacing, MinScrollHeight)});
}

void IndicatorsScroll::MoveScroll(IScrollChip& categoryIndicator) {
    if (!scrollRect || !container) return;
    auto& chip = categoryIndicator.ChipObject();
    auto* row = chip.GetParent();
    if (!row) return;
    engine::scene::SceneObject* viewportObject =
        scrollRect->viewport ? &scrollRect->viewport->GetSceneObject() : &scrollRect->GetSceneObject();
    const auto chipCorners = chip.GetTransform().GetWorldCorners();
    const auto viewCorners = viewportObject->GetTransform().GetWorldCorners();
    // World y grows upwards.
    const bool topInside = chipCorners[TopLeftCornerIndex].y <= viewCorners[TopLeftCornerIndex].y;
    const bool bottomInside = chipCorners[BottomLeftCornerIndex].y >= viewCorners[BottomLeftCornerIndex].y;
    if (topInside && bottomInside) return;
    const float height = container->GetTransform().GetRect().height;
    // Guards the division below.
    if (height <= 0) return;
    // A row at local y -150 in content 600 high gives 1 - 0.25 = 0.75. The absolute value makes
    // the sign of y irrelevant.
    scrollRect->SetVerticalNormalizedPosition(1.0f - std::fabs(row->GetTransform().GetLocalPosition().y / height));
}

}  // namespace tessaline::game::indication
