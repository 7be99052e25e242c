#pragma once
// Event pictures are drawn as shapes: an atlas gives each sprite a colour, a corner and a symbol
// (app::content::SpriteLook). ApplySpriteLook puts one on an image, and its symbol on a label when one is
// given. Main loop only.
#include <string>

#include "app/content/event_resources.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/text.hpp"

namespace tessaline::features::events {

// Sets the sprite and its look (an atlas without a look for it keeps the image's own colour); an empty
// sprite hides the symbol.
void ApplySpriteLook(engine::ui::Image* image, engine::ui::Text* glyph, const app::content::SpriteAtlas* atlas,
                     const std::string& sprite);
// The same with the label found as the image's child named "glyph" (made when missing).
void ApplySpriteLook(engine::ui::Image& image, const app::content::SpriteAtlas* atlas, const std::string& sprite);

}  // namespace tessaline::features::events
