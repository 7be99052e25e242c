#pragma once
// Places child rectangles left to right in rows, wrapping when the next child would overflow the available
// width (group width minus horizontal padding), like words in a paragraph; full rows can be justified.
#include <vector>

#include "engine/scene/math_types.hpp"
#include "engine/ui/layout_group.hpp"

namespace tessaline::game {

struct FlowItemPlacement {
    float x = 0;  // from the group's left edge
    float y = 0;  // from the group's top edge
};

struct FlowLayoutSettings {
    float availableWidth = 0;
    engine::scene::Vector2 spacing{0, 0};
    float maxHorizontalSpacing = 0;
    bool justify = false;
    bool upperCentre = false;
    float paddingLeft = 0, paddingTop = 0;
};

// Placement of items of the given sizes; the returned height is the lowest item's bottom edge from the top.
std::vector<FlowItemPlacement> FlowLayoutPlace(const std::vector<engine::scene::Vector2>& sizes,
                                               const FlowLayoutSettings& settings, float* contentBottom = nullptr);

class FlowLayoutGroup : public engine::ui::LayoutGroup {
public:
    engine::scene::Vector2 spacing{0, 0};
    float maxHorizontalSpacing = 0;
    bool justify = false;

    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(); }
    void SetLayoutVertical() override { SetCellsAlongAxis(); }
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

private:
    FlowLayoutSettings Settings() const;
    void SetCellsAlongAxis();
};

}  // namespace tessaline::game
