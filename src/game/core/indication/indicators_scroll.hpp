#pragma once
// IndicatorsScroll: the scrolling box in which the category chips stand in rows. UpdateScroll packs the
// given chips into rows that fill the content's width (PackChipRows), shows the rows it uses and hides the
// rest, and sizes the content to its rows (at least MinScrollHeight). Rows are made from the authored row
// template on demand and reused by index; they live as long as the scroll. Main loop only.
#include <map>
#include <memory>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/di/deps.hpp"
#include "engine/scene/component.hpp"
#include "engine/scene/component_registry.hpp"
#include "engine/scene/object_template.hpp"
#include "engine/scene/scene_object.hpp"

namespace tessaline::engine::ui {
class HorizontalOrVerticalLayoutGroup;
class ScrollRect;
}  // namespace tessaline::engine::ui

namespace tessaline::game::indication {

// What the rows need of a chip.
class IScrollChip {
public:
    virtual ~IScrollChip() = default;
    virtual engine::scene::SceneObject& ChipObject() = 0;
    // Width the packing counts for the chip.
    virtual float GetIndicatorWidth() const = 0;
    // A chip newly placed after a plus press: the hidden-state animation for a hidden chip, else the start one.
    virtual void PlayEntryAnimation() = 0;
};

class IndicatorsScroll : public engine::scene::Component {
public:
    static constexpr float MinScrollHeight = 267;
    static constexpr int TotalCornersCount = 4;
    static constexpr int BottomLeftCornerIndex = 0;
    static constexpr int TopLeftCornerIndex = 1;

    // Authored.
    engine::scene::SceneObject* container = nullptr;  // the scroll content that holds the rows
    std::shared_ptr<const engine::scene::ObjectTemplate> rowTemplate;
    engine::ui::HorizontalOrVerticalLayoutGroup* layoutGroup = nullptr;  // its spacing: between rows and chips
    engine::ui::ScrollRect* scrollRect = nullptr;

    using Dependencies = engine::di::Deps<engine::scene::ComponentRegistry>;
    void Inject(std::shared_ptr<engine::scene::ComponentRegistry> registry) { _registry = std::move(registry); }

    void UpdateScroll(const std::vector<IScrollChip*>& indicators, bool onPlusClicked);
    // Scrolls so that the chip's row comes into view (nothing when the chip is fully visible).
    void MoveScroll(IScrollChip& categoryIndicator);

    const std::vector<engine::scene::SceneObject*>& Rows() const { return _rowsList; }
    // Chips per row index, in placing order, from the last layout.
    const std::map<int, std::vector<IScrollChip*>>& IndicatorsByRow() const { return _indicatorsByRow; }

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

private:
    engine::scene::SceneObject* GetRow(int index);
    float Spacing() const;

    std::shared_ptr<engine::scene::ComponentRegistry> _registry;
    std::vector<engine::scene::SceneObject*> _rowsList;
    std::vector<IScrollChip*> _categoriesIndicators;
    std::map<int, std::vector<IScrollChip*>> _indicatorsByRow;
};

}  // namespace tessaline::game::indication
