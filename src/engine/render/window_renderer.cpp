#include "engine/render/window_renderer.hpp"

#include <SDL2/SDL.h>
#include <spdlog/spdlog.h>

#include "engine/render/draw_list_builder.hpp"
#include "engine/scene/scene.hpp"

namespace tessaline::engine::render {

WindowRenderer::~WindowRenderer() {
    Close();
}

bool WindowRenderer::Open(const std::string& title, int width, int height) {
    if (window_) return true;
    if (!(SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        spdlog::error("SDL video: {}", SDL_GetError());
        return false;
    }
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!window_) {
        spdlog::error("SDL window: {}", SDL_GetError());
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) {
        spdlog::warn("no accelerated renderer ({}); using the software one", SDL_GetError());
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer_) {
        spdlog::error("SDL renderer: {}", SDL_GetError());
        Close();
        return false;
    }
    backend_ = std::make_unique<SdlDrawBackend>(renderer_);
    backend_->SetSpriteResolver(sprites_);
    return true;
}

void WindowRenderer::Close() {
    backend_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
}

void WindowRenderer::GetSize(int& width, int& height) const {
    width = height = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &width, &height);
}

void WindowRenderer::SetSpriteResolver(SdlDrawBackend::SpriteResolver r) {
    sprites_ = std::move(r);
    if (backend_) backend_->SetSpriteResolver(sprites_);
}

void WindowRenderer::Render(scene::Scene& scene) {
    if (!renderer_) return;
    DrawList list;
    DrawListBuilder::Build(scene, list);
    backend_->Draw(list);
    SDL_RenderPresent(renderer_);
}

}  // namespace tessaline::engine::render
