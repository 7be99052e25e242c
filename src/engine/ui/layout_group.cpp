/*
 * Measures and places children for row, column and grid groups, and resizes an object to fit its
 * own content. For each axis, the Calculate step stores min, preferred and flexible totals in the
 * group; rows and columns later share out space from those totals, so Calculate must run first.
 * The horizontal axis must be finished before the vertical one, since a flexible grid derives its
 * row count from its final width. Groups place children through SetChildAlongAxis, which works in
 * distances from the left or top edge.
 */
#include "engine/ui/layout_group.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/scene/json_fields.hpp"
#include "engine/scene/scene.hpp"

namespace tessaline::engine::ui {

using scene::RectTransform;

namespace {
float Axis(Vector2 v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

// Called when a group is enabled or disabled, as both change the layout. Does nothing when there
// is no scene object.
void LayoutGroup::MarkDirty() {
    if (auto* o = TryGetSceneObject()) o->GetScene().MarkLayoutDirty(*o);
}

// The order of GetChildren is kept, and it decides who comes first in a row, column or grid.
std::vector<RectTransform*> LayoutGroup::RectChildren() const {
    std::vector<RectTransform*> out;
    for (auto* ch : GetSceneObject().GetChildren())
        if (ch->IsActiveSelf() && !ch->IsDestroyed() && !LayoutUtility::IgnoresLayout(*ch))
            out.push_back(&ch->GetTransform());
    return out;
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    totalMin_[axis] = min;
    totalPreferred_[axis] = preferred;
    totalFlexible_[axis] = flexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    // The anchor's number counts three per row, so the remainder is the column and the integer
    // quotient the row. Value 5 gives 2 * 0.5 = 1 on axis 0 and 1 * 0.5 = 0.5 on axis 1.
    const int a = static_cast<int>(childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.Horizontal() : padding.Vertical());
    const float available = Axis(GetTransform().GetRect().size(), axis);
    // With a width of 200, padding of 10 on each side and 100 required, the surplus is 80, and
    // centred alignment starts at 10 + 40 = 50. A negative surplus moves a centred block back
    // towards or past the edge.
    const float surplus = available - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    // The current size must be read before the anchors change, because the rectangle depends on
    // them.
    if (size < 0) size = Axis(child.GetRect().size(), axis);
    Vector2 amin = child.GetAnchorMin(), amax = child.GetAnchorMax(), ap = child.GetAnchoredPosition();
    Vector2 sd = child.GetSizeDelta();
    const Vector2 pivot = child.GetPivot();
    if (axis == 0) {
        // With both anchors on one edge, the size delta is the size itself and the anchored
        // position is the pivot's offset from that edge.
        amin.x = amax.x = 0;
        sd.x = size;
        ap.x = pos + size * pivot.x;
    } else {
        amin.y = amax.y = 1;
        sd.y = size;
        // Positions count downwards from the top while y grows upwards, hence the minus signs. At
        // pos 10, size 40 and pivot 0.5 the result is -10 - 20 = -30.
        ap.y = -pos - size * (1 - pivot.y);
    }
    child.SetAnchors(amin, amax);
    child.SetSizeDelta(sd);
    child.SetAnchoredPosition(ap);
}

void LayoutGroup::Deserialize(const nlohmann::json& f, const scene::TemplateContext&) {
    if (auto it = f.find("padding"); it != f.end()) {
        if (it->is_array() && it->size() == 4) {  // [left, right, top, bottom]
            padding = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
        } else if (it->is_number()) {
            const float p = it->get<float>();
            padding = {p, p, p, p};
        } else if (it->is_object()) {
            scene::ReadField(*it, "left", padding.left);
            scene::ReadField(*it, "right", padding.right);
            scene::ReadField(*it, "top", padding.top);
            scene::ReadField(*it, "bottom", padding.bottom);
        }
    }
    std::string s;
    if (scene::ReadField(f, "childAlignment", s)) ParseTextAnchor(s, childAlignment);
}

void HorizontalOrVerticalLayoutGroup::Deserialize(const nlohmann::json& f, const scene::TemplateContext& ctx) {
    LayoutGroup::Deserialize(f, ctx);
    scene::ReadField(f, "spacing", spacing);
    scene::ReadField(f, "childControlWidth", childControlWidth);
    scene::ReadField(f, "childControlHeight", childControlHeight);
    scene::ReadField(f, "childForceExpandWidth", childForceExpandWidth);
    scene::ReadField(f, "childForceExpandHeight", childForceExpandHeight);
    scene::ReadField(f, "reverseArrangement", reverseArrangement);
}

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform& child, int axis, bool controlSize, bool forceExpand,
                                                    float& min, float& preferred, float& flexible) const {
    // A child whose size is not controlled reports its current size as both min and preferred.
    // Force expand still raises its flexible share to at least 1, which can enlarge its cell but
    // not the child.
    if (!controlSize) {
        min = preferred = Axis(child.GetRect().size(), axis);
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    if (forceExpand) flexible = std::max(flexible, 1.f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = axis == 0 ? padding.Horizontal() : padding.Vertical();
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True when the axis runs across the stacking direction, where the largest child decides
    // instead of the sum. For a vertical group, axis 0 gives true ^ false = true and axis 1 gives
    // true ^ true = false.
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto children = RectChildren();
    for (auto* child : children) {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        }
    }
    // Each child added one spacing, but gaps exist only between children. Three children of 50
    // with spacing 10 add 180, and taking off 10 leaves 170 plus padding.
    if (!alongOtherAxis && !children.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const float size = Axis(GetTransform().GetRect().size(), axis);
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float alignmentOnAxis = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    auto children = RectChildren();
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    if (alongOtherAxis) {
        const float innerSize = size - (axis == 0 ? padding.Horizontal() : padding.Vertical());
        for (auto* child : children) {
            float min, preferred, flexible;
            GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
            // A child fills the inner size only when it is flexible; otherwise it stops at its
            // preferred size. For an inner size of 180, min 20 and preferred 100, the cell is 100,
            // or 180 with a flexible share.
            const float required = std::clamp(innerSize, min, flexible > 0 ? size : std::max(min, preferred));
            const float start = GetStartOffset(axis, required);
            if (controlSize) {
                SetChildAlongAxis(*child, axis, start, required);
            } else {
                // The child keeps its size and is aligned inside its cell: 40 in a cell of 100,
                // centred, moves by 30.
                const float offsetInCell = (required - Axis(child->GetRect().size(), axis)) * alignmentOnAxis;
                SetChildAlongAxis(*child, axis, start + offsetInCell);
            }
        }
        return;
    }
    float pos = axis == 0 ? padding.left : padding.top;
    float flexMultiplier = 0;
    // Space beyond the preferred total shifts the whole block by alignment when no child is
    // flexible, and is otherwise shared by weight: a surplus of 60 over weights 1 and 2 gives 20
    // and 40. Padding is taken off for GetStartOffset because the stored total includes it and
    // that method adds it again.
    const float surplus = size - totalPreferred_[axis];
    if (surplus > 0) {
        if (totalFlexible_[axis] == 0)
            pos = GetStartOffset(axis, totalPreferred_[axis] - (axis == 0 ? padding.Horizontal() : padding.Vertical()));
        else
            flexMultiplier = surplus / totalFlexible_[axis];
    }
    float minMaxLerp = 0;
    // Between the min and preferred totals, children grow by the same fraction; the test avoids
    // dividing by zero. For totals 100 and 200 in a size of 150 the fraction is 0.5, so a child
    // with min 40 and preferred 80 gets 60. Below the min total the fraction stays 0.
    if (totalMin_[axis] != totalPreferred_[axis])
        minMaxLerp = std::clamp((size - totalMin_[axis]) / (totalPreferred_[axis] - totalMin_[axis]), 0.f, 1.f);
    for (auto* child : children) {
        float min, preferred, flexible;
        GetChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        const float childSize = min + (preferred - min) * minMaxLerp + flexible * flexMultiplier;
        if (controlSize) {
            SetChildAlongAxis(*child, axis, pos, childSize);
        } else {
            const float offsetInCell = (childSize - Axis(child->GetRect().size(), axis)) * alignmentOnAxis;
            SetChildAlongAxis(*child, axis, pos + offsetInCell);
        }
        pos += childSize + spacing;
    }
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    const int n = static_cast<int>(RectChildren().size());
    int minColumns, preferredColumns;
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = std::max(1, constraintCount);
    } else if (constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns =
            static_cast<int>(std::ceil(n / static_cast<float>(std::max(1, constraintCount))));
    } else {
        // A flexible grid can shrink to one column but prefers a near-square shape: 7 children
        // give ceil(2.65) = 3 columns.
        minColumns = 1;
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n))));
    }
    // There is one gap fewer than columns: 3 columns of 100 with spacing 10 come to 320 plus
    // padding. With no columns there is no gap to take off.
    auto width = [&](int cols) {
        return padding.Horizontal() + (cellSize.x + spacing.x) * cols - (cols > 0 ? spacing.x : 0);
    };
    SetLayoutInputForAxis(width(minColumns), width(preferredColumns), -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int n = static_cast<int>(RectChildren().size());
    int minRows;
    if (constraint == Constraint::FixedColumnCount) {
        minRows = static_cast<int>(std::ceil(n / static_cast<float>(std::max(1, constraintCount))));
    } else if (constraint == Constraint::FixedRowCount) {
        minRows = std::max(1, constraintCount);
    } else {
        const float width = GetTransform().GetRect().width;
        // One spacing is added because the last column has no gap after it, and the 0.001 keeps an
        // exact fit from being rounded down. An inner width of 320 with cells of 100 and spacing
        // 10 gives 330.001 / 110, so 3 columns.
        const int cellCountX =
            std::max(1, static_cast<int>(std::floor((width - padding.Horizontal() + spacing.x + 0.001f) /
                                                    (cellSize.x + spacing.x))));
        minRows = static_cast<int>(std::ceil(n / static_cast<float>(cellCountX)));
    }
    const float h = padding.Vertical() + (cellSize.y + spacing.y) * minRows - (minRows > 0 ? spacing.y : 0);
    SetLayoutInputForAxis(h, h, -1, 1);
}

