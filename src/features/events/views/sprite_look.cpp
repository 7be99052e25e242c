/*
 * Turns an atlas entry into colour, corner and symbol on UI parts. The overload taking an image
 * reference finds or builds the "glyph" label and hands over to the pointer overload, which does
 * the styling and accepts a null image, label or atlas.
 */
#include "features/events/views/sprite_look.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/scene/json_fields.hpp"
#include "engine/scene/scene_object.hpp"
#include "screens/controls/ui_build.hpp"

namespace tessaline::features::events {

void ApplySpriteLook(engine::ui::Image* image, engine::ui::Text* glyph, const app::content::SpriteAtlas* atlas,
                     const std::string& sprite) {
    // A null look stands for a missing atlas, an empty name or an unknown sprite; all three take
    // the same path below.
    const app::content::SpriteLook* look = atlas && !sprite.empty() ? atlas->GetLook(sprite) : nullptr;
    if (image) {
        image->sprite = sprite;
        if (look) {
            engine::scene::Color color;
            if (engine::scene::ParseColor(nlohmann::json(look->color), color)) image->color = color;
            const auto size = image->GetSceneObject().GetTransform().GetRect();
            // The look's corner is a fraction of the shorter side, held to 0..0.5: 0.25 on an 80
            // by 120 image gives a radius of 20.
            image->cornerRadius = std::clamp(look->cornerRadius, 0.f, 0.5f) * std::min(size.width, size.height);
        }
    }
    if (!glyph) return;
    glyph->GetSceneObject().SetActive(look && !look->glyph.empty());
    if (!look) return;
    glyph->SetText(look->glyph);
    if (image) {
        // A longer symbol gets a smaller size so that it stays on its shape.
        std::size_t chars = 0;
        // Counts UTF-8 characters, not bytes, by skipping continuation bytes (10xxxxxx).
        for (unsigned char ch : look->glyph) chars += (ch & 0xC0) != 0x80 ? 1 : 0;
        const auto size = image->GetSceneObject().GetTransform().GetRect();
        // On a 100 by 100 image one character gets min(50, 150) = 50 and five get min(50, 30) =
        // 30. The inner max avoids dividing by zero for an empty symbol, and the size never drops
        // below 10.
        glyph->SetFontSize(std::max(
            std::min(size.height * 0.5f, size.width * 1.5f / static_cast<float>(std::max<std::size_t>(chars, 1))),
            10.f));
    }
    engine::scene::Color color = engine::scene::Color::White();
    if (!look->glyphColor.empty()) engine::scene::ParseColor(nlohmann::json(look->glyphColor), color);
    glyph->color = color;
}

void ApplySpriteLook(engine::ui::Image& image, const app::content::SpriteAtlas* atlas, const std::string& sprite) {
    auto& object = image.GetSceneObject();
    engine::ui::Text* glyph = nullptr;
    if (auto* child = object.Find("glyph")) glyph = child->GetComponent<engine::ui::Text>();
    if (!glyph) {
        auto& child = screens::ui_build::Stretched(object, "glyph");
        const auto size = object.GetTransform().GetRect();
        // This size matters only until a look is applied, which computes its own from the symbol's
        // length.
        glyph = &screens::ui_build::AddText(child, "", std::max(std::min(size.width, size.height) * 0.45f, 12.f),
                                            engine::scene::Color::White(), true);
        // The symbol lies over the image, so it must not take the pointer hits meant for what is
        // beneath it.
        glyph->raycastTarget = false;
    }
    ApplySpriteLook(&image, glyph, atlas, sprite);
}

}  // namespace tessaline::features::events
