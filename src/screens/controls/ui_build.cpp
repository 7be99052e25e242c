/*
 * Builds UI objects in code. Stretched and Placed create a named child under a parent and set its
 * rectangle, the Add functions put components on an existing object, and AddButton combines both.
 * The returned references give access for further setup, not ownership.
 */
#include "screens/controls/ui_build.hpp"

#include <cstdlib>
#include <cstring>

#include "engine/scene/rect_transform.hpp"
#include "engine/scene/scene.hpp"

namespace tessaline::screens::ui_build {

engine::scene::SceneObject& Stretched(engine::scene::SceneObject& parent, std::string name) {
    auto& object = parent.GetScene().CreateObject(std::move(name), &parent);
    auto& rect = object.GetTransform();
    // Anchors on opposite corners with zero offsets make the child cover its parent and follow its
    // size.
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetOffsets({0, 0}, {0, 0});
    return object;
}

engine::scene::SceneObject& Placed(engine::scene::SceneObject& parent, std::string name, Vector2 anchor, Vector2 offset,
                                   Vector2 size) {
    auto& object = parent.GetScene().CreateObject(std::move(name), &parent);
    auto& rect = object.GetTransform();
    // With both anchors on one point the size is fixed and does not follow the parent. The centred
    // pivot makes offset the distance from that point to the child's middle.
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition(offset);
    rect.SetSizeDelta(size);
    return object;
}

engine::ui::Image& AddImage(engine::scene::SceneObject& object, Color color, float cornerRadius) {
    auto& image = object.AddComponent<engine::ui::Image>();
    image.color = color;
    image.cornerRadius = cornerRadius;
    return image;
}

engine::ui::Text& AddText(engine::scene::SceneObject& object, const std::string& text, float fontSize, Color color,
                          bool bold) {
    auto& label = object.AddComponent<engine::ui::Text>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetBold(bold);
    label.color = color;
    // Text takes no pointer hits, so a press on a button's label reaches the image behind it.
    label.raycastTarget = false;
    return label;
}

engine::ui::Button& AddButton(engine::scene::SceneObject& object, const std::string& label, Color fill, Color textColor,
                              float fontSize) {
    // The image comes first because the button tints it through targetGraphic.
    auto& image = AddImage(object, fill, 48);
    auto& button = object.AddComponent<engine::ui::Button>();
    button.targetGraphic = &image;
    button.tint = true;
    // LevelButtonLabel looks for a child of this name when no levelText is authored, so a new name
    // would break that fallback.
    AddText(Stretched(object, "label"), label, fontSize, textColor, true);
    return button;
}

Color Hex(const char* rgb) {
    if (!rgb) return {};
    if (*rgb == '#') ++rgb;
    const unsigned long v = std::strtoul(rgb, nullptr, 16);
    // Counted after the '#' is skipped. "#FF800040" has 8 digits: the shift leaves FF8000 as the
    // colour, and the low byte 0x40 gives alpha 64/255, about 0.25. "#FF8000" is opaque.
    const bool alpha = std::strlen(rgb) == 8;
    const unsigned long c = alpha ? v >> 8 : v;
    return Color(((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f,
                 alpha ? (v & 0xFF) / 255.0f : 1.0f);
}

}  // namespace tessaline::screens::ui_build
