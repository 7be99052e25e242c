#pragma once
// ComboTriangleView: one multiplier band mark of the combo meter, in its correct or incorrect look. It takes
// the correct look each time it is enabled.
#include <nlohmann/json_fwd.hpp>

#include "engine/scene/component.hpp"
#include "engine/scene/scene_object.hpp"

namespace tessaline::game::presentation {

class ComboTriangleView : public engine::scene::Component {
public:
    engine::scene::SceneObject* incorrectState = nullptr;
    engine::scene::SceneObject* correctState = nullptr;

    // true: correct look; false: incorrect look.
    void SetState(bool state);
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override { SetState(true); }
};

}  // namespace tessaline::game::presentation
