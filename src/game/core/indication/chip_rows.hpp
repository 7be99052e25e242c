#pragma once
// Packing category chips into rows that fill a width, as the indicator scroll lays them out.
#include <vector>

namespace tessaline::game::indication {

// The row of each chip, for chips of the given widths in order. A row takes chips while the width minus one
// spacing and the width of each chip placed so far stays above 0; the chip that brings it to 0 or below opens
// the next row. A row always takes its first chip, so a chip too wide for any row gets a row of its own and
// the packing ends.
std::vector<int> PackChipRows(const std::vector<float>& widths, float containerWidth, float spacing);

// Height of the box that holds `rows` rows: (spacing + rowHeight) x rows - spacing, at least minHeight.
float ChipRowsHeight(int rows, float rowHeight, float spacing, float minHeight);

}  // namespace tessaline::game::indication
