#include "engine/render/window_renderer.hpp"

#include <SDL2/SDL.h>
#include <spdlog/spdlog.h>

#include "engine/render/draw_list_builder.hpp"
#include "engine/scene/scene.hpp"

namespace tessaline::engine::render {

namespace {
bool SoftwareAsked() {
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return driver && SDL_strcasecmp(driver, "software") == 0;
}
// Normal priority: an SDL_FRAMEBUFFER_ACCELERATION set in the environment still wins.
void ShowSurfaceDirectly() { SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0"); }
}  // namespace

WindowRenderer::~WindowRenderer() { Close(); }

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
    // Before the renderer: the software one takes the window's surface as it is made.
    if (SoftwareAsked()) ShowSurfaceDirectly();
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!renderer_) {
        spdlog::warn("no accelerated renderer ({}); using the software one", SDL_GetError());
        ShowSurfaceDirectly();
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
    lastValid_ = false;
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
    lastValid_ = false;
}

bool WindowRenderer::Render(scene::Scene& scene) {
    if (!renderer_) return false;
    DrawListBuilder::Build(scene, next_);
    int w = 0, h = 0;
    GetSize(w, h);
    // The list carries the scene's window size; the drawable's own is checked too.
    if (lastValid_ && next_ == last_ && w == drawnWidth_ && h == drawnHeight_) return false;
    backend_->Draw(next_);
    SDL_RenderPresent(renderer_);
    std::swap(next_, last_);
    lastValid_ = true;
    drawnWidth_ = w;
    drawnHeight_ = h;
    return true;
}

bool WindowRenderer::NeedsRedraw(const SDL_Event& e) {
    if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) return true;
    if (e.type != SDL_WINDOWEVENT) return false;
    switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            return true;
        default:
            return false;
    }
}

}  // namespace tessaline::engine::render
