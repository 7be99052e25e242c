/*
 * Renders the camera's scene to an SDL surface, then repacks its pixels into a shared texture with
 * the rows reversed and wraps that in a full-size sprite. The surface lives only until the copy is
 * done; the sprite then shares ownership of the texture.
 */
#include "engine/render/camera_snapshot.hpp"

#include <SDL2/SDL.h>
#include <spdlog/spdlog.h>

#include "engine/render/screenshot.hpp"
#include "engine/scene/scene.hpp"
#include "engine/scene/scene_object.hpp"
#include "engine/ui/camera.hpp"

namespace tessaline::engine::render {

std::optional<Sprite> TakeSnapshot(ui::Camera& camera, const SdlDrawBackend::SpriteResolver& sprites) {
    // The cast drops fractions, so a size of 0.5 pixels becomes 0 and is refused below.
    const int width = static_cast<int>(camera.GetPixelWidth());
    const int height = static_cast<int>(camera.GetPixelHeight());
    if (width <= 0 || height <= 0) {
        spdlog::error("snapshot of camera {}: its screen is {}x{}", camera.GetSceneObject().GetName(), width, height);
        return std::nullopt;
    }
    SDL_Surface* surface = RenderToSurface(camera.GetSceneObject().GetScene(), width, height, sprites);
    if (!surface) return std::nullopt;

    auto texture = std::make_shared<Texture2D>();
    texture->width = width;
    texture->height = height;
    texture->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    SDL_LockSurface(surface);
    // Source rows advance by pitch, since SDL may pad them, while the texture is tightly packed.
    // With height 3, surface row 0 lands in texture row 2.
    for (int row = 0; row < height; ++row) {
        // The surface runs top-down, the texture bottom-up.
        const auto* src = static_cast<const Uint8*>(surface->pixels) + row * surface->pitch;
        std::uint32_t* dst = texture->pixels.data() + static_cast<std::size_t>(height - 1 - row) * width;
        for (int x = 0; x < width; ++x) {
            const Uint8* p = src + x * 4;  // RGBA32: bytes r, g, b, a
            // Bytes 11, 22, 33, FF (hex) become 0xFF112233.
            dst[x] = (std::uint32_t{p[3]} << 24) | (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        }
    }
    SDL_UnlockSurface(surface);
    SDL_FreeSurface(surface);

    Sprite sprite;
    sprite.texture = std::move(texture);
    sprite.rect = {0, 0, static_cast<float>(width), static_cast<float>(height)};
    sprite.pivot = {0, 0};
    return sprite;
}

}  // namespace tessaline::engine::render
