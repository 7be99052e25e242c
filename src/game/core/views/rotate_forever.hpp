#pragma once
// A spinner: from Start, an endless linear tween turns the rectangle a full turn about z at |speed| degrees
// per second, clockwise (to -360) for a positive speed; nothing for 0. The tween dies with the object.
#include "engine/scene/component.hpp"
#include "engine/tween/tween.hpp"

namespace tessaline::game::views {

class RotateForever : public engine::scene::Component {
public:
    float speed = 30;  // degrees per second

    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;
    const engine::tween::TweenPtr& Spin() const { return _spin; }

protected:
    void Start() override;

private:
    engine::tween::TweenPtr _spin;
};

}  // namespace tessaline::game::views
