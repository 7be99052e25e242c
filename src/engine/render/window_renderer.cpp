#include "engine/render/window_renderer.hpp"

#include <SDL2/SDL.h>
#include <spdlog/spdlog.h>

#include <filesystem>
#include <system_error>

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

// True when this machine has no graphics device an OpenGL driver could use (no DRM render node, no NVIDIA
// device): OpenGL would run on a software rasteriser, which costs tens of milliseconds and megabytes just to
// set up. Checked before any OpenGL library is loaded.
bool NoGraphicsDevice() {
#if defined(__linux__)
    const char* video = SDL_GetCurrentVideoDriver();
    if (!video || (SDL_strcmp(video, "x11") != 0 && SDL_strcmp(video, "wayland") != 0)) return false;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return false;
    return !std::filesystem::exists("/dev/nvidiactl", ec);
#else
    return false;
#endif
}

// True when the renderer draws through OpenGL on a software rasteriser (Mesa's llvmpipe, softpipe, swrast): its
// context is then slower to set up and to present through than the software renderer, and several times larger.
bool DrawsOnSoftwareGl(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || SDL_strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int kGlRenderer = 0x1F01;
    const char* name = getString ? reinterpret_cast<const char*>(getString(kGlRenderer)) : nullptr;
    if (!name) return false;
    for (const char* software : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
        if (SDL_strstr(name, software)) return true;
    return false;
}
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
    // Before the renderer: the software one takes the window's surface as it is made. A driver asked for by
    // name is used whatever it draws on.
    const bool driverAsked = SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr;
    const bool noDevice = !driverAsked && NoGraphicsDevice();
    if (SoftwareAsked() || noDevice) ShowSurfaceDirectly();
    if (!noDevice) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    const bool softwareGl = renderer_ && !driverAsked && DrawsOnSoftwareGl(renderer_);
    if (softwareGl) {
        spdlog::info("OpenGL runs on a software rasteriser here; using the software renderer");
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (!renderer_) {
        if (noDevice)
            spdlog::info("No graphics device; using the software renderer");
        else if (!softwareGl)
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
    // A frame with scaled stand-ins for text is drawn once more, so text that stopped changing size ends up
    // rendered at its size.
    lastValid_ = !backend_->DrewStandIns();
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
