#pragma once
// PointsBarView: the page dots of a paged popup; ActivateNextPoint moves the highlight one dot to the right.
// From the last dot, or with no dot highlighted, nothing changes.
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/component.hpp"
#include "engine/ui/image.hpp"

namespace tessaline::game::presentation {

class PointsBarView : public engine::scene::Component {
public:
    std::vector<engine::ui::Image*> points;
    engine::scene::Color defaultColor{1, 1, 1, 0.4f};
    engine::scene::Color selectedColor{1, 1, 1, 1};

    void ActivateNextPoint();
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;
};

}  // namespace tessaline::game::presentation
