#pragma once
// An authoring aid that outlines its rectangle in `color` while editing. The running game has no editor, so
// the component removes itself as soon as it comes to life and never draws.
#include "engine/scene/component.hpp"
#include "engine/scene/math_types.hpp"

namespace tessaline::engine::ui {

class RectDrawer : public scene::Component {
public:
    scene::Color color{0.25f, 0.9f, 1.f, 0.1f};

    void Deserialize(const nlohmann::json& fields, const scene::TemplateContext& ctx) override;

protected:
    void Awake() override;
};

}  // namespace tessaline::engine::ui
