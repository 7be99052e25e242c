#pragma once
// A picture of what a camera sees, taken once: the camera's scene is drawn at the camera's pixel size on a
// software surface and copied into a new texture, and a sprite covering the whole texture is handed back with
// its pivot at the bottom-left corner. Main loop only.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/sdl_draw_backend.hpp"
#include "engine/scene/math_types.hpp"

namespace tessaline::engine::ui {
class Camera;
}

namespace tessaline::engine::render {

// 8-bit ARGB pixels (0xAARRGGBB), no mipmaps; row 0 is the bottom row.
struct Texture2D {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    // x from the left, y from the bottom; 0 outside the texture.
    std::uint32_t GetPixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
};

struct Sprite {
    std::shared_ptr<const Texture2D> texture;
    scene::Rect rect;      // part of the texture, pixels from the bottom-left
    scene::Vector2 pivot;  // normalised within rect: (0, 0) is the bottom-left corner
};

// Nothing (logged) when the camera's screen has no pixels or the frame could not be drawn.
std::optional<Sprite> TakeSnapshot(ui::Camera& camera, const SdlDrawBackend::SpriteResolver& sprites = {});

}  // namespace tessaline::engine::render