void GridLayoutGroup::SetCellsAlongAxis(int axis) {
    const auto children = RectChildren();
    const int n = static_cast<int>(children.size());
    // Also keeps the clamps below valid, since n is their upper bound and 1 the lower.
    if (n == 0) return;
    // Sizes are set in the horizontal pass, positions in the vertical one (when widths are final).
    if (axis == 0) {
        for (auto* c : children) {
            SetChildAlongAxis(*c, 0, 0, cellSize.x);
            SetChildAlongAxis(*c, 1, 0, cellSize.y);
        }
        return;
    }
    const Vector2 size = GetTransform().GetRect().size();
    int cellsX, cellsY;
    if (constraint == Constraint::FixedColumnCount) {
        cellsX = std::max(1, constraintCount);
        cellsY = static_cast<int>(std::ceil(n / static_cast<float>(cellsX)));
    } else if (constraint == Constraint::FixedRowCount) {
        cellsY = std::max(1, constraintCount);
        cellsX = static_cast<int>(std::ceil(n / static_cast<float>(cellsY)));
    } else {
        cellsX = std::max(1, static_cast<int>(std::floor((size.x - padding.Horizontal() + spacing.x + 0.001f) /
                                                         (cellSize.x + spacing.x))));
        cellsY = static_cast<int>(std::ceil(n / static_cast<float>(cellsX)));
    }
    // Counts are cut to the cells really used, so alignment applies to the occupied block and not
    // to empty columns or rows. Four children with 3 fixed rows give 2 columns, hence only 2 rows.
    const int actualX = std::clamp(cellsX, 1, n);
    const int actualY = std::clamp(cellsY, 1, static_cast<int>(std::ceil(n / static_cast<float>(actualX))));
    const Vector2 required{actualX * cellSize.x + (actualX - 1) * spacing.x,
                           actualY * cellSize.y + (actualY - 1) * spacing.y};
    const Vector2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
    for (int i = 0; i < n; ++i) {
        const int x = i % actualX, y = i / actualX;
        SetChildAlongAxis(*children[i], 0, start.x + (cellSize.x + spacing.x) * x, cellSize.x);
        SetChildAlongAxis(*children[i], 1, start.y + (cellSize.y + spacing.y) * y, cellSize.y);
    }
}

