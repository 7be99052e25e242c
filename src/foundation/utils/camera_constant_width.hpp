#pragma once
// Keeps the visible width of a 9:16 design on narrower screens by growing the orthographic size.
#include "engine/scene/component.hpp"

namespace tessaline::foundation::utils {

// targetAspectRatio > width / height: size x targetAspectRatio / (width / height); otherwise `size` unchanged.
float ConstantWidthOrthographicSize(float size, float targetAspectRatio, float screenWidth, float screenHeight);

class CameraConstantWidth : public engine::scene::Component {
public:
    float targetAspectRatio = 0.5625f;
    // Applies the rule to the size remembered at start, for the current screen.
    void UpdateOrthographicSize();
    // Reads "targetAspectRatio", or the older field "targetAspect".
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void Start() override;

private:
    float _initial_size = 0.0f;
};

}  // namespace tessaline::foundation::utils
