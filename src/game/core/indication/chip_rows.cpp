/*
 * Assigns chips to rows greedily in one pass, then turns a row count into a box height.
 */
#include "game/core/indication/chip_rows.hpp"

#include <algorithm>

namespace tessaline::game::indication {

std::vector<int> PackChipRows(const std::vector<float>& widths, float containerWidth, float spacing) {
    std::vector<int> rows(widths.size(), 0);
    int row = 0;
    float remaining = containerWidth;
    bool rowEmpty = true;
    for (size_t i = 0; i < widths.size(); ++i) {
        // With width 100, spacing 10 and chips 40, 30, 30, the remainder goes 50, 10, -30; the
        // third chip opens row 1 and leaves 60 there.
        remaining = remaining - spacing - widths[i];
        if (remaining <= 0 && !rowEmpty) {
            ++row;
            remaining = containerWidth - spacing - widths[i];
        }
        rows[i] = row;
        rowEmpty = false;
    }
    return rows;
}

float ChipRowsHeight(int rows, float rowHeight, float spacing, float minHeight) {
    return std::max((spacing + rowHeight) * static_cast<float>(rows) - spacing, minHeight);
}

}  // namespace tessaline::game::indication
