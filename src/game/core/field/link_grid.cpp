/*
 * Sorts boxes into a grid stored as two flat arrays: _cellStart gives each cell's range and
 * _cellBoxes the box indices in it. Build replaces the whole grid and has to run before
 * ForEachNear can find anything; the queries then read these arrays and mark visited boxes in
 * _stamp.
 */
#include "game/core/field/link_grid.hpp"

#include <algorithm>
#include <cmath>

namespace tessaline::game {

namespace {
constexpr int kMaxCellsPerAxis = 256;
}

void LinkGrid::Build(std::vector<Box> boxes, float cellSize) {
    _boxes = std::move(boxes);
    _nx = _ny = 0;
    _cellStart.clear();
    _cellBoxes.clear();
    _stamp.assign(_boxes.size(), 0u);
    _query = 0;
    // _nx stays 0, which ForEachNear takes as nothing to visit.
    if (_boxes.empty()) return;
    float minX = _boxes[0].minX, minY = _boxes[0].minY, maxX = _boxes[0].maxX, maxY = _boxes[0].maxY;
    double sizes = 0;
    for (const Box& b : _boxes) {
        minX = std::min(minX, b.minX);
        minY = std::min(minY, b.minY);
        maxX = std::max(maxX, b.maxX);
        maxY = std::max(maxY, b.maxY);
        sizes += (b.maxX - b.minX) + (b.maxY - b.minY);
    }
    // Mean of all widths and heights: boxes of 2x4 and 4x6 give 16 / 4 = 4.
    _cell = cellSize > 0 ? cellSize : static_cast<float>(sizes / (2.0 * static_cast<double>(_boxes.size())));
    const float span = std::max(maxX - minX, maxY - minY);
    if (!(_cell > 0) || !std::isfinite(_cell)) _cell = span > 0 ? span : 1.f;
    // Limits the number of cells: a span of 1024 forces cells of at least 4, however small the
    // boxes are.
    _cell = std::max(_cell, span / kMaxCellsPerAxis);
    _originX = minX;
    _originY = minY;
    _nx = std::clamp(CellX(maxX) + 1, 1, kMaxCellsPerAxis + 1);
    _ny = std::clamp(CellY(maxY) + 1, 1, kMaxCellsPerAxis + 1);
    const size_t cells = static_cast<size_t>(_nx) * static_cast<size_t>(_ny);
    // Two passes: count per cell, then fill (compact arrays, no list per cell).
    std::vector<std::uint32_t> count(cells + 1, 0u);
    auto each = [&](const Box& b, auto&& fn) {
        const int c0 = std::max(0, CellX(b.minX)), c1 = std::min(_nx - 1, CellX(b.maxX));
        const int r0 = std::max(0, CellY(b.minY)), r1 = std::min(_ny - 1, CellY(b.maxY));
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                fn(static_cast<size_t>(r) * static_cast<size_t>(_nx) + static_cast<size_t>(c));
    };
    // Counts sit one slot up so that the running sum yields start offsets: cells with 2, 0 and 3
    // boxes become 0, 2, 2, 5.
    for (const Box& b : _boxes) each(b, [&](size_t cell) { ++count[cell + 1]; });
    for (size_t i = 1; i <= cells; ++i) count[i] += count[i - 1];
    // Copied before the fill, which advances count as each cell's write position.
    _cellStart = count;
    _cellBoxes.resize(count[cells]);
    for (std::uint32_t i = 0; i < _boxes.size(); ++i)
        each(_boxes[i], [&](size_t cell) { _cellBoxes[count[cell]++] = i; });
}

}  // namespace tessaline::game
