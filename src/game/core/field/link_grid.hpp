#pragma once
// A uniform grid over axis-aligned boxes, for the pair search: which boxes a straight link can reach.
// A box is listed in every cell it overlaps; a segment visits the boxes of every cell it passes through, so
// every box that contains a point of the segment is visited (each box once per query). Boxes should already
// be grown by whatever reach the caller tests with.
#include <cstdint>
#include <vector>

#include "engine/physics2d/geometry.hpp"
#include "engine/scene/math_types.hpp"

namespace tessaline::game {

class LinkGrid {
public:
    struct Box {
        float minX, minY, maxX, maxY;
    };

    // cellSize <= 0 picks one from the boxes (their mean size).
    void Build(std::vector<Box> boxes, float cellSize = 0);

    // Calls visit(boxIndex) for the boxes near the segment p-q, each once, until visit answers false; answers
    // false when it was stopped.
    template <class F>
    bool ForEachNear(engine::scene::Vector2 p, engine::scene::Vector2 q, F&& visit);

    size_t BoxCount() const { return _boxes.size(); }

private:
    int CellX(float x) const { return engine::physics2d::geometry::CellIndex(x, _originX, _cell); }
    int CellY(float y) const { return engine::physics2d::geometry::CellIndex(y, _originY, _cell); }

    std::vector<Box> _boxes;
    float _originX = 0, _originY = 0, _cell = 1;
    int _nx = 0, _ny = 0;
    std::vector<std::uint32_t> _cellStart;  // _nx * _ny + 1 offsets into _cellBoxes
    std::vector<std::uint32_t> _cellBoxes;
    std::vector<std::uint32_t> _stamp;
    std::uint32_t _query = 0;
};

template <class F>
bool LinkGrid::ForEachNear(engine::scene::Vector2 p, engine::scene::Vector2 q, F&& visit) {
    if (_nx == 0) return true;
    if (++_query == 0) {
        std::fill(_stamp.begin(), _stamp.end(), 0u);
        _query = 1;
    }
    if (p.x > q.x) std::swap(p, q);
    // Rounding margin at cell borders: a cell too many is harmless, one too few is not.
    const float eps = _cell * 1e-3f;
    const int c0 = std::max(0, CellX(p.x - eps)), c1 = std::min(_nx - 1, CellX(q.x + eps));
    const float dx = q.x - p.x;
    for (int c = c0; c <= c1; ++c) {
        float ya, yb;
        if (dx <= 0) {
            ya = p.y;
            yb = q.y;
        } else {
            const float xa = std::max(p.x, _originX + c * _cell), xb = std::min(q.x, _originX + (c + 1) * _cell);
            ya = p.y + (q.y - p.y) * ((xa - p.x) / dx);
            yb = p.y + (q.y - p.y) * ((xb - p.x) / dx);
        }
        if (ya > yb) std::swap(ya, yb);
        const int r0 = std::max(0, CellY(ya - eps)), r1 = std::min(_ny - 1, CellY(yb + eps));
        for (int r = r0; r <= r1; ++r) {
            const size_t cell = static_cast<size_t>(r) * static_cast<size_t>(_nx) + static_cast<size_t>(c);
            for (std::uint32_t k = _cellStart[cell]; k < _cellStart[cell + 1]; ++k) {
                const std::uint32_t box = _cellBoxes[k];
                if (_stamp[box] == _query) continue;
                _stamp[box] = _query;
                if (!visit(static_cast<size_t>(box))) return false;
            }
        }
    }
    return true;
}

}  // namespace tessaline::game