void GridLayoutGroup::Deserialize(const nlohmann::json& f, const scene::TemplateContext& ctx) {
    LayoutGroup::Deserialize(f, ctx);
    scene::ReadField(f, "cellSize", cellSize);
    scene::ReadField(f, "spacing", spacing);
    std::string s;
    if (scene::ReadField(f, "constraint", s))
        constraint = s == "FixedColumnCount" ? Constraint::FixedColumnCount
                     : s == "FixedRowCount"  ? Constraint::FixedRowCount
                                             : Constraint::Flexible;
    scene::ReadField(f, "constraintCount", constraintCount);
}

// The size comes from the layout elements on this same object, such as a group beside the fitter,
// so their inputs for this axis must be calculated first.
void ContentSizeFitter::Fit(int axis) {
    const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) return;
    auto& t = GetTransform();
    const float size =
        mode == FitMode::MinSize ? LayoutUtility::GetMinSize(t, axis) : LayoutUtility::GetPreferredSize(t, axis);
    t.SetSizeWithCurrentAnchors(
        axis == 0 ? scene::RectTransform::Axis::Horizontal : scene::RectTransform::Axis::Vertical, size);
}

void ContentSizeFitter::Deserialize(const nlohmann::json& f, const scene::TemplateContext&) {
    auto mode = [](const std::string& s) {
        return s == "MinSize"         ? FitMode::MinSize
               : s == "PreferredSize" ? FitMode::PreferredSize
                                      : FitMode::Unconstrained;
    };
    std::string s;
    if (scene::ReadField(f, "horizontalFit", s)) horizontalFit = mode(s);
    if (scene::ReadField(f, "verticalFit", s)) verticalFit = mode(s);
}

}  // namespace tessaline::engine::ui
