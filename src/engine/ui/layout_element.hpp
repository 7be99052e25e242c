#pragma once
// Layout inputs and controllers. The layout pass asks every ILayoutElement for its sizes bottom-up, then lets
// every ILayoutController place its children top-down; horizontally first, then vertically (heights may
// depend on widths). A value < 0 means "not given".
#include "engine/scene/component.hpp"
#include "engine/scene/rect_transform.hpp"

namespace tessaline::engine::ui {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float GetMinWidth() const { return -1; }
    virtual float GetPreferredWidth() const { return -1; }
    virtual float GetFlexibleWidth() const { return -1; }
    virtual float GetMinHeight() const { return -1; }
    virtual float GetPreferredHeight() const { return -1; }
    virtual float GetFlexibleHeight() const { return -1; }
    virtual int GetLayoutPriority() const { return 0; }
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// A controller of its own size (content size fitter); runs before the other controllers on the same object.
class ILayoutSelfController : public ILayoutController {};

inline ILayoutElement* AsLayoutElement(const scene::Component& c) { return c.CachedCast<ILayoutElement, 0>(); }
inline ILayoutController* AsLayoutController(const scene::Component& c) { return c.CachedCast<ILayoutController, 1>(); }
inline bool IsLayoutSelfController(const scene::Component& c) {
    return c.CachedCast<ILayoutSelfController, 2>() != nullptr;
}

// Overrides the sizes of its object for the parent's layout group, or takes it out of the layout.
class LayoutElement : public scene::Component, public ILayoutElement {
public:
    bool ignoreLayout = false;
    float minWidth = -1, minHeight = -1, preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
    int layoutPriority = 1;

    float GetMinWidth() const override { return minWidth; }
    float GetPreferredWidth() const override { return preferredWidth; }
    float GetFlexibleWidth() const override { return flexibleWidth; }
    float GetMinHeight() const override { return minHeight; }
    float GetPreferredHeight() const override { return preferredHeight; }
    float GetFlexibleHeight() const override { return flexibleHeight; }
    int GetLayoutPriority() const override { return layoutPriority; }
    void Deserialize(const nlohmann::json& fields, const scene::TemplateContext& ctx) override;
};

// Combined sizes of an object's active, enabled layout elements: the highest priority that gives a value
// wins, the largest value within it. Preferred is never below min.
struct LayoutUtility {
    static float GetMinSize(const scene::RectTransform& rect, int axis);
    static float GetPreferredSize(const scene::RectTransform& rect, int axis);
    static float GetFlexibleSize(const scene::RectTransform& rect, int axis);
    static bool IgnoresLayout(const scene::SceneObject& o);
};

}  // namespace tessaline::engine::ui
