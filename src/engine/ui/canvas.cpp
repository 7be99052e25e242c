/*
 * Sizes and places a root canvas so that its rectangle covers the viewport, while layout inside it
 * stays in reference units. ApplyScreen derives a scale from the viewport, divides the size by it
 * and multiplies it back through the local scale; in camera mode it also converts pixels to world
 * units. It runs on enabling and must run again after the viewport or camera changes, as the
 * results are stored in the transform. Nested canvases are left alone and follow their root's
 * render mode when mapping to the screen.
 */
#include "engine/ui/canvas.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/scene/json_fields.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/template_context.hpp"
#include "engine/ui/camera.hpp"

namespace tessaline::engine::ui {

bool Canvas::IsRootCanvas() const {
    // Disabled canvases among the ancestors do not count, so a canvas under one still acts as a
    // root.
    for (auto* p = GetSceneObject().GetParent(); p; p = p->GetParent())
        if (auto* c = p->GetComponentCached<Canvas, 6>(); c && c->IsEnabled()) return false;
    return true;
}

Canvas* Canvas::GetRootCanvas() {
    Canvas* root = this;
    // Walks all the way up and keeps the last enabled canvas found, which is the topmost.
    for (auto* p = GetSceneObject().GetParent(); p; p = p->GetParent())
        if (auto* c = p->GetComponentCached<Canvas, 6>(); c && c->IsEnabled()) root = c;
    return root;
}

float Canvas::GetScaleFactor() const {
    const auto& vp = GetSceneObject().GetScene().GetScreen().viewport;
    // Keeps the logarithms and the divisions in ApplyScreen away from zero or negative sizes.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || vp.width <= 0 || vp.height <= 0) return 1;
    const float lw = std::log2(vp.width / referenceResolution.x);
    const float lh = std::log2(vp.height / referenceResolution.y);
    const float m = std::clamp(matchWidthOrHeight, 0.f, 1.f);
    // Blending logarithms makes opposite ratios cancel: a viewport twice as wide and half as high
    // as the reference gives 1 and -1, so a match of 0.5 yields 2^0 = 1, where averaging the
    // ratios would give 1.25. A match of 0 follows the width (2), and 1 the height (0.5).
    return std::exp2(lw + (lh - lw) * m);
}

Camera* Canvas::GetCamera() const {
    if (renderMode != RenderMode::Camera) return nullptr;
    if (Camera* c = worldCamera.Get()) return c;
    return Camera::GetMain(GetSceneObject().GetScene());
}

scene::Matrix2D Canvas::WorldToScreen() const {
    const Canvas* root = this;
    for (auto* p = GetSceneObject().GetParent(); p; p = p->GetParent())
        if (auto* c = p->GetComponentCached<Canvas, 6>(); c && c->IsEnabled()) root = c;
    // The root's mode decides, whatever this canvas has set itself.
    if (root->renderMode == RenderMode::Camera)
        if (Camera* cam = root->GetCamera()) return cam->WorldToScreenMatrix();
    return {};
}

void Canvas::ApplyScreen() {
    if (!IsRootCanvas()) return;
    auto& scene = GetSceneObject().GetScene();
    const auto& vp = scene.GetScreen().viewport;
    const float scale = GetScaleFactor();
    auto& t = GetTransform();
    t.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    t.SetPivot({0.5f, 0.5f});
    t.SetLocalRotationZ(0);
    // For a 2000 by 1000 viewport at scale 2 the rectangle is 1000 by 500 units, which the local
    // scale brings back to full size.
    t.SetSizeDelta({vp.width / scale, vp.height / scale});
    Camera* cam = GetCamera();
    // Camera mode without any camera found takes the overlay placement below.
    if (renderMode == RenderMode::Camera && cam) {
        const Vector3 cp = cam->GetTransform().GetPosition();
        // Scale 2 at 0.01 world units per pixel gives 0.02, so 1000 canvas units span 20 world
        // units, the same as 2000 pixels.
        const float s = scale * cam->WorldPerPixel();
        t.SetLocalScale({s, s, s});
        t.SetPosition({cp.x, cp.y, cp.z + planeDistance});
    } else {
        t.SetLocalScale({scale, scale, scale});
        const Vector2 c = vp.center();
        // In overlay placement one world unit equals one pixel, so the position is the viewport
        // centre in pixels.
        t.SetPosition({c.x, c.y, 0});
    }
}

void Canvas::OnEnable() {
    CanvasRegistry::For(GetSceneObject().GetScene()).canvases.emplace_back(this);
    ApplyScreen();
}

void Canvas::OnDisable() {
    auto& list = CanvasRegistry::For(GetSceneObject().GetScene()).canvases;
    // Expired handles are removed along with this canvas.
    std::erase_if(list, [this](const scene::ObjectPtr<Canvas>& c) { return !c || c.Get() == this; });
}

CanvasRegistry& CanvasRegistry::For(scene::Scene& scene) { return scene.Extension<CanvasRegistry>(); }

void Canvas::Deserialize(const nlohmann::json& f, const scene::TemplateContext& ctx) {
    // Any value other than "Camera" selects Overlay; a missing field leaves the mode unchanged.
    if (f.contains("renderMode")) renderMode = f["renderMode"] == "Camera" ? RenderMode::Camera : RenderMode::Overlay;
    scene::ReadField(f, "referenceResolution", referenceResolution);
    matchWidthOrHeight = f.value("matchWidthOrHeight", matchWidthOrHeight);
    sortingOrder = f.value("sortingOrder", sortingOrder);
    overrideSorting = f.value("overrideSorting", overrideSorting);
    planeDistance = f.value("planeDistance", planeDistance);
    if (f.contains("worldCamera")) worldCamera = ctx.GetComponent<Camera>(f["worldCamera"].get<std::string>());
}

}  // namespace tessaline::engine::ui
