#pragma once
// A root of UI drawing. A root canvas sizes and places its object from the screen: the reference resolution
// (1080 x 1920 portrait) is scaled to the scene's viewport (match 0 = width, 1 = height). In Overlay mode
// world units are screen pixels; in Camera mode the canvas fills the camera's view, so world units are the
// camera's. A nested canvas with overrideSorting draws in its own sorting order; otherwise it draws with its parent.
#include <vector>

#include "engine/scene/component.hpp"
#include "engine/scene/math_types.hpp"

namespace tessaline::engine::scene {
class Scene;
}

namespace tessaline::engine::ui {

using scene::Vector2;
using scene::Vector3;
class Camera;

class Canvas : public scene::Component {
public:
    enum class RenderMode { Overlay, Camera };

    RenderMode renderMode = RenderMode::Overlay;
    Vector2 referenceResolution{1080, 1920};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;
    bool overrideSorting = false;
    float planeDistance = 10.f;
    scene::ObjectPtr<Camera> worldCamera;  // Camera mode; the main camera when unset

    bool IsRootCanvas() const;
    Canvas* GetRootCanvas();
    float GetScaleFactor() const;
    Camera* GetCamera() const;
    // World -> screen (window pixels, y up) of everything under this canvas.
    scene::Matrix2D WorldToScreen() const;
    // Places a root canvas from the current screen (no-op for nested canvases). Run by the layout pass.
    void ApplyScreen();

    void Deserialize(const nlohmann::json& fields, const scene::TemplateContext& ctx) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

// The canvases of a scene that are enabled and active (from OnEnable to OnDisable), in the order they came:
// the layout pass places the root canvases from it instead of searching the scene. A scene extension.
struct CanvasRegistry {
    std::vector<scene::ObjectPtr<Canvas>> canvases;
    static CanvasRegistry& For(scene::Scene& scene);
};

}  // namespace tessaline::engine::ui
