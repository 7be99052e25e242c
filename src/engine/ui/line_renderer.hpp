#pragma once
// A polyline with a width and a colour that go linearly from start to end. Points are world positions
// (useWorldSpace) or local to the object. Not a pointer target.
#include <vector>

#include "engine/ui/graphic.hpp"

namespace tessaline::engine::ui {

class LineRenderer : public Graphic {
public:
    LineRenderer() { raycastTarget = false; }

    bool useWorldSpace = true;
    float startWidth = 0.08f, endWidth = 0.08f;  // world (or local) units
    Color startColor{1, 1, 1, 1}, endColor{1, 1, 1, 1};

    int GetPositionCount() const { return static_cast<int>(positions_.size()); }
    void SetPositionCount(int count) { positions_.resize(static_cast<size_t>(std::max(0, count))); }
    Vector3 GetPosition(int index) const { return positions_.at(static_cast<size_t>(index)); }
    void SetPosition(int index, Vector3 p) { positions_.at(static_cast<size_t>(index)) = p; }
    void SetPositions(std::vector<Vector3> points) { positions_ = std::move(points); }
    const std::vector<Vector3>& GetPositions() const { return positions_; }
    void SetWidth(float w) { startWidth = endWidth = w; }
    void SetColor(Color c) { startColor = endColor = c; }

    void Draw(render::DrawList& list, const DrawContext& ctx) const override;
    bool Raycast(Vector2, const Matrix2D&) const override { return false; }
    void Deserialize(const nlohmann::json& fields, const scene::TemplateContext& ctx) override;

private:
    std::vector<Vector3> positions_;
};

}  // namespace tessaline::engine::ui
