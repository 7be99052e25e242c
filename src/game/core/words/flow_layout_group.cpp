/*
 * Breaks a list of item sizes into rows and gives each item a top-left position, without changing
 * any size. FlowLayoutPlace is a pure function over sizes and settings; the group feeds it the
 * current child rectangles twice over, once to report its height and once to move the children.
 * Both uses build the settings the same way, so the reported height matches the placement as long
 * as sizes and width stay the same between them.
 */
#include "game/core/words/flow_layout_group.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/scene/json_fields.hpp"
#include "engine/scene/rect_transform.hpp"

namespace tessaline::game {

using engine::scene::Vector2;

std::vector<FlowItemPlacement> FlowLayoutPlace(const std::vector<Vector2>& sizes, const FlowLayoutSettings& s,
                                               float* contentBottom) {
    std::vector<FlowItemPlacement> out(sizes.size());
    float rowY = s.paddingTop;
    float bottom = 0;
    auto arrange = [&](size_t a, size_t b, float rowWidth) {
        // Centring works inside the padded width, then shifts by the left padding: width 100, row
        // 60 and padding 5 start at 50 - 30 + 5 = 25.
        float x = s.upperCentre ? s.availableWidth / 2 - rowWidth / 2 + s.paddingLeft : s.paddingLeft;
        float height = 0;
        for (size_t i = a; i <= b; ++i) {
            out[i].x = x;
            x += sizes[i].x + s.spacing.x;
            height = std::max(height, sizes[i].y);
        }
        for (size_t i = a; i <= b; ++i) out[i].y = rowY;
        // The bottom leaves out the spacing after the last row. With top padding 5, row heights 20
        // and 30 and spacing 4, the rows start at 5 and 29 and the bottom is 59.
        bottom = std::max(bottom, rowY + height);
        rowY += height + s.spacing.y;
    };
    auto arrangeJustified = [&](size_t a, size_t b) {
        float sum = 0, height = 0;
        for (size_t i = a; i <= b; ++i) {
            sum += sizes[i].x;
            height = std::max(height, sizes[i].y);
        }
        for (size_t i = a; i <= b; ++i) out[i].y = rowY;
        bottom = std::max(bottom, rowY + height);
        rowY += height + s.spacing.y;
        if (a == b) {
            out[a].x = s.paddingLeft;
            return;
        }
        float x = s.paddingLeft;
        // The gap replaces the normal spacing, because sum holds item widths only: two items of 40
        // in a width of 100 get a gap of 20. Dividing by b - a needs at least two items, hence the
        // early return above.
        const float gap = (s.availableWidth - sum) / static_cast<float>(b - a);
        for (size_t i = a; i <= b; ++i) {
            out[i].x = x;
            x += gap + sizes[i].x;
        }
    };
    auto place = [&](size_t a, size_t b, float rowWidth) {
        if (!s.justify) return arrange(a, b, rowWidth);
        const float spare = s.availableWidth - rowWidth;
        // One item: no gap to share; it goes plain when there is spare width, else at the left padding.
        if (a == b) return spare > 0 ? arrange(a, b, rowWidth) : arrangeJustified(a, b);
        // rowWidth already includes the spacing, so the limit applies to the extra width per gap,
        // not to the whole gap. A row that would be stretched further, often a short last one,
        // keeps its plain spacing.
        if (spare / static_cast<float>(b - a) > s.maxHorizontalSpacing) return arrange(a, b, rowWidth);
        arrangeJustified(a, b);
    };
    size_t rowStart = 0;
    float rowWidth = 0;
    for (size_t i = 0; i < sizes.size(); ++i) {
        const float w = sizes[i].x;
        const float candidate = w + rowWidth + (rowWidth != 0 ? s.spacing.x : 0);
        // The first item is accepted whatever its width, so an oversized one gets a row to itself
        // and i - 1 below is never taken at i = 0. With width 100 and spacing 10, items 40, 40, 30
        // give candidates 40, 90 and 130, so the third wraps.
        if (rowWidth == 0 || candidate <= s.availableWidth) {
            rowWidth = candidate;
        } else {
            place(rowStart, i - 1, rowWidth);
            rowStart = i;
            rowWidth = w;
        }
        if (i + 1 == sizes.size()) place(rowStart, i, rowWidth);
    }
    if (contentBottom) *contentBottom = bottom;
    return out;
}

FlowLayoutSettings FlowLayoutGroup::Settings() const {
    FlowLayoutSettings s;
    s.availableWidth = GetTransform().GetRect().width - padding.Horizontal();
    s.spacing = spacing;
    s.maxHorizontalSpacing = maxHorizontalSpacing;
    s.justify = justify;
    s.upperCentre = childAlignment == engine::ui::TextAnchor::UpperCenter;
    s.paddingLeft = padding.left;
    s.paddingTop = padding.top;
    return s;
}

void FlowLayoutGroup::SetCellsAlongAxis() {
    const auto children = RectChildren();
    std::vector<Vector2> sizes;
    for (auto* c : children) sizes.push_back(c->GetRect().size());
    const auto placed = FlowLayoutPlace(sizes, Settings());
    // Placements come back in the order of the children, one for each, so the same index serves
    // both lists. Each layout pass sets both axes.
    for (size_t i = 0; i < children.size(); ++i) {
        SetChildAlongAxis(*children[i], 0, placed[i].x);
        SetChildAlongAxis(*children[i], 1, placed[i].y);
    }
}

void FlowLayoutGroup::CalculateLayoutInputVertical() {
    const auto children = RectChildren();
    std::vector<Vector2> sizes;
    for (auto* c : children) sizes.push_back(c->GetRect().size());
    float bottom = 0;
    FlowLayoutPlace(sizes, Settings(), &bottom);
    // With no children the bottom is 0, so the top padding does not count and the height is the
    // bottom padding alone.
    const float h = bottom + padding.bottom;
    SetLayoutInputForAxis(h, h, h, 1);
}

void FlowLayoutGroup::Deserialize(const nlohmann::json& f, const engine::scene::TemplateContext& ctx) {
    LayoutGroup::Deserialize(f, ctx);
    engine::scene::ReadField(f, "spacing", spacing);
    engine::scene::ReadField(f, "maxHorizontalSpacing", maxHorizontalSpacing);
    engine::scene::ReadField(f, "justify", justify);
}

}  // namespace tessaline::game
