/*
 * Renders one frame of a scene into memory and, if asked, into a PNG file. RenderToSurface resizes
 * the scene, runs layout, builds a draw list and has SdlDrawBackend paint it on a surface that
 * passes to the caller; SaveScreenshot wraps that call, writes the file and frees the surface.
 * Nothing here puts back the scene's former window size.
 */
#include "engine/render/screenshot.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <spdlog/spdlog.h>

#include "engine/render/draw_list_builder.hpp"
#include "engine/scene/scene.hpp"
#include "engine/ui/layout_rebuilder.hpp"

namespace tessaline::engine::render {

SDL_Surface* RenderToSurface(scene::Scene& scene, int width, int height,
                             const SdlDrawBackend::SpriteResolver& sprites) {
    if (width <= 0 || height <= 0) {
        spdlog::error("screenshot size {}x{} is not valid", width, height);
        return nullptr;
    }
    scene.SetWindowSize(width, height);
    ui::LayoutRebuilder::Run(scene);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        spdlog::error("screenshot surface: {}", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
    if (!r) {
        spdlog::error("software renderer: {}", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    {
        // This block ends the backend's life before the renderer's: its destructor destroys
        // textures made from the renderer, and SDL_DestroyRenderer would already have freed them.
        SdlDrawBackend backend(r, surface);
        backend.SetSpriteResolver(sprites);
        DrawList list;
        DrawListBuilder::Build(scene, list);
        backend.Draw(list);
        SDL_RenderPresent(r);
    }
    SDL_DestroyRenderer(r);
    return surface;
}

bool SaveScreenshot(scene::Scene& scene, const std::string& path, int width, int height,
                    const SdlDrawBackend::SpriteResolver& sprites) {
    SDL_Surface* s = RenderToSurface(scene, width, height, sprites);
    if (!s) return false;
    const bool ok = IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) spdlog::error("cannot write screenshot '{}': {}", path, IMG_GetError());
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace tessaline::engine::render
