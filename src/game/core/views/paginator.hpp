#pragma once
// Page dots: one dot per page, made from `circlePrototype` (hidden itself) when the object is created;
// Refresh colours every dot `inactive` and the dot of the first shown page `active`. Main loop only.
#include <vector>

#include "engine/scene/component.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/image.hpp"

namespace tessaline::game::views {

class Paginator : public engine::scene::Component {
public:
    engine::ui::Image* circlePrototype = nullptr;
    engine::scene::Color active{1, 1, 1, 1};
    engine::scene::Color inactive{1, 1, 1, 0.35f};
    std::vector<engine::scene::SceneObject*> pages;

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

    void Refresh();
    const std::vector<engine::ui::Image*>& Circles() const { return circles; }

protected:
    void Awake() override;
    void Start() override;

private:
    std::vector<engine::ui::Image*> circles;
};

}  // namespace tessaline::game::views
