#pragma once
// Orthographic camera looking down -z at its object's position. Size is half the view height in world units;
// the view fills the scene's viewport. Screen points are window pixels, origin bottom-left, y up; z is the
// depth from the camera.
#include <vector>

#include "engine/scene/component.hpp"
#include "engine/scene/math_types.hpp"

namespace tessaline::engine::scene {
class Scene;
}

namespace tessaline::engine::ui {

using scene::Vector2;
using scene::Vector3;

class Camera : public scene::Component {
public:
    float orthographicSize = 5.f;
    bool isMain = true;

    // The first active, enabled main camera in the scene (nullptr when none).
    static Camera* GetMain(scene::Scene& scene);

    float GetAspect() const;
    float GetPixelWidth() const;
    float GetPixelHeight() const;
    // World units per screen pixel.
    float WorldPerPixel() const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    scene::Matrix2D WorldToScreenMatrix() const;

    void Deserialize(const nlohmann::json& fields, const scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// The enabled cameras of a scene, in the order they were enabled (GetMain's fast path).
struct CameraRegistry {
    std::vector<Camera*> cameras;
};

}  // namespace tessaline::engine::ui
