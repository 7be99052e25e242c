/*
 * Fits UI elements to the part of the screen that is free for content. When they start, one
 * component turns the safe rectangle into fractional anchors and the other shifts its position by
 * one side's inset. The arithmetic sits in free functions that get the rectangle and screen size
 * as arguments, so it needs no scene.
 */
#include "foundation/utils/safe_area.hpp"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/exceptions.hpp"
#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"

namespace tessaline::foundation::utils {
using engine::scene::Rect;
using engine::scene::Vector2;

Rect SafeAreaOf(const engine::scene::ScreenInfo& screen) { return Rect{0, 0, screen.Width(), screen.Height()}; }

void ApplySafeAreaAnchors(bool top, bool bottom, const Rect& safeArea, float screenWidth, float screenHeight,
                          Vector2& anchorMin, Vector2& anchorMax) {
    // A screen without area would mean dividing by zero, so the caller's anchors stay as they
    // were.
    if (screenWidth <= 0 || screenHeight <= 0) return;
    // Anchors are fractions of the screen: at 1000 by 2000 with a full-width safe area from y 100
    // to 1900, top gives a maximum of (1, 0.95) and bottom a minimum of (0, 0.05). Each flag sets
    // both axes.
    if (top) anchorMax = Vector2{safeArea.xMax() / screenWidth, safeArea.yMax() / screenHeight};
    if (bottom) anchorMin = Vector2{safeArea.x / screenWidth, safeArea.y / screenHeight};
}

Vector2 SafeAreaInset(Offset offset, const Rect& safeArea, float screenWidth, float screenHeight) {
    switch (offset) {
        case Offset::Top:
            // The gap above the safe area, negated: 2000 - 1800 - 100 leaves 100, so the change is
            // (0, -100).
            return {0, -std::trunc(screenHeight - safeArea.height - safeArea.y)};
        case Offset::Bottom:
            return {0, std::trunc(safeArea.y)};
        case Offset::Left:
            return {std::trunc(safeArea.x), 0};
        case Offset::Right:
            return {-std::trunc(screenWidth - safeArea.width - safeArea.x), 0};
    }
    // Reachable from template data, since Deserialize casts the number to Offset without a range
    // check.
    throw engine::ArgumentOutOfRangeException("offset");
}

void SafeArea::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext&) {
    // A field absent from the template keeps the member's present value.
    top = fields.value("top", top);
    bottom = fields.value("bottom", bottom);
}

void SafeArea::Start() {
    const auto& screen = GetSceneObject().GetScene().GetScreen();
    auto& rect = GetTransform();
    // Read first because SetAnchors writes both anchors, while a flag that is off must leave its
    // own unchanged.
    Vector2 min = rect.GetAnchorMin();
    Vector2 max = rect.GetAnchorMax();
    ApplySafeAreaAnchors(top, bottom, SafeAreaOf(screen), screen.Width(), screen.Height(), min, max);
    rect.SetAnchors(min, max);
}

void SafeAreaPosition::Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext&) {
    offset = static_cast<Offset>(fields.value("offset", static_cast<int>(offset)));
}

void SafeAreaPosition::Start() {
    const auto& screen = GetSceneObject().GetScene().GetScreen();
    auto& rect = GetTransform();
    const Vector2 inset = SafeAreaInset(offset, SafeAreaOf(screen), screen.Width(), screen.Height());
    const Vector2 p = rect.GetAnchoredPosition();
    // Adds to the authored position, so running this twice would apply the inset twice.
    rect.SetAnchoredPosition(Vector2{p.x + inset.x, p.y + inset.y});
}

}  // namespace tessaline::foundation::utils

#include "engine/scene/component_registry.hpp"
#include "foundation/utils/camera_constant_width.hpp"

namespace tessaline::foundation::utils {
void RegisterScreenFitComponents(engine::scene::ComponentRegistry& registry, std::string_view installer) {
    registry.Register<SafeArea>(installer);
    registry.Register<SafeAreaPosition>(installer);
    registry.Register<CameraConstantWidth>(installer);
}
}  // namespace tessaline::foundation::utils
