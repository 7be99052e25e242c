#pragma once
// Headless frame capture: sizes the scene's screen to width x height, runs the layout pass, draws the scene
// with SDL's software renderer (no window or video driver needed) and writes a PNG. Returns false, with an
// error log, when the surface, renderer or file could not be made.
#include <string>

#include "engine/render/sdl_draw_backend.hpp"

struct SDL_Surface;

namespace tessaline::engine::scene {
class Scene;
}

namespace tessaline::engine::render {

bool SaveScreenshot(scene::Scene& scene, const std::string& path, int width, int height,
                    const SdlDrawBackend::SpriteResolver& sprites = {});
// The same frame as an RGBA32 surface (caller frees with SDL_FreeSurface); nullptr on failure.
SDL_Surface* RenderToSurface(scene::Scene& scene, int width, int height,
                             const SdlDrawBackend::SpriteResolver& sprites = {});

}  // namespace tessaline::engine::render
