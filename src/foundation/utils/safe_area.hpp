#pragma once
// Screen-fitting components. The safe area of a desktop window is the whole screen (no notch, no system
// bars), so on this platform they leave layouts as authored; the arithmetic is kept for other safe areas.
#include <string_view>
#include "engine/scene/component.hpp"
#include "engine/scene/math_types.hpp"
#include "engine/scene/screen_info.hpp"

namespace tessaline::foundation::utils {

// The device's safe area in screen pixels: the whole screen here.
engine::scene::Rect SafeAreaOf(const engine::scene::ScreenInfo& screen);

// Anchors from the safe area: `top` sets the maximum anchor, `bottom` the minimum one.
void ApplySafeAreaAnchors(bool top, bool bottom, const engine::scene::Rect& safeArea, float screenWidth,
                          float screenHeight, engine::scene::Vector2& anchorMin, engine::scene::Vector2& anchorMax);

enum class Offset { Top = 0, Bottom = 1, Left = 2, Right = 3 };

// The anchored-position change for one side's inset, truncated toward zero to whole pixels. An offset outside
// 0..3 throws ArgumentOutOfRangeException.
engine::scene::Vector2 SafeAreaInset(Offset offset, const engine::scene::Rect& safeArea, float screenWidth,
                                     float screenHeight);

// Sets its object's anchors once from the safe area, when it starts.
class SafeArea : public engine::scene::Component {
public:
    bool top = false;
    bool bottom = false;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void Start() override;
};

// Moves its object's anchored position once by the safe-area inset of its side, when it starts.
class SafeAreaPosition : public engine::scene::Component {
public:
    Offset offset = Offset::Top;
    void Deserialize(const nlohmann::json& fields, const engine::scene::TemplateContext& ctx) override;

protected:
    void Start() override;
};

}  // namespace tessaline::foundation::utils

namespace tessaline::engine::scene {
class ComponentRegistry;
}

namespace tessaline::foundation::utils {
// Registers SafeArea, SafeAreaPosition and CameraConstantWidth for templates.
void RegisterScreenFitComponents(engine::scene::ComponentRegistry& registry, std::string_view installer = {});
}  // namespace tessaline::foundation::utils
