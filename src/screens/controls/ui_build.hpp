#pragma once
// Small helpers for UI built in code (the ad placeholder): a rect under a parent, with an image, a text or a
// button. Coordinates are in the 1080 x 1920 reference canvas.
#include <string>

#include "engine/scene/math_types.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace tessaline::screens::ui_build {

using engine::scene::Color;
using engine::scene::Vector2;

// A child stretched over its parent.
engine::scene::SceneObject& Stretched(engine::scene::SceneObject& parent, std::string name);
// A child of the given size, its centre at anchor (0..1 of the parent) plus offset.
engine::scene::SceneObject& Placed(engine::scene::SceneObject& parent, std::string name, Vector2 anchor, Vector2 offset,
                                   Vector2 size);
engine::ui::Image& AddImage(engine::scene::SceneObject& object, Color color, float cornerRadius = 0);
engine::ui::Text& AddText(engine::scene::SceneObject& object, const std::string& text, float fontSize, Color color,
                          bool bold = false);
// A rounded button with a centred label child "label".
engine::ui::Button& AddButton(engine::scene::SceneObject& object, const std::string& label, Color fill, Color textColor,
                              float fontSize = 56);

Color Hex(const char* rgb);

}  // namespace tessaline::screens::ui_build
