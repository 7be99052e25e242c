/*
 * Maps points between world, screen and viewport space, and finds a scene's main camera. All point
 * conversions rest on WorldToScreenMatrix, which is rebuilt from the current viewport, position
 * and size on each call, so nothing needs refreshing when these change. Enabled cameras list
 * themselves in the scene's CameraRegistry, which GetMain reads first.
 */
#include "engine/ui/camera.hpp"

#include <nlohmann/json.hpp>

#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"

namespace tessaline::engine::ui {

void Camera::OnEnable() { GetSceneObject().GetScene().Extension<CameraRegistry>().cameras.push_back(this); }

void Camera::OnDisable() { std::erase(GetSceneObject().GetScene().Extension<CameraRegistry>().cameras, this); }

Camera* Camera::GetMain(scene::Scene& scene) {
    // One main camera (the usual case) needs no walk; with several, the first in hierarchy order wins.
    Camera* only = nullptr;
    int count = 0;
    for (Camera* c : scene.Extension<CameraRegistry>().cameras)
        if (c->isMain && c->IsActiveAndEnabled()) {
            only = c;
            ++count;
        }
    // Also covers no match at all, where only is still null. Registry order is enabling order, so
    // it cannot settle a tie between several.
    if (count <= 1) return only;
    for (auto* root : scene.GetRootObjects())
        for (auto* c : root->GetComponentsInChildren<Camera>())
            if (c->isMain && c->IsActiveAndEnabled()) return c;
    return nullptr;
}

float Camera::GetAspect() const { return GetSceneObject().GetScene().GetScreen().Aspect(); }
float Camera::GetPixelWidth() const { return GetSceneObject().GetScene().GetScreen().Width(); }
float Camera::GetPixelHeight() const { return GetSceneObject().GetScene().GetScreen().Height(); }
// With size 5 and a height of 1000 pixels this is 2 * 5 / 1000 = 0.01 units; a zero height gives 0
// instead of a division by zero.
float Camera::WorldPerPixel() const {
    const float h = GetPixelHeight();
    return h > 0 ? 2 * orthographicSize / h : 0;
}

scene::Matrix2D Camera::WorldToScreenMatrix() const {
    const auto& vp = GetSceneObject().GetScene().GetScreen().viewport;
    const Vector3 pos = GetTransform().GetPosition();
    // A viewport 1600 by 1000 at the origin with size 5 gives 100 pixels per unit; with the camera
    // at x = 2, world x = 3 lands at 800 + 3 * 100 - 2 * 100 = 900.
    const float ppu = orthographicSize > 0 ? vp.height / (2 * orthographicSize) : 0;
    // screen = viewport centre + (world - camera) * pixels per unit
    return {ppu, 0, 0, ppu, vp.x + vp.width / 2 - pos.x * ppu, vp.y + vp.height / 2 - pos.y * ppu};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Vector2 s = WorldToScreenMatrix().Apply(world.XY());
    return {s.x, s.y, world.z - GetTransform().GetPosition().z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Vector2 w = WorldToScreenMatrix().Inverse().Apply(screen.XY());
    // Adds back the camera z that WorldToScreenPoint subtracted, so screen.z is read as a depth
    // from the camera, not a world z.
    return {w.x, w.y, GetTransform().GetPosition().z + screen.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    const auto& vp = GetSceneObject().GetScene().GetScreen().viewport;
    const Vector3 s = WorldToScreenPoint(world);
    // Runs from 0 to 1 across the viewport: screen x 900 in one starting at 100 and 1600 wide
    // gives 0.5. An empty viewport gives 0 on that axis.
    return {vp.width > 0 ? (s.x - vp.x) / vp.width : 0, vp.height > 0 ? (s.y - vp.y) / vp.height : 0, s.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 v) const {
    const auto& vp = GetSceneObject().GetScene().GetScreen().viewport;
    return ScreenToWorldPoint({vp.x + v.x * vp.width, vp.y + v.y * vp.height, v.z});
}

void Camera::Deserialize(const nlohmann::json& f, const scene::TemplateContext&) {
    // Absent fields keep their present values.
    orthographicSize = f.value("orthographicSize", orthographicSize);
    isMain = f.value("isMain", isMain);
}

}  // namespace tessaline::engine::ui
