/*
 * Widens an orthographic camera's view on screens narrower than the target aspect ratio. Start
 * captures the camera's size and every update computes from that captured value, so Start must
 * have run before UpdateOrthographicSize is called.
 */
#include "foundation/utils/camera_constant_width.hpp"

#include <nlohmann/json.hpp>

#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/camera.hpp"

namespace tessaline::foundation::utils {

float ConstantWidthOrthographicSize(float size, float targetAspectRatio, float screenWidth, float screenHeight) {
    // Guards the divisions below against a screen that has no size.
    if (screenWidth <= 0 || screenHeight <= 0) return size;
    const float aspect = screenWidth / screenHeight;
    // With size 5 and target 0.5625, a 1080x2400 screen has aspect 0.45 and gets 0.5625 / 0.45 * 5
    // = 6.25.
    if (targetAspectRatio > aspect) return targetAspectRatio / aspect * size;
    return size;
}

void CameraConstantWidth::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext&) {
    if (fields.contains("targetAspectRatio") && fields["targetAspectRatio"].is_number()) {
        targetAspectRatio = fields["targetAspectRatio"].get<float>();
    } else if (fields.contains("targetAspect") && fields["targetAspect"].is_number()) {
        targetAspectRatio = fields["targetAspect"].get<float>();
    }
}

void CameraConstantWidth::Start() {
    auto* camera = GetComponent<engine::ui::Camera>();
    if (!camera) return;
    _initial_size = camera->orthographicSize;
    UpdateOrthographicSize();
}

void CameraConstantWidth::UpdateOrthographicSize() {
    auto* camera = GetComponent<engine::ui::Camera>();
    if (!camera) return;
    const auto& screen = GetSceneObject().GetScene().GetScreen();
    // Computing from the camera's current size instead would compound the growth: 5, 6.25, 7.8125
    // and so on.
    camera->orthographicSize =
        ConstantWidthOrthographicSize(_initial_size, targetAspectRatio, screen.Width(), screen.Height());
}

}  // namespace tessaline::foundation::utils
