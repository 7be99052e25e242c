#pragma once
// Base of the layout groups: padding, spacing-free helpers and child placement. Children that are inactive or
// carry a LayoutElement with ignoreLayout are not laid out. A group is itself a layout element (its preferred
// size is what its children need), so groups nest and a ContentSizeFitter can size to it.
#include <vector>

#include "engine/scene/component.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/ui/layout_element.hpp"
#include "engine/ui/text.hpp"

namespace tessaline::engine::ui {

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float Horizontal() const { return left + right; }
    float Vertical() const { return top + bottom; }
};

class LayoutGroup : public scene::Component, public ILayoutElement, public ILayoutController {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    float GetMinWidth() const override { return totalMin_[0]; }
    float GetPreferredWidth() const override { return totalPreferred_[0]; }
    float GetFlexibleWidth() const override { return totalFlexible_[0]; }
    float GetMinHeight() const override { return totalMin_[1]; }
    float GetPreferredHeight() const override { return totalPreferred_[1]; }
    float GetFlexibleHeight() const override { return totalFlexible_[1]; }

    void Deserialize(const nlohmann::json& fields, const scene::TemplateContext& ctx) override;

protected:
    std::vector<scene::RectTransform*> RectChildren() const;
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    float GetAlignmentOnAxis(int axis) const;  // 0 .. 1 (0: left / top)
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    // Places a child from the parent's left (axis 0) or top (axis 1) edge; size < 0 keeps its size.
    static void SetChildAlongAxis(scene::RectTransform& child, int axis, float pos, float size = -1);
    void MarkDirty();
    void OnEnable() override { MarkDirty(); }
    void OnDisable() override { MarkDirty(); }

    float totalMin_[2] = {0, 0}, totalPreferred_[2] = {0, 0}, totalFlexible_[2] = {0, 0};
};

// Shared by the horizontal and vertical groups.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = false, childControlHeight = false;
    bool childForceExpandWidth = false, childForceExpandHeight = false;
    bool reverseArrangement = false;

    void Deserialize(const nlohmann::json& fields, const scene::TemplateContext& ctx) override;

protected:
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void GetChildSizes(scene::RectTransform& child, int axis, bool controlSize, bool forceExpand, float& min,
                       float& preferred, float& flexible) const;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0, false); }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    void CalculateLayoutInputHorizontal() override { CalcAlongAxis(0, true); }
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

// Fixed-size cells filled row by row from the upper left.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override { SetCellsAlongAxis(0); }
    void SetLayoutVertical() override { SetCellsAlongAxis(1); }
    void Deserialize(const nlohmann::json& fields, const scene::TemplateContext& ctx) override;

private:
    void SetCellsAlongAxis(int axis);
};

// Sizes its own rectangle to the min or preferred size of its layout elements.
class ContentSizeFitter : public scene::Component, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }
    void Deserialize(const nlohmann::json& fields, const scene::TemplateContext& ctx) override;

private:
    void Fit(int axis);
};

}  // namespace tessaline::engine::ui
